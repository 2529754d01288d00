#include "game/back_key.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/render/app_pause.h"
#include "engine/render/back_key.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/loading/load_notice.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/scenes.h"
#include "game/menu/garage_script.h"
#include "game/menu/loading1.h"
#include "game/menu/main_menu_script.h"
#include "game/menu/showcase_menu.h"
#include "game/washing/collection_panel.h"
#include "game/washing/finish_script.h"
#include "game/washing/panels.h"
#include "game/washing/washing_scene_script.h"

using cw::GameObject;

namespace {

template <class T>
T* Live() {
  return GameObject::FindObjectOfType<T>();
}

// The first button at or under `o` (active ones only) whose click runs the operation `op`.
cw::Button* ButtonFor(GameObject* o, std::string_view op) {
  if (!o || !o->activeInHierarchy()) return nullptr;
  if (auto* b = o->GetComponent<cw::Button>())
    for (const cw::UiBinding& binding : b->onClick.persistent)
      if (binding.label.size() > op.size() && binding.label.ends_with(op) &&
          binding.label[binding.label.size() - op.size() - 1] == '.')
        return b;
  for (const auto& child : o->children())
    if (cw::Button* b = ButtonFor(child.get(), op)) return b;
  return nullptr;
}

// Presses the button in `where` that runs `op`, as a finger would (its click sound included).
// Scene data without that button still gets the operation itself, with one error line.
template <class T>
void PressButtonOr(GameObject* where, const char* op, T* owner, void (T::*operation)()) {
  if (cw::Button* b = ButtonFor(where, op)) {
    b->Click();
    return;
  }
  cw::Log::Error(std::string("Back key: \"") + (where ? where->Path() : std::string("?")) +
                 "\" has no button for " + op + "; it runs without one");
  if (owner) (owner->*operation)();
}

bool Shown(const GameObject* o) {
  return o && o->activeInHierarchy() && o->transform().localScale().x > 0;
}

// --- screens
// ----------------------------------------------------------------------------------------

Loading1* Start() { return Live<Loading1>(); }
MainMenu_Script* Menu() { return Live<MainMenu_Script>(); }
Garage_script* Garage() { return Live<Garage_script>(); }

// The washing controller runs both the cut scene and the washing scene, by the route.
Washing_Scene_script* WashingFor(std::string_view route) {
  Washing_Scene_script* w = Live<Washing_Scene_script>();
  return w && GameManager::Instance().Scene_Name == route ? w : nullptr;
}
Washing_Scene_script* Washing() { return WashingFor(Route::kWashing); }

// The open customisation panel of each kind (opening counts: its scale has left 0).
GameObject* OpenPaintPanel() {
  const Washing_Scene_script* w = Washing();
  if (!w) return nullptr;
  const int wheel = panels::WheelPanel(*w);
  for (size_t i = 0; i < w->Panel_Array.size(); ++i)
    if (static_cast<int>(i) != wheel && Shown(w->Panel_Array[i].get()))
      return w->Panel_Array[i].get();
  return nullptr;
}
GameObject* OpenStickerPanel() {
  const Washing_Scene_script* w = Washing();
  if (!w) return nullptr;
  for (const auto& p : w->Sticker_PArray)
    if (Shown(p.get())) return p.get();
  return nullptr;
}
GameObject* OpenWheelPanel() {
  const Washing_Scene_script* w = Washing();
  const int wheel = w ? panels::WheelPanel(*w) : -1;
  if (wheel < 0 || wheel >= static_cast<int>(w->Panel_Array.size())) return nullptr;
  GameObject* p = w->Panel_Array[wheel].get();
  return Shown(p) ? p : nullptr;
}

cw::Button* WashingBack() {
  GameObject* back = Washing() ? GameObject::Find("Back_btn") : nullptr;
  cw::Button* b = back ? back->GetComponent<cw::Button>() : nullptr;
  return b && b->IsInteractable() ? b : nullptr;
}

bool ShowcaseMenuUp() {
  cw::Engine* engine = cw::Engine::TryGet();
  const cw::Scene* scene = engine ? engine->scenes().activeScene() : nullptr;
  return Live<ShowcaseMenu>() && scene && scene->name() == "showcase";
}

bool LoadingScreenUp() { return Live<Fake_Loading_Ad>() || Live<Loading>(); }

const std::vector<BackKeyRow> kTable = {
    // Whatever the screen: under a full-screen ad the key is the ad's, and a loading screen is
    // already on its way somewhere.
    {"any screen", "a full-screen ad is up",
     [] { return cw::AppPause::paused(cw::AppPause::Reason::kFullScreenAd); }, nullptr},
    // A scene that could not be loaded: its notice is over whatever stayed (a full loading bar
    // too), and the key does what the notice's button does.
    {"any screen", "a scene could not be loaded (its notice is up)",
     [] { return Live<Load_notice>() != nullptr; }, [] { Live<Load_notice>()->Leave(); }},
    {"any screen", "a loading screen is up", LoadingScreenUp, nullptr},
    // The consent popup is left only through its two buttons.
    {"start", "the consent popup is up",
     [] { return Start() && Start()->GDPR_Popup && Start()->GDPR_Popup->activeInHierarchy(); },
     nullptr},
    {"start", "the loading bar", [] { return Start() != nullptr; }, nullptr},
    {"menu", "the quit popup is open", [] { return Menu() && Shown(Menu()->Qpopup_Obj.get()); },
     [] { PressButtonOr(Menu()->Qpopup_Obj.get(), "No_Quit", Menu(), &MainMenu_Script::No_Quit); }},
    {"menu", "the rate-us popup is open", [] { return Menu() && Shown(Menu()->Rpopup_Obj.get()); },
     [] {
       PressButtonOr(Menu()->Rpopup_Obj.get(), "Close_Rpopup", Menu(),
                     &MainMenu_Script::Close_Rpopup);
     }},
    {"menu", "no popup", [] { return Menu() != nullptr; }, [] { Menu()->Quit_fun(); }},
    {"cut scene", "", [] { return WashingFor(Route::kCut) != nullptr; }, nullptr},
    // The unlock offer of a locked item, over its panel: closed as its close button does (the
    // panel stays open under it).
    {"washing", "the unlock offer is open",
     [] { return Washing() && Live<Collection_offer>() && Live<Collection_offer>()->open(); },
     [] {
       PressButtonOr(Live<Collection_offer>()->Popup.get(), "Close", Live<Collection_offer>(),
                     &Collection_offer::Close);
     }},
    {"washing", "the paint panel is open", [] { return OpenPaintPanel() != nullptr; },
     [] {
       PressButtonOr(OpenPaintPanel(), "PClose_btn", Washing(), &Washing_Scene_script::PClose_btn);
     }},
    {"washing", "the sticker panel is open", [] { return OpenStickerPanel() != nullptr; },
     [] {
       PressButtonOr(OpenStickerPanel(), "SClose_btn", Washing(),
                     &Washing_Scene_script::SClose_btn);
     }},
    {"washing", "the wheel panel is open", [] { return OpenWheelPanel() != nullptr; },
     [] {
       PressButtonOr(OpenWheelPanel(), "WClose_btn", Washing(), &Washing_Scene_script::WClose_btn);
     }},
    {"washing", "Back can be pressed", [] { return WashingBack() != nullptr; },
     [] { WashingBack()->Click(); }},
    {"washing", "Back is switched off", [] { return Washing() != nullptr; }, nullptr},
    {"finish", "", [] { return Live<Finish_script>() != nullptr; }, nullptr},
    {"garage", "the parade is on", [] { return Garage() && Garage()->paradeRunning(); },
     [] { Garage()->Back_btn(); }},
    {"garage", "a card is shown large", [] { return Garage() && Garage()->largeIndex() >= 0; },
     [] { Garage()->Close_large(); }},
    {"garage", "the shelf", [] { return Garage() != nullptr; }, [] { Garage()->Back_btn(); }},
    // As their BACK buttons: a demonstration to the showcase menu, that menu to the main menu.
    {"showcase menu", "", ShowcaseMenuUp, [] { Live<ShowcaseMenu>()->Back(); }},
    {"showcase page", "", [] { return Live<ShowcaseMenu>() != nullptr; },
     [] { Live<ShowcaseMenu>()->Back(); }},
    {"any other screen", "(the ad test panel)", [] { return true; }, nullptr},
};

}  // namespace

const std::vector<BackKeyRow>& BackKeyTable() { return kTable; }

const BackKeyRow* BackKeyRowNow() {
  for (const BackKeyRow& row : kTable)
    if (row.holds()) return &row;
  return &kTable.back();
}

void PressBackKey() {
  if (const BackKeyRow* row = BackKeyRowNow(); row->press) row->press();
}

void InstallBackKeyTable() { cw::BackKey::SetHandler(PressBackKey); }
