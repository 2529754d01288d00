#pragma once
// Small steps the washing behaviours take on named scene objects. A missing object or component
// writes one error line naming the behaviour and the step, and the step is skipped: the scene
// files are the contract, and a broken one must not stop the wash.

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/log/log.h"

namespace washing {

inline void Fail(std::string_view who, const std::string& message) {
  cw::Log::Error(std::string(who) + ": " + message);
}

inline cw::GameObject* Named(std::string_view who, std::string_view name, std::string_view step) {
  cw::GameObject* o = cw::GameObject::Find(name);
  if (!o)
    Fail(who, "no scene object \"" + std::string(name) + "\"; " + std::string(step) + " skipped");
  return o;
}

inline cw::GameObject* ChildOf(std::string_view who, cw::GameObject* parent, int i,
                               std::string_view step) {
  if (!parent) return nullptr;
  cw::GameObject* c = parent->child(i);
  if (!c)
    Fail(who, "\"" + parent->Path() + "\" has no child " + std::to_string(i) + "; " +
                  std::string(step) + " skipped");
  return c;
}

template <class C>
C* ComponentOf(std::string_view who, cw::GameObject* o, const char* type, std::string_view step) {
  if (!o) return nullptr;
  C* c = o->GetComponent<C>();
  if (!c) Fail(who, "\"" + o->Path() + "\" has no " + type + "; " + std::string(step) + " skipped");
  return c;
}

// Sprite renderer of a named object on or off (the guidance hands, the shower's jet).
void SetRendererOf(std::string_view who, cw::GameObject* o, bool on, std::string_view step);
void SetNamedRenderer(std::string_view who, std::string_view name, bool on);
// Particle system of an object: play or stop.
void PlayParticlesOf(std::string_view who, cw::GameObject* o, std::string_view step);
void StopParticlesOf(std::string_view who, cw::GameObject* o, std::string_view step);
// The button's image colour and whether it can be pressed.
void SetToolButton(std::string_view who, std::string_view name, float r, float g, float b, float a,
                   bool enabled);
// The analytics event of a washing-scene press: ("Washingcar_", action, 0).
void LogWashing(const std::string& action);

}  // namespace washing
