#pragma once
// The record of configured ad units and the second network's SDK key. Its values come from the
// scene data of the ad service's object, and an ad config file overrides them field by field:
// "ad-config.json" in UserDataDir(), else beside the game's executable (see
// assets/config/ad-config.example.json). No real unit or key lives in code: the only defaults are
// the first network's published test units.

#include <string>
#include <vector>

#include "engine/core/reflect.h"

struct DataCountainer {
  std::string BannerAdmobTestID = "ca-app-pub-3940256099942544/6300978111";
  std::string MrecAdmobTestID = "ca-app-pub-3940256099942544/6300978111";
  std::string InterAdmobTestID = "ca-app-pub-3940256099942544/1033173712";
  std::string RewardAdmobTestID = "ca-app-pub-3940256099942544/5224354917";
  std::string AppOpenAdmobTestID = "ca-app-pub-3940256099942544/3419835294";
  std::string RewardedInterstitialAdmobTestID = "ca-app-pub-3940256099942544/5354046379";
  std::string Priority_bannerAdmobID;
  std::string Priority_interAdmobID;
  std::string bannerAdmobID;
  std::string interAdmobID;
  std::string rewardAdmobID;
  std::string appOpenAdmobID;
  std::string mrecAdmobID;
  std::string rewardedInterAdmobID;
  std::string bannerApplovinID;
  std::string interApplovinID;
  std::string rewardApplovinID;
  std::string mrecApplovinID;
  std::string maxSdkKey;

  // The nineteen fields by name, in declaration order.
  struct FieldRef {
    const char* name;
    std::string DataCountainer::*member;
  };
  static const std::vector<FieldRef>& Fields();
  // Field by name, or nullptr.
  std::string* Find(std::string_view name);
};

// What an ad config file may hold besides the record's fields.
struct AdConfigExtras {
  bool hasAdmobTestDeviceIds = false;
  std::vector<std::string> admobTestDeviceIds;
  bool hasMaxTestDeviceIds = false;
  std::vector<std::string> maxTestDeviceAdvertisingIds;
};

namespace ad_config {
// UserDataDir()/"ad-config.json" if it exists, else "ad-config.json" beside the executable if it
// exists, else empty.
std::string Locate();
// Applies the file's values over `ids` and `extras`. A file that does not parse, or a value of the
// wrong type, gives one error line naming the file (and the key) and changes nothing of that key.
// False when the file could not be used at all.
bool Apply(const std::string& file, DataCountainer& ids, AdConfigExtras& extras);
// The same from the file's text; `label` names it in the error lines.
bool ApplyText(std::string_view text, const std::string& label, DataCountainer& ids,
               AdConfigExtras& extras);
}  // namespace ad_config

// Scene data: "commonIds": {"bannerAdmobID": "...", ...}.
template <>
struct cw::Codec<DataCountainer> {
  static bool Read(const cw::Json& j, DataCountainer& out, cw::FieldContext& ctx);
};
