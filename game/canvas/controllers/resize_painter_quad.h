#pragma once
// ResizePainterQuad: rebuilds the quad of a RenderTexturePainter at the canvas's size (100 canvas
// pixels per world unit) and hands it to the mesh holder and to a mesh collider, so hits land where
// the canvas is drawn.

#include <memory>

#include "engine/core/reflect.h"
#include "engine/gfx/mesh.h"
#include "game/canvas/controllers/error_once.h"

class ResizePainterQuad : public cw::Behaviour {
 public:
  void Start() override { ReiszeMesh(); }
  // Builds the quad on the first call and reshapes that same quad on later ones.
  void ReiszeMesh();

  const std::shared_ptr<cw::Mesh>& mesh() const { return _mesh; }

 private:
  std::shared_ptr<cw::Mesh> _mesh;
  ErrorOnce error_;
};

void RegisterResizePainterQuad(cw::Registry& r);
