/*
 * Builds the ad networks from a table, resolves each format's waterfall into a list of their
 * sources, and moves on to the next source when a load fails. The networks own the sources; the
 * waterfalls hold plain pointers to them, so the networks have to be made first. Retries go
 * through the service's named delayed calls.
 */
#include "game/ads/ad_host.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace ads {

namespace {
// The names follow the order of Format, whose value is the index.
const char* FormatName(Format f) {
  static const char* const names[kFormatCount] = {
      "banner", "interstitial", "rewarded", "rewarded interstitial", "app-open", "MREC"};
  return names[static_cast<size_t>(f)];
}
}  // namespace

AdHost::AdHost(OrvelSDK& s) : service(s), self_(&s) {
  for (const NetworkEntry& entry : kNetworks)
    networks_.emplace_back(entry.network, entry.make(*this));
  for (const WaterfallRow& row : kWaterfalls) {
    const auto f = static_cast<size_t>(row.format);
    fallbacks_[f] = row.onLoadFailure;
    // A source that is not found is logged by Find and left out, so a waterfall holds no null
    // pointers.
    for (const SourceRef& ref : row.sources)
      if (AdSource* source = Find(ref.network, row.format, ref.tier))
        waterfalls_[f].push_back(source);
  }
}

AdHost::~AdHost() = default;

cw::admob::AdRequest AdHost::CreateAdRequest() const {
  cw::admob::AdRequest request;
  request.AddExtra("npa", service.NPA);
  return request;
}

const std::string& AdHost::Unit(UnitField test, UnitField real) const {
  return service.isDebugBuild ? Configured(test) : Configured(real);
}

// Raises the caller's counter first, so the pauses run 2, 4, 8 seconds and stay at 64 from the
// sixth failure on. Nothing here resets the counter. Cancelling by name keeps one retry waiting
// per name.
void AdHost::Retry(int& failures, const std::string& name, std::function<void()> step) {
  ++failures;
  const float pause = std::pow(2.f, static_cast<float>(std::min(6, std::max(0, failures))));
  service.CancelInvoke(name);
  service.Invoke(Guard(std::move(step)), pause, name);
}

void AdHost::StartAll() {
  for (auto& [which, network] : networks_) network->Start();
}

void AdHost::StopAll() {
  for (auto& [which, network] : networks_) network->Stop();
}

AdNetwork* AdHost::network(Network which) {
  for (auto& [id, network] : networks_)
    if (id == which && network) return network.get();
  cw::Log::Error("OrvelSDK: network " + std::to_string(static_cast<int>(which)) +
                 " is not registered");
  return nullptr;
}

AdSource* AdHost::Find(Network which, Format format, Tier tier) {
  AdNetwork* n = network(which);
  if (AdSource* source = n ? n->Source(format, tier) : nullptr) return source;
  if (n)
    cw::Log::Error(std::string("OrvelSDK: network ") + std::to_string(static_cast<int>(which)) +
                   " has no " + FormatName(format) + " source of that tier");
  return nullptr;
}

// The failed source is found by address. With sources A and B, a failure of A leads to B, while a
// failure of B, or of a source outside the row, returns false.
bool AdHost::FallBack(Format format, const AdSource& from) {
  const auto& row = Sources(format);
  const auto at = std::find(row.begin(), row.end(), &from);
  if (at == row.end() || at + 1 == row.end()) return false;
  AdSource& next = **(at + 1);
  switch (fallbacks_[static_cast<size_t>(format)]) {
    case Fallback::kNextShows:
      next.Show();
      return true;
    case Fallback::kNextIfLoaded:
      // A source that keeps no loaded flag answers no, so this rule never shows it.
      if (!next.Loaded()) return false;
      next.Show();
      return true;
    case Fallback::kNone:
      break;
  }
  return false;
}

}  // namespace ads
