#pragma once
// What the layer controllers tell the scene they paint in. A controller knows its canvas, its
// checker and its tool point, and nothing of the game around them: after each erase step it
// reports the layer's progress, and a choice of texture it reports as made, to the first active
// component of the loaded scenes that implements LayerListener (the washing controller), looked
// up at each report. What the game does then (ending a wash stage, closing a panel, bringing a
// tool in) is the listener's.

#include "engine/core/find_implementation.h"

class EarseController;
class ScribbleImageController;

class LayerListener {
 public:
  enum class Choice { kPaint, kSticker };

  // The finger is down and `layer` has just been erased at its tool point and measured; its
  // progress (layer.Progress(), finite) is on its bar. Read the progress at each use: what the
  // listener does (a stage end resets the layer) may change it.
  virtual void OnLayerErased(EarseController& layer) = 0;
  // A choice button of the paint or sticker panel has given `layer` its new texture.
  virtual void OnScribbleChosen(ScribbleImageController& layer, Choice choice) = 0;

 protected:
  ~LayerListener() = default;
};

// The listener the layers report to now, or none.
inline LayerListener* FindLayerListener() { return cw::FindImplementation<LayerListener>(); }
