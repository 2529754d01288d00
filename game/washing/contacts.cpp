/*
 * Handles a tool's collider entering mud, with the tag check first so that contact with other
 * objects changes nothing, and keeps one object alive between scenes.
 */
#include "game/washing/contacts.h"

#include "engine/core/physics.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"
#include "game/washing/scene_steps.h"

void trigger_script::OnTriggerEnter(cw::Collider& other) {
  cw::GameObject& mud = other.gameObject();
  if (mud.tag() != "mud") return;
  cw::Log::Info("fdhfgfg");
  // Without its collider the same mud cannot splash again.
  if (auto* box = mud.GetComponent<cw::BoxCollider>()) box->SetEnabled(false);
  // The particles are looked up on the mud, not on the tool, so each mud object needs its splash
  // as child 0.
  washing::PlayParticlesOf("trigger_script",
                           washing::ChildOf("trigger_script", &mud, 0, "the splash"), "the splash");
}

void Sound_script::Start() { cw::GameObject::DontDestroyOnLoad(&gameObject()); }

void RegisterContacts(cw::Registry& r) {
  r.Add<trigger_script>("trigger_script");
  r.Add<Trigger_particles>("Trigger_particles");
  r.Add<Sound_script>("Sound_script");
}
