/*
 * Turns the stars of washes into unlocked items and answers what the panels ask about them. The
 * order is parsed from its resource on first use; the star total and the unlocks already stored
 * then decide which items come due. Earn and UnlockByAd write to the settings store and read it
 * back into the run's copy, which Current and Unlocked answer from.
 */
#include "game/core/collection.h"

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/json_text.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"
#include "engine/settings/settings_store.h"

namespace {

constexpr const char* kOrderResource = "art/collection.json";

// The two flags mark that a read was tried, not that it succeeded, so a failure is not repeated on
// every call. Without a store the empty state stands until Earn or UnlockByAd fills it.
struct RunState {
  WashRecord wash;
  bool orderRead = false;
  std::vector<CollectionItem> order;
  bool stateRead = false;
  cw::Progress::State state;
};
RunState& Run() { return cw::ProcessState::Get<RunState>("Collection"); }

// All or nothing: items gather in a local list and reach `out` only when the last one has passed.
// The `error = ..., false` returns set the message and yield false.
bool ParseOrder(const std::string& text, std::vector<CollectionItem>& out, std::string& error) {
  nlohmann::json j;
  if (!cw::ParseJson(text, kOrderResource, j, error)) return false;
  if (!j.is_object() || !j.contains("items") || !j["items"].is_array())
    return error = "no \"items\" list", false;
  std::vector<CollectionItem> items;
  for (const auto& e : j["items"]) {
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("kind") ||
        !e["kind"].is_string())
      return error = "an item without an \"id\" and a \"kind\"", false;
    CollectionItem item{e["id"].get<std::string>(), e["kind"].get<std::string>()};
    // Icon relies on this check: it treats whatever is neither paint nor sticker as a rim.
    if (item.kind != "paint" && item.kind != "sticker" && item.kind != "rim")
      return error = "the item \"" + cw::EscapeControls(item.id) + "\" is of no kind the panels show (\"" +
                     cw::EscapeControls(item.kind) + "\")",
             false;
    if (item.id.empty() || item.id.size() > cw::Progress::kMaxNameBytes || cw::HasControls(item.id))
      return error = "an item id is empty, too long or holds a control character", false;
    // DueByStars would list a repeated id twice and spend two unlocks on one item.
    if (std::any_of(items.begin(), items.end(), [&](const CollectionItem& i) { return i.id == item.id; }))
      return error = "the item \"" + cw::EscapeControls(item.id) + "\" comes twice", false;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

}  // namespace

WashRecord& WashRecord::Current() { return Run().wash; }

void WashRecord::Begin(const std::string& vehicle) {
  WashRecord& w = Current();
  w = WashRecord{};
  w.washing = true;
  w.vehicle = vehicle;
}

// The extras count only for a wash begun with Begin: a default record gives 1, a full one 1 + 1 +
// 1 = 3.
int StarsFor(const WashRecord& wash) {
  return 1 + (wash.washing && wash.stagesByPlayer ? 1 : 0) + (wash.washing && wash.customised ? 1 : 0);
}

namespace Collection {

const std::vector<CollectionItem>& Order() {
  RunState& run = Run();
  if (!run.orderRead) {
    run.orderRead = true;
    // This message stands when the resource is not found or not read; ParseOrder replaces it with
    // its own.
    std::string error = "no \"" + std::string(kOrderResource) + "\"";
    const bool found = !cw::Resources::Find(kOrderResource, {}).empty();
    const std::optional<std::string> text = found ? cw::Resources::Read(kOrderResource) : std::nullopt;
    if (!text || !ParseOrder(*text, run.order, error)) {
      run.order.clear();
      cw::Log::Error("Collection: " + error + "; nothing beyond the free items is offered");
    }
  }
  return run.order;
}

const CollectionItem* Find(const std::string& id) {
  for (const CollectionItem& item : Order())
    if (item.id == id) return &item;
  return nullptr;
}

// With 10 stars and two unlocks paid by stars, 10 / 3 - 2 = 1 item is due. Ad unlocks are not
// counted as paid, so they use up no stars. The floor at 0 matters: a negative count would never
// meet the `due == 0` stop, and every locked item would be listed.
std::vector<std::string> DueByStars(const std::vector<CollectionItem>& order,
                                    const cw::Progress::State& state, int64_t stars) {
  const int64_t paid = std::count_if(state.unlocks.begin(), state.unlocks.end(), [](const auto& u) {
    return u.way == cw::Progress::Way::kStars;
  });
  int64_t due = std::max<int64_t>(0, stars / kStarsPerUnlock - paid);
  std::vector<std::string> out;
  for (const CollectionItem& item : order) {
    if (due == 0) break;
    if (state.Unlocked(item.id)) continue;
    out.push_back(item.id);
    --due;
  }
  return out;
}

const CollectionItem* NextLocked(const cw::Progress::State& state) {
  for (const CollectionItem& item : Order())
    if (!state.Unlocked(item.id)) return &item;
  return nullptr;
}

// 7 stars leave 3 - 1 = 2 to go; 6 leave 3, never 0, because a full set has already brought its
// unlock.
int StarsToNext(int64_t stars) {
  return kStarsPerUnlock - static_cast<int>(std::max<int64_t>(0, stars) % kStarsPerUnlock);
}

// The items due are worked out from the stored state and the new total before anything is written,
// so stars and unlocks go into the same AddStars call.
std::vector<std::string> Earn(cw::SettingsStore& store, int stars) {
  const cw::Progress::State before = cw::Progress::Read(store);
  std::vector<std::string> items = DueByStars(Order(), before, before.stars + stars);
  const bool kept = cw::Progress::AddStars(store, stars, items);
  // What the game shows follows the file (a failed write leaves it as it was).
  Run().state = cw::Progress::Read(store);
  Run().stateRead = true;
  return kept ? items : std::vector<std::string>{};
}

const cw::Progress::State& Current() {
  RunState& run = Run();
  if (!run.stateRead) {
    run.stateRead = true;
    if (cw::SettingsStore* store = cw::SettingsStore::Current()) run.state = cw::Progress::Read(*store);
  }
  return run.state;
}

bool Unlocked(const std::string& id) { return Current().Unlocked(id); }

bool UnlockByAd(const std::string& id) {
  if (!Find(id)) {
    cw::Log::Error("Collection: \"" + cw::EscapeControls(id) + "\" is no collection item; not unlocked");
    return false;
  }
  cw::SettingsStore* store = cw::SettingsStore::Current();
  if (!store) {
    cw::Log::Error("Collection: no settings store; \"" + id + "\" is not unlocked");
    return false;
  }
  // Recorded as kAd, which keeps this unlock out of the paid count in DueByStars.
  const bool ok = cw::Progress::UnlockItem(*store, id, cw::Progress::Way::kAd);
  Run().state = cw::Progress::Read(*store);
  Run().stateRead = true;
  return ok;
}

int Number(const std::string& id) {
  const auto& order = Order();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].id == id) return static_cast<int>(i) + 1;
  return 0;
}

std::string Icon(const CollectionItem& item) {
  if (item.kind == "paint") return "Paints/" + item.id;
  if (item.kind == "sticker") return "Stickers/" + item.id;
  return "Rims/" + item.id;
}

}  // namespace Collection
