/*
 * Opens scenes by name and finds the way back. Open turns a name into a scene file and loads from
 * that; Back prefers a scene in the engine's own table and leaves other names to Open, so a name
 * neither knows ends in Open's error line.
 */
#include "game/menu/showcase_menu.h"

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

void ShowcaseMenu::Open(std::string name) {
  // A plain name only: a path would reach files that are not scenes of the game.
  const bool plain = !name.empty() && name.find('/') == std::string::npos &&
                     name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
  // A name that is not plain, such as "a/b", yields an empty path and so fails like a missing
  // scene.
  const std::string file = plain ? cw::Resources::Find("scenes/" + name, {".json"}) : std::string();
  if (file.empty()) {
    cw::Log::Error("ShowcaseMenu: no scene \"" + name + "\" to open");
    return;
  }
  cw::Engine* engine = cw::Engine::TryGet();
  if (!engine) return cw::Log::Error("ShowcaseMenu: no engine to open \"" + name + "\"");
  engine->scenes().LoadSource({name, file, nullptr});
}

void ShowcaseMenu::Back() {
  if (backTo.empty()) return cw::Log::Error("ShowcaseMenu: nowhere to go back to; the scene stays");
  cw::Engine* engine = cw::Engine::TryGet();
  if (!engine) return cw::Log::Error("ShowcaseMenu: no engine to go back to \"" + backTo + "\"");
  // Index 0 is a valid scene; only a negative result means the table lacks the name.
  if (const int index = engine->scenes().IndexOfName(backTo); index >= 0)
    return engine->scenes().LoadScene(index);
  Open(backTo);
}

void RegisterShowcaseMenu(cw::Registry& r) {
  r.Add<ShowcaseMenu>("ShowcaseMenu")
      .Field("backTo", &ShowcaseMenu::backTo)
      .Op("Open", &ShowcaseMenu::Open)
      .Op("Back", &ShowcaseMenu::Back);
}
