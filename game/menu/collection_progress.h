#pragma once
// The menu's star bar: how far the player's stars are to the next item of the collection (every
// third star unlocks one), the count on it, and the next item's picture; full, with its own words,
// once everything is unlocked.

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Registry;
class Image;
class Text;
}

class Collection_progress : public cw::Behaviour {
 public:
  cw::Handle<cw::Image> Fill;         // a filled image: the share of the next item's stars earned
  cw::Handle<cw::Text> Label;
  cw::Handle<cw::Image> NextPicture;  // the item the stars go to next

  void Start() override;
  void Refresh();
};

void RegisterCollectionProgress(cw::Registry& r);
