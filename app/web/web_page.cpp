// The page's hooks in the browser build: the page's script (web/index.html) hears of the run and
// reaches the settings store through these.

#include "app/web_page.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/platform/haptics.h"
#include "engine/settings/player_prefs.h"

extern "C" void carwash_keep_helpers();  // web/library.js

EM_JS(void, cw_page_attach, (), {
  if (Module.carwashAttach) Module.carwashAttach();
});
EM_JS(void, cw_page_frame, (const char* scene, double workMs), {
  if (Module.carwashFrame) Module.carwashFrame(UTF8ToString(scene), workMs);
});
EM_JS(void, cw_page_ended, (int code), {
  if (Module.carwashEnded) Module.carwashEnded(code);
});
// A browser's vibration (phones; desktop browsers have none and ignore it). Browsers refuse it,
// with a console line, before the player's first tap: it waits for one, as sound does.
EM_JS(void, cw_page_vibrate, (int ms), {
  if (typeof navigator === "undefined" || !navigator.vibrate) return;
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  navigator.vibrate(ms);
});

// For the page's script (ccall): text settings, through the same store the game uses.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* carwash_setting(const char* key) {
  static std::string value;
  if (key == nullptr || !cw::PlayerPrefs::HasKey(key)) return nullptr;
  value = cw::PlayerPrefs::GetString(key);
  return value.c_str();
}

EMSCRIPTEN_KEEPALIVE int carwash_set_setting(const char* key, const char* value) {
  if (key == nullptr || value == nullptr) return 0;
  cw::PlayerPrefs::SetString(key, value);
  return cw::PlayerPrefs::GetString(key) == value ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int carwash_settings_persisted() { return cw::Files::WritesPersisted() ? 1 : 0; }

}  // extern "C"

namespace WebPage {

void Attach() {
  carwash_keep_helpers();
  cw::Haptics::SetPlayer([](const cw::Haptics::Pulse& p) { cw_page_vibrate(p.milliseconds); });
  cw_page_attach();
}

namespace {
std::chrono::steady_clock::time_point frameStart;
}  // namespace

void BeforeFrame() { frameStart = std::chrono::steady_clock::now(); }

void AfterFrame(cw::Engine& engine) {
  const std::chrono::duration<double, std::milli> work = std::chrono::steady_clock::now() - frameStart;
  const cw::Scene* scene = engine.scenes().activeScene();
  cw_page_frame(scene ? scene->name().c_str() : "", work.count());
}

void Ended(int code) { cw_page_ended(code); }

}  // namespace WebPage

