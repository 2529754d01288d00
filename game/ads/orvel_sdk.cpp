/*
 * Turns each call on the advertising service into a walk over the sources the host lists for that
 * format. The public fields are shared state: these methods set configuration and hide flags in
 * them, and the networks' sources read and update the same fields. ServerInitialized fills in the
 * configuration before it starts the networks.
 */
#include "game/ads/orvel_sdk.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/settings/player_prefs.h"
#include "game/ads/ad_host.h"

using ads::Format;

OrvelSDK::OrvelSDK() : host_(std::make_unique<ads::AdHost>(*this)) {}

// Defined here, where ad_host.h is included: the header only declares AdHost, and unique_ptr needs
// the complete type to delete it.
OrvelSDK::~OrvelSDK() = default;

// Runs over the scene data already in commonIds. A device list is replaced only when its flag says
// the file held one, so a file without it keeps the scene's list.
void OrvelSDK::LoadAdConfig() {
  const auto file = ad_config::Locate();
  if (file.empty()) return;
  AdConfigExtras extras;
  if (!ad_config::Apply(file, commonIds, extras)) return;
  if (extras.hasAdmobTestDeviceIds) testDeviceIds = extras.admobTestDeviceIds;
  if (extras.hasMaxTestDeviceIds) maxTestDeviceIds = extras.maxTestDeviceAdvertisingIds;
}

// A true from Show means the call was taken, not that an ad appeared: the MAX MREC returns true
// even while MrecHideCalled keeps it off screen. Later sources are then not tried.
void OrvelSDK::Offer(Format format) {
  for (ads::AdSource* source : host_->Sources(format))
    if (source->Show()) return;
}

void OrvelSDK::RequestFirst(Format format) {
  const auto& sources = host_->Sources(format);
  if (!sources.empty()) sources.front()->Request();
}

// --- start-up ------------------------------------------------------------------------------------

void OrvelSDK::ServerInitialized() {
  // The config file and the build flag must be settled before StartAll: MAX's Start reads
  // maxSdkKey immediately, and passes maxTestDeviceIds on only if isDebugBuild is already set.
  LoadAdConfig();
  NPA = cw::PlayerPrefs::GetString("npa", "0");
  if (NPA != "0" && NPA != "1") {
    // Not an answer the consent popup stores: the value of no answer, never the text itself.
    cw::Log::Error("OrvelSDK: the stored consent answer \"" + NPA +
                   "\" is neither \"0\" nor \"1\"; requesting ads with \"npa\" \"0\"");
    NPA = "0";
  }
  isDebugBuild = cw::Application::isDevelopmentBuild();
  host_->StartAll();  // the first network, then the second (ApplovinInit)
}

void OrvelSDK::ApplovinInit() {
  if (ads::AdNetwork* max = host_->network(ads::Network::kMax)) max->Start();
}

// --- banners -------------------------------------------------------------------------------------

void OrvelSDK::ShowBanner() {
  BannerHideCalled = false;
  adPosition = AdPosition::kTopLeft;
  Offer(Format::kBanner);
}

void OrvelSDK::ShowBannerBottom() {
  BannerHideCalled = false;
  adPosition = AdPosition::kBottomLeft;
  Offer(Format::kBanner);
}

void OrvelSDK::HideBanner() {
  BannerHideCalled = true;
  // Every source is told to hide, with no stop at the first as in HideMREC.
  for (ads::AdSource* banner : host_->Sources(Format::kBanner)) banner->Hide();
}

void OrvelSDK::RequestBannerSample() {
  if (auto* normal = host_->Find(ads::Network::kAdMob, Format::kBanner)) normal->Request();
}

// --- interstitials -------------------------------------------------------------------------------

void OrvelSDK::ShowInterstitial() { Offer(Format::kInterstitial); }

// From the last source up: the second network set up again, then the normal and the priority unit.
void OrvelSDK::RequestInterSample() {
  const auto& sources = host_->Sources(Format::kInterstitial);
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) (*it)->Request();
}

// --- rewarded ------------------------------------------------------------------------------------

void OrvelSDK::LoadRewardedAd() {
  // Sources are checked one by one, so with the first loaded and the second not, only the second
  // is requested.
  for (ads::AdSource* source : host_->Sources(Format::kRewarded))
    if (!source->Loaded()) source->Request();
}

void OrvelSDK::ShowRewardedAd() { Offer(Format::kRewarded); }

bool OrvelSDK::isRewardAdLoaded() const {
  const auto& sources = host_->Sources(Format::kRewarded);
  return std::any_of(sources.begin(), sources.end(), [](auto* s) { return s->Loaded(); });
}

void OrvelSDK::LoadRewardedInterstitialAd() { RequestFirst(Format::kRewardedInterstitial); }

void OrvelSDK::ShowRewardedInterstitialAd() { Offer(Format::kRewardedInterstitial); }

// --- app-open and MREC ---------------------------------------------------------------------------

void OrvelSDK::LoadAppOpenAd() { RequestFirst(Format::kAppOpen); }

void OrvelSDK::ShowAppOpenAd() { Offer(Format::kAppOpen); }

void OrvelSDK::ShowMREC() {
  // Cleared before the offer, because the MAX MREC reads this flag inside Show and would stay
  // hidden.
  MrecHideCalled = false;
  Offer(Format::kMrec);
}

// The first MREC on screen is hidden; when none is, the second network is asked anyway.
void OrvelSDK::HideMREC() {
  MrecHideCalled = true;
  for (ads::AdSource* mrec : host_->Sources(Format::kMrec))
    if (mrec->Hide()) return;
}

void OrvelSDK::HideMRECApplovin() {
  if (auto* mrec = host_->Find(ads::Network::kMax, Format::kMrec)) mrec->Hide();
}

// --- lifetime ------------------------------------------------------------------------------------

void OrvelSDK::OnDestroy() { host_->StopAll(); }
