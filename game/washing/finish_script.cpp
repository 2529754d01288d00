#include "game/washing/finish_script.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/scenes.h"
#include "game/effects/scrollers.h"

using cw::GameObject;

namespace {
void Fail(const std::string& message) { cw::Log::Error("Finish_script: " + message); }
}  // namespace

void Finish_script::Start() {
  // The loading screen comes up as the scene leaves, seven seconds on.
  ReadAheadLoadingScreen(Loading_obj.get());
  // The menu follows: read what it shows first while the vehicle drives away (not in this scene's
  // own first frames, which read its pictures).
  StartSequence([]() -> cw::Sequence {
    co_await cw::WaitSeconds{1.5f};
    ReadAheadScene(SceneIndex::kMainMenu);
  }());
  StartSequence(Finish_fun());
}

cw::Sequence Finish_script::Finish_fun() {
  GameObject* transition = Transition_Scene.get();
  GameObject* panel = transition ? transition->child(1) : nullptr;
  auto* animator = panel ? panel->GetComponent<cw::Animator>() : nullptr;
  if (animator)
    animator->SetEnabled(true);
  else
    Fail("no Animator on child 1 of Transition_Scene; the transition is not played");

  GameObject* bg = GameObject::Find("BG");
  auto* scroller = bg ? bg->GetComponent<cw::BackgroundScroller>() : nullptr;
  if (scroller)
    scroller->SetEnabled(true);
  else
    Fail("no BackgroundScroller on a scene object \"BG\"; the background stays still");

  // The vehicle comes from the washing scene; entered without one, the scene still leaves on time.
  cw::Handle<GameObject> car(GameObject::Find("Car_obj"));
  if (GameObject* c = car.get())
    cw::Tweens::LocalMove(c, {14.74f, -0.5f, 0}, 10);
  else
    Fail("no scene object \"Car_obj\" (the vehicle from the washing scene); nothing drives away");
  co_await cw::WaitSeconds{7};

  if (GameObject* c = car.get()) GameObject::Destroy(c);
  if (GameObject* f = Finish_Scene.get()) f->SetActive(false);
  GameManager::Instance().Scene_Name = std::string(Route::kMainMenu);
  if (GameObject* l = Loading_obj.get())
    ShowLoadingScreen(l);
  else
    Fail("Loading_obj is not set; the main menu is not loaded");
}

void RegisterFinishScript(cw::Registry& r) {
  r.Add<Finish_script>("Finish_script")
      .Field("Car_obj", &Finish_script::Car_obj)
      .Field("Transition_Scene", &Finish_script::Transition_Scene)
      .Field("Finish_Scene", &Finish_script::Finish_Scene)
      .Field("Loading_obj", &Finish_script::Loading_obj);
}
