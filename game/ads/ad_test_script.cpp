/*
 * Plays a timed list of clicks and pointer presses into the engine. Start stamps the clock and has
 * Read parse the JSON, drop unusable steps and sort the rest by time. Update then walks the list
 * through next_, so a step is taken once, and it measures time from startedAt_, so Start has to
 * come first. A press spans two updates, with releasePending_ and pressedAt_ carrying it across.
 */
#include "game/ads/ad_test_script.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/clickable.h"
#include "engine/core/input.h"
#include "engine/core/json_text.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"

namespace {

// One step of the file, or an error line naming it and false.
bool ReadStep(const nlohmann::json& s, const std::string& where, AdTestScript::Step& step) {
  // The order matters: the key and its type are tested before get, which throws on a value of the
  // wrong type.
  if (!s.is_object() || !s.contains("at") || !s["at"].is_number() ||
      !(s["at"].get<double>() >= 0 && s["at"].get<double>() <= 1e9)) {
    cw::Log::Error(where + ": needs \"at\", a number of seconds from 0 to 1e9; skipped");
    return false;
  }
  step.at = s["at"].get<double>();
  // A step with both keys counts as a click. An empty name falls through to "press", because
  // Update reads an empty click as a press.
  if (s.contains("click") && s["click"].is_string() && !s["click"].get<std::string>().empty()) {
    step.click = s["click"].get<std::string>();
  } else if (s.contains("press") && s["press"].is_array() && s["press"].size() == 2 &&
             s["press"][0].is_number() && s["press"][1].is_number() &&
             std::fabs(s["press"][0].get<double>()) <= 1e6 &&
             std::fabs(s["press"][1].get<double>()) <= 1e6) {
    step.press = {s["press"][0].get<float>(), s["press"][1].get<float>()};
  } else {
    cw::Log::Error(where + ": needs \"click\" (an object name) or \"press\" ([x, y]); skipped");
    return false;
  }
  return true;
}

}  // namespace

bool AdTestScript::Read(const std::string& file, std::vector<Step>& out) {
  out.clear();
  std::string why;
  const auto text = cw::Files::ReadInside("", file, &why, cw::Files::kMaxConfigBytes);
  if (!text) {
    cw::Log::Error("Ad test script " + file + " cannot be read (" + why + "); no presses");
    return false;
  }
  nlohmann::json j;
  std::string error;
  if (!cw::ParseJson(*text, "Ad test script " + file, j, error)) {
    cw::Log::Error(error + "; no presses");
    return false;
  }
  if (!j.is_array()) {
    cw::Log::Error("Ad test script " + file + " is not an array of steps; no presses");
    return false;
  }
  // Steps are numbered from 0 in error lines, so the second entry is "step 1".
  for (size_t i = 0; i < j.size(); ++i) {
    Step step;
    if (ReadStep(j[i], "Ad test script " + file + ", step " + std::to_string(i), step))
      out.push_back(step);
  }
  // Update stops at the first step that is not yet due, so an unsorted list would hold back
  // earlier steps. The stable sort keeps file order for equal times.
  std::stable_sort(out.begin(), out.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
  return true;
}

void AdTestScript::Start() {
  startedAt_ = cw::Time::unscaledTimeAsDouble();
  const std::string file = cw::Files::Join(cw::UserDataDir(), "ad-test-script.json");
  if (cw::Files::Exists(file)) Read(file, steps_);
}

void AdTestScript::Update() {
  // The release takes this whole update; steps that fell due meanwhile wait for the next one.
  if (releasePending_) {
    cw::Input::FeedPointer(false, pressedAt_);
    releasePending_ = false;
    return;  // a press and its release are a frame apart, as a finger's are
  }
  const double now = cw::Time::unscaledTimeAsDouble() - startedAt_;
  // Catches up after a slow frame: at 3.1 seconds, a click due at 0.2 and a press due at 3.0 both
  // run here. A press ends the loop, as its release must come first.
  while (next_ < steps_.size() && steps_[next_].at <= now) {
    const Step& s = steps_[next_++];
    if (s.click.empty()) {
      cw::Input::FeedPointer(true, s.press);
      pressedAt_ = s.press;
      releasePending_ = true;
      return;
    }
    // next_ has already moved on, so a missing object or a refused click is logged and not tried
    // again.
    cw::GameObject* o = cw::GameObject::Find(s.click);
    bool clicked = false;
    if (o)
      for (const auto& c : o->components())
        if (auto* clickable = dynamic_cast<cw::Clickable*>(c.get())) {
          clicked = clickable->Click();
          break;
        }
    if (!clicked)
      cw::Log::Error("Ad test script: no active button \"" + s.click + "\" took the click");
  }
}
