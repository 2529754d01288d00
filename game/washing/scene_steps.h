#pragma once
// Small steps the washing behaviours take on named scene objects. A missing object or component
// writes one error line naming the behaviour and the step, and the step is skipped: the scene
// files are the contract, and a broken one must not stop the wash.

#include <string>
#include <string_view>
#include <vector>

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

// A reference field of the behaviour, or nullptr with an error line.
inline cw::GameObject* Field(std::string_view who, const cw::Handle<cw::GameObject>& h,
                             const char* field, std::string_view step) {
  cw::GameObject* o = h.get();
  if (!o) Fail(who, std::string(field) + " is not set; " + std::string(step) + " skipped");
  return o;
}

// array[i], or nullptr with an error line when the array is too short.
template <class T>
const T* At(std::string_view who, const std::vector<T>& array, int i, const char* field) {
  if (i >= 0 && static_cast<size_t>(i) < array.size()) return &array[static_cast<size_t>(i)];
  Fail(who, std::string(field) + " has no entry " + std::to_string(i) + " (it holds " +
                std::to_string(array.size()) + "); that step is skipped");
  return nullptr;
}

// The object at array[i], or nullptr with an error line.
inline cw::GameObject* ObjectAt(std::string_view who,
                                const std::vector<cw::Handle<cw::GameObject>>& array, int i,
                                const char* field) {
  const auto* h = At(who, array, i, field);
  if (!h) return nullptr;
  if (!h->get())
    Fail(who, std::string(field) + "[" + std::to_string(i) + "] is none; that step is skipped");
  return h->get();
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
// The audio source of a named object plays (a stage's sparkle).
void PlaySoundOf(std::string_view who, std::string_view name, std::string_view step);
// Particle system of an object: play or stop.
void PlayParticlesOf(std::string_view who, cw::GameObject* o, std::string_view step);
void StopParticlesOf(std::string_view who, cw::GameObject* o, std::string_view step);
// The button's image colour and whether it can be pressed.
void SetToolButton(std::string_view who, std::string_view name, float r, float g, float b, float a,
                   bool enabled);
// The analytics event of a washing-scene press: ("Washingcar_", action, 0).
void LogWashing(const std::string& action);

// The same lookups on behalf of the washing controller, for its own files.
namespace controller {
inline constexpr std::string_view kWho = "Washing_Scene_script";
inline void Fail(const std::string& message) { washing::Fail(kWho, message); }
inline cw::GameObject* Named(std::string_view name, std::string_view step) {
  return washing::Named(kWho, name, step);
}
inline cw::GameObject* Field(const cw::Handle<cw::GameObject>& h, const char* field,
                             std::string_view step) {
  return washing::Field(kWho, h, field, step);
}
inline cw::GameObject* ChildOf(cw::GameObject* parent, int i, std::string_view step) {
  return washing::ChildOf(kWho, parent, i, step);
}
template <class T>
const T* At(const std::vector<T>& array, int i, const char* field) {
  return washing::At(kWho, array, i, field);
}
inline cw::GameObject* ObjectAt(const std::vector<cw::Handle<cw::GameObject>>& array, int i,
                                const char* field) {
  return washing::ObjectAt(kWho, array, i, field);
}
template <class C>
C* ComponentOf(cw::GameObject* o, const char* type, std::string_view step) {
  return washing::ComponentOf<C>(kWho, o, type, step);
}
}  // namespace controller

}  // namespace washing
