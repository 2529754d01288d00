#pragma once
// The ad networks behind the service, and the order in which each format's sources are tried.
//
// Adding a network: its adapter (one .cpp defining its Make function, declared below), its value in
// Network and its line in kNetworks, and its place in the rows of kWaterfalls.

#include <memory>
#include <vector>

#include "game/ads/ad_network.h"

namespace ads {

class AdHost;

enum class Network : uint8_t { kAdMob, kMax };

std::unique_ptr<AdNetwork> MakeAdmobNetwork(AdHost& host);
std::unique_ptr<AdNetwork> MakeMaxNetwork(AdHost& host);

struct NetworkEntry {
  Network network;
  std::unique_ptr<AdNetwork> (*make)(AdHost&);
};
// In start-up order.
inline constexpr NetworkEntry kNetworks[] = {
    {Network::kAdMob, &MakeAdmobNetwork},
    {Network::kMax, &MakeMaxNetwork},
};

// What a source whose load failed hands on to the next one of its format.
enum class Fallback : uint8_t {
  kNone,          // nothing: the source retries by itself, or waits for the game's next call
  kNextShows,     // the next source's show step runs (which requests it when it is not loaded)
  kNextIfLoaded,  // the next source is shown if it is loaded; otherwise the failed one retries
};

struct SourceRef {
  Network network;
  Tier tier = Tier::kNormal;
};

struct WaterfallRow {
  Format format;
  Fallback onLoadFailure;
  std::vector<SourceRef> sources;  // in the order they are tried
};

inline constexpr SourceRef kAdmobPriority{Network::kAdMob, Tier::kPriority};
inline constexpr SourceRef kAdmob{Network::kAdMob};
inline constexpr SourceRef kMax{Network::kMax};

// clang-format off
inline const WaterfallRow kWaterfalls[] = {
    {Format::kBanner,               Fallback::kNextShows,    {kAdmobPriority, kAdmob}},
    {Format::kInterstitial,         Fallback::kNone,         {kAdmobPriority, kAdmob, kMax}},
    {Format::kRewarded,             Fallback::kNone,         {kAdmob, kMax}},
    {Format::kRewardedInterstitial, Fallback::kNone,         {kAdmob}},
    {Format::kAppOpen,              Fallback::kNone,         {kAdmob}},
    {Format::kMrec,                 Fallback::kNextIfLoaded, {kAdmob, kMax}},
};
// clang-format on

}  // namespace ads
