/*
 * Reads the current progress from Collection and turns it into a fill fraction, a count and a
 * picture; Start does this once, and later changes show only when Refresh is called again.
 */
#include "game/menu/collection_progress.h"

#include <string>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/gfx/sprite.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/collection.h"

void Collection_progress::Start() { Refresh(); }

void Collection_progress::Refresh() {
  const cw::Progress::State& state = Collection::Current();
  const CollectionItem* item = Collection::NextLocked(state);
  // Stars earned since the last unlock: with 3 per unlock and 2 still to go, have is 1, the label
  // reads "1 / 3" and the bar fills to a third.
  const int have = Collection::kStarsPerUnlock - Collection::StarsToNext(state.stars);
  if (cw::Image* fill = Fill.get()) fill->SetFillAmount(item ? static_cast<float>(have) / Collection::kStarsPerUnlock : 1.f);
  if (cw::Text* label = Label.get())
    label->text = item ? std::to_string(have) + " / " + std::to_string(Collection::kStarsPerUnlock)
                       : std::string("All unlocked!");
  if (cw::Image* picture = NextPicture.get()) {
    picture->SetEnabled(item != nullptr);
    if (item) picture->sprite = cw::Resources::Load<cw::Sprite>(Collection::Icon(*item));
  }
}

void RegisterCollectionProgress(cw::Registry& r) {
  r.Add<Collection_progress>("Collection_progress")
      .Field("Fill", &Collection_progress::Fill)
      .Field("Label", &Collection_progress::Label)
      .Field("NextPicture", &Collection_progress::NextPicture);
}
