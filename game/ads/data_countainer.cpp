/*
 * Ties ad unit names to the string fields of DataCountainer and fills them from JSON by two
 * routes. Fields pairs names with member pointers and Find looks one up for both routes. In
 * ad_config, Locate picks a file, Apply reads it and ApplyText lays it over the values already
 * there, logging and skipping bad entries. The Codec reader is strict instead and fails at the
 * first bad entry.
 */
#include "game/ads/data_countainer.h"

#include <optional>

#include "engine/core/json_text.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "engine/platform/resource_reader.h"

const std::vector<DataCountainer::FieldRef>& DataCountainer::Fields() {
  // Each field under its own name, in declaration order.
  // clang-format off
#define CW_UNIT(name) FieldRef{#name, &DataCountainer::name}
  // Built once, on the first call. The macro turns the member's spelling into the key, so renaming
  // a member also changes the key that JSON must use.
  static const std::vector<FieldRef> fields = {
      CW_UNIT(BannerAdmobTestID), CW_UNIT(MrecAdmobTestID), CW_UNIT(InterAdmobTestID),
      CW_UNIT(RewardAdmobTestID), CW_UNIT(AppOpenAdmobTestID),
      CW_UNIT(RewardedInterstitialAdmobTestID),
      CW_UNIT(Priority_bannerAdmobID), CW_UNIT(Priority_interAdmobID),
      CW_UNIT(bannerAdmobID), CW_UNIT(interAdmobID), CW_UNIT(rewardAdmobID),
      CW_UNIT(appOpenAdmobID), CW_UNIT(mrecAdmobID), CW_UNIT(rewardedInterAdmobID),
      CW_UNIT(bannerApplovinID), CW_UNIT(interApplovinID), CW_UNIT(rewardApplovinID),
      CW_UNIT(mrecApplovinID), CW_UNIT(maxSdkKey),
  };
#undef CW_UNIT
  // clang-format on
  return fields;
}

// Matches the exact spelling, case included. The pointer leads into this object, so writing
// through it sets the field; null means no such unit.
std::string* DataCountainer::Find(std::string_view name) {
  for (const auto& f : Fields())
    if (name == f.name) return &(this->*f.member);
  return nullptr;
}

namespace ad_config {

namespace {
// All or nothing: the ids gather in a local list, so ["a", 5] returns false and leaves out as it
// was. An empty array is valid and clears the list.
bool ReadIdList(const cw::Json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return false;
  std::vector<std::string> ids;
  for (const auto& e : v) {
    if (!e.is_string() || cw::HasControls(e.get_ref<const std::string&>())) return false;
    ids.push_back(e.get<std::string>());
  }
  out = std::move(ids);
  return true;
}
// The lists of test device identifiers a config file may give, by key.
struct IdList {
  // Both pointers lead into the caller's AdConfigExtras. The flag tells a list given as empty from
  // one not given.
  std::vector<std::string>* ids;
  bool* given;
};
std::optional<IdList> FindIdList(const std::string& key, AdConfigExtras& extras) {
  if (key == "admobTestDeviceIds")
    return IdList{&extras.admobTestDeviceIds, &extras.hasAdmobTestDeviceIds};
  if (key == "maxTestDeviceAdvertisingIds")
    return IdList{&extras.maxTestDeviceAdvertisingIds, &extras.hasMaxTestDeviceIds};
  return std::nullopt;
}
}  // namespace

// The user's file wins over the one in the resource folder. Only existence is tested, so a user
// file that fails to parse still hides the other. Empty when neither exists.
std::string Locate() {
  const std::string user = cw::Files::Join(cw::UserDataDir(), "ad-config.json");
  if (cw::Files::Exists(user)) return user;
  const std::string base = cw::ResourceBaseFolder();
  if (!base.empty() && cw::Files::Exists(cw::Files::Join(base, "ad-config.json")))
    return cw::Files::Join(base, "ad-config.json");
  return {};
}

// On false, ids and extras are unchanged.
bool Apply(const std::string& file, DataCountainer& ids, AdConfigExtras& extras) {
  std::string why;
  const auto text = cw::Files::ReadInside("", file, &why, cw::Files::kMaxConfigBytes);
  if (!text) {
    cw::Log::Error("Ad config " + file + " cannot be read (" + why + "); the scene's ad units stay");
    return false;
  }
  return ApplyText(*text, file, ids, extras);
}

// True means the text was a JSON object, not that every entry was used. With {"bannerAdmobID":
// "x", "interAdmobID": 5} the first is set, the second is logged and keeps its old value, and the
// result is true. Keys that are absent change nothing.
bool ApplyText(std::string_view text, const std::string& label, DataCountainer& ids,
               AdConfigExtras& extras) {
  cw::Json j;
  std::string error;
  if (!cw::ParseJson(text, "Ad config " + label, j, error)) {
    cw::Log::Error(error + "; the scene's ad units stay");
    return false;
  }
  if (!j.is_object()) {
    cw::Log::Error("Ad config " + label +
                   " must be an object of unit names; the scene's ad units stay");
    return false;
  }
  for (const auto& [key, v] : j.items()) {
    if (std::string* field = ids.Find(key)) {
      // An id travels into requests and log lines: a line break in it would forge one.
      if (v.is_string() && !cw::HasControls(v.get_ref<const std::string&>()))
        *field = v.get<std::string>();
      else
        cw::Log::Error("Ad config " + label + ": \"" + cw::EscapeControls(key) +
                       "\" must be a text without control characters; kept as it was");
    } else if (const auto list = FindIdList(key, extras)) {
      // The flag is set only after the whole list was accepted. The key needs no escaping in the
      // error line, since here it equals one of two fixed names.
      if (ReadIdList(v, *list->ids))
        *list->given = true;
      else
        cw::Log::Error("Ad config " + label + ": \"" + key +
                       "\" must be an array of texts without control characters; kept as it was");
    } else {
      cw::Log::Error("Ad config " + label + ": unknown key \"" + cw::EscapeControls(key) +
                     "\" ignored");
    }
  }
  return true;
}

}  // namespace ad_config

// Fields are written as they are met, so on failure those before the bad entry keep their new
// values. Fields that the object leaves out are not touched.
bool cw::Codec<DataCountainer>::Read(const cw::Json& j, DataCountainer& out,
                                     cw::FieldContext& ctx) {
  if (!j.is_object())
    return ctx.Fail("expected an object of ad units, got " + cw::JsonTypeName(j)), false;
  for (const auto& [key, v] : j.items()) {
    std::string* field = out.Find(key);
    if (!field) return ctx.Fail("unknown ad unit field \"" + key + "\""), false;
    if (!v.is_string())
      return ctx.Fail("\"" + key + "\": expected a string, got " + cw::JsonTypeName(v)), false;
    *field = v.get<std::string>();
  }
  return true;
}
