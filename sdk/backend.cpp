/*
 * Keeps a table of ads and moves each record through its states, with SDK objects on one side and
 * a concrete backend on the other. An SDK object registers itself and gets an id; its requests
 * change the record and then call a virtual hook, where the concrete backend reacts. Answers come
 * back through the Deliver functions, which find the object's sink by id and call it. Both
 * directions share the ad table and the pause flag derived from it. The installed backend and the
 * id counter live in per-run state, reached through the free functions at the end.
 */
#include "sdk/backend.h"

#include "engine/log/log.h"
#include "engine/render/app_pause.h"
#include "sdk/simulated_backend.h"
#include "engine/platform/process_state.h"

namespace cw::sdk {

namespace {
// Ids are unique across backends, so an SDK object left over from a replaced backend never
// addresses an ad of the new one.
struct Installed {
  // Incremented before use, so the first ad gets id 1 and 0 stays the value of an unregistered
  // record.
  uint64_t nextAdId = 0;
  std::unique_ptr<Backend> backend;
};
Installed& I() { return ProcessState::Get<Installed>("SDK backend"); }
}  // namespace

const char* NetworkName(Network n) { return n == Network::kAdMob ? "AdMob" : "MAX"; }

const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::kBanner:
      return "banner";
    case AdFormat::kMrec:
      return "MREC";
    case AdFormat::kInterstitial:
      return "interstitial";
    case AdFormat::kRewarded:
      return "rewarded";
    case AdFormat::kRewardedInterstitial:
      return "rewarded interstitial";
    case AdFormat::kAppOpen:
      return "app-open";
  }
  return "ad";
}

// Defined by exclusion: a format added to the enum counts as full-screen, and so pauses the game,
// unless it is excluded here.
bool IsFullScreen(AdFormat f) { return f != AdFormat::kBanner && f != AdFormat::kMrec; }

const char* AdStateName(AdState s) {
  switch (s) {
    case AdState::kCreated:
      return "created";
    case AdState::kLoading:
      return "loading";
    case AdState::kLoaded:
      return "loaded";
    case AdState::kFailed:
      return "failed";
    case AdState::kShowing:
      return "showing";
    case AdState::kUsed:
      return "used";
    case AdState::kDestroyed:
      return "destroyed";
  }
  return "?";
}

namespace {
constexpr std::pair<DependencyStatus, const char*> kStatusNames[] = {
    {DependencyStatus::kAvailable, "Available"},
    {DependencyStatus::kUnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::kUnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::kUnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::kUnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::kUnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::kUnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::kUnavailableOther, "UnavailableOther"},
};
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  for (const auto& [status, name] : kStatusNames)
    if (status == s) return name;
  return "UnavailableOther";
}

// The match is exact, including case. On an unknown name *out keeps its old value, so a caller can
// preset a default.
bool ParseDependencyStatus(std::string_view name, DependencyStatus* out) {
  for (const auto& [status, n] : kStatusNames)
    if (name == n) {
      *out = status;
      return true;
    }
  return false;
}

// With duplicate keys the first one wins. An empty result can also mean an argument passed as
// empty; HasArg tells the two apart.
std::string SdkCall::Arg(std::string_view key) const {
  for (const auto& [k, v] : args)
    if (k == key) return v;
  return {};
}

bool SdkCall::HasArg(std::string_view key) const {
  for (const auto& [k, v] : args)
    if (k == key) return true;
  return false;
}

// Releases the pause just when this backend set it, so destroying an idle backend leaves alone a
// pause raised by another.
Backend::~Backend() {
  if (pausing_) AppPause::Set(AppPause::Reason::kFullScreenAd, false);
}

bool Backend::fullScreenAdUp() const {
  for (const auto& ad : ads_)
    if (IsFullScreen(ad.format) && ad.state == AdState::kShowing) return true;
  return false;
}

// Passes on changes, not repeats. With two full-screen ads showing, closing the first still gives
// up == true and nothing is sent; closing the second lifts the pause.
void Backend::UpdateAdPause() {
  const bool up = fullScreenAdUp();
  if (up == pausing_) return;
  pausing_ = up;
  AppPause::Set(AppPause::Reason::kFullScreenAd, up);
}

uint64_t Backend::RegisterAd(Network network, AdFormat format, std::string unit,
                             std::weak_ptr<AdSink> sink, std::shared_ptr<AdSink> keepAlive) {
  LiveAd ad;
  ad.id = ++I().nextAdId;
  ad.network = network;
  ad.format = format;
  ad.unit = std::move(unit);
  ad.sink = std::move(sink);
  ad.keepAlive = std::move(keepAlive);
  // Records are appended and stay in the table even after Destroy, which keeps registration order.
  // Growth can move them, so a LiveAd pointer or reference must not be used after another ad is
  // registered; keep the id instead.
  ads_.push_back(std::move(ad));
  return ads_.back().id;
}

LiveAd* Backend::FindMutable(uint64_t id) {
  for (auto& ad : ads_)
    if (ad.id == id) return &ad;
  return nullptr;
}

const LiveAd* Backend::Find(uint64_t id) const {
  for (const auto& ad : ads_)
    if (ad.id == id) return &ad;
  return nullptr;
}

std::vector<const LiveAd*> Backend::AdsOf(Network network, AdFormat format) const {
  std::vector<const LiveAd*> out;
  for (const auto& ad : ads_)
    if (ad.network == network && ad.format == format) out.push_back(&ad);
  return out;
}

const LiveAd* Backend::Latest(Network network, AdFormat format) const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->network == network && it->format == format) return &*it;
  return nullptr;
}

// Searches from the newest back, so a unit's replacement ad hides its predecessor. A destroyed
// newest ad is still returned, with no fallback to an older one, so callers must look at its
// state.
const LiveAd* Backend::ForUnit(Network network, AdFormat format, std::string_view unit) const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->network == network && it->format == format && it->unit == unit) return &*it;
  return nullptr;
}

void Backend::SetPlacement(uint64_t id, int position, int width, int height) {
  if (LiveAd* ad = FindMutable(id)) {
    ad->position = position;
    ad->width = width;
    ad->height = height;
  }
}

void Backend::Load(uint64_t id, std::map<std::string, std::string> extras) {
  LiveAd* ad = FindMutable(id);
  if (!ad || ad->state == AdState::kDestroyed) return;
  ad->extras = std::move(extras);
  ad->state = AdState::kLoading;
  // hiddenByCall is deliberately left as it is: a hide made before or during the load must still
  // count when the ad arrives.
  ad->visible = false;
  OnLoad(*ad);
}

void Backend::Show(uint64_t id) {
  LiveAd* ad = FindMutable(id);
  if (!ad || ad->state == AdState::kDestroyed) return;
  ad->hiddenByCall = false;
  // A banner or MREC that is still loading just has its hide flag cleared here and appears on
  // DeliverLoaded. A full-screen ad does not change state here; it becomes kShowing in
  // DeliverPresented.
  if (!IsFullScreen(ad->format) && ad->state == AdState::kLoaded) ad->visible = true;
  OnShow(*ad);
  // Runs after the hook, because OnShow may already have presented the ad.
  UpdateAdPause();
}

// Works before the ad has loaded. Hide while kLoading sets hiddenByCall, DeliverLoaded then gives
// visible = false, and a later Show makes the loaded ad visible.
void Backend::Hide(uint64_t id) {
  LiveAd* ad = FindMutable(id);
  if (!ad || ad->state == AdState::kDestroyed) return;
  ad->hiddenByCall = true;
  ad->visible = false;
  OnHide(*ad);
}

void Backend::Destroy(uint64_t id) {
  LiveAd* ad = FindMutable(id);
  if (!ad || ad->state == AdState::kDestroyed) return;
  // Set before keepAlive is released: that may destroy the SDK object, and a nested Destroy for
  // the same id then returns at the check above.
  ad->state = AdState::kDestroyed;
  ad->visible = false;
  ad->keepAlive.reset();
  OnDestroy(*ad);
  UpdateAdPause();
}

// The returned shared_ptr keeps the SDK object alive for the whole callback, even if a listener
// drops its last other reference.
std::shared_ptr<AdSink> Backend::SinkOf(uint64_t id) {
  LiveAd* ad = FindMutable(id);
  if (!ad || ad->state == AdState::kDestroyed) return nullptr;
  return ad->sink.lock();
}

// Each delivery updates the record first, then calls the SDK object: a listener may call back into
// the backend (a close that loads the next ad) and must see the new state.
bool Backend::DeliverLoaded(uint64_t id) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  LiveAd* ad = FindMutable(id);
  ad->state = AdState::kLoaded;
  // A banner is visible as soon as it has loaded unless it was hidden first.
  if (!IsFullScreen(ad->format)) ad->visible = !ad->hiddenByCall;
  // Empties the record's reference but holds the object until this function returns. The record
  // must not be touched after the callback, since a listener may register another ad and move the
  // table.
  auto hold = std::move(ad->keepAlive);
  sink->OnLoaded();
  return true;
}

bool Backend::DeliverLoadFailed(uint64_t id, AdError error) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  LiveAd* ad = FindMutable(id);
  ad->state = AdState::kFailed;
  ad->visible = false;
  auto hold = std::move(ad->keepAlive);
  sink->OnLoadFailed(error);
  return true;
}

bool Backend::DeliverPresented(uint64_t id) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  FindMutable(id)->state = AdState::kShowing;
  // The pause is in place before listeners hear that the ad is up.
  UpdateAdPause();
  sink->OnPresented();
  return true;
}

// This and the click, return, reward and paid deliveries leave the record unchanged. A reward in
// particular does not close the ad; that takes a separate DeliverDismissed.
bool Backend::DeliverImpression(uint64_t id) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  sink->OnImpression();
  return true;
}

bool Backend::DeliverClicked(uint64_t id) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  sink->OnClicked();
  return true;
}

bool Backend::DeliverReturned(uint64_t id) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  sink->OnReturned();
  return true;
}

bool Backend::DeliverEarnedReward(uint64_t id) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  sink->OnEarnedReward();
  return true;
}

bool Backend::DeliverDismissed(uint64_t id) {
  // Closed is closed, whether or not its SDK object is still there to hear it: the game resumes.
  if (LiveAd* ad = FindMutable(id); ad && ad->state == AdState::kShowing) {
    ad->state = AdState::kUsed;
    UpdateAdPause();
  }
  // If the object is gone the result is false, although the step above may already have closed the
  // ad and lifted the pause.
  auto sink = SinkOf(id);
  if (!sink) return false;
  // Covers an ad dismissed without having been presented, for example one still kLoaded, which the
  // first step skips.
  FindMutable(id)->state = AdState::kUsed;
  UpdateAdPause();
  sink->OnDismissed();
  return true;
}

bool Backend::DeliverShowFailed(uint64_t id, AdError error) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  LiveAd* ad = FindMutable(id);
  // An ad that fails before being presented keeps its state, so a kLoaded one stays kLoaded; one
  // already showing is spent and its pause ends.
  if (ad->state == AdState::kShowing) ad->state = AdState::kUsed;
  UpdateAdPause();
  sink->OnShowFailed(error);
  return true;
}

bool Backend::DeliverPaid(uint64_t id, std::string currency, int64_t value) {
  auto sink = SinkOf(id);
  if (!sink) return false;
  sink->OnPaid(currency, value);
  return true;
}

Backend& CurrentBackend() {
  if (!I().backend) I().backend = std::make_unique<SimulatedBackend>(SimulatedBackend::LoadConfig());
  return *I().backend;
}

// The caller owns the result, which is null if no backend existed yet. Dropping it runs the
// destructor, which lifts a pause it still held.
std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend) {
  auto previous = std::move(I().backend);
  I().backend = std::move(backend);
  return previous;
}

// Tests the pointer instead of calling CurrentBackend, so pointer input does not create a backend
// by itself.
bool InterceptPointerForAds(const PointerEvent& event) {
  return I().backend && I().backend->InterceptPointer(event);
}

}  // namespace cw::sdk
