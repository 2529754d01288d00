/*
 * Carries out small effects on scene objects: renderers, sounds, particles, tool buttons and an
 * analytics event. Objects found by name come through Named and components through ComponentOf,
 * which log a failure and return null. ComponentOf stays silent when handed a null object, so a
 * missing object gives no second error line.
 */
#include "game/washing/scene_steps.h"

#include "engine/audio/audio_source.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/analytics/firebase_manager.h"

namespace washing {

void SetRendererOf(std::string_view who, cw::GameObject* o, bool on, std::string_view step) {
  if (auto* r = ComponentOf<cw::SpriteRenderer>(who, o, "SpriteRenderer", step)) r->SetEnabled(on);
}

void SetNamedRenderer(std::string_view who, std::string_view name, bool on) {
  // The name also serves as the step text, so a failure names the object as what was skipped.
  SetRendererOf(who, Named(who, name, name), on, name);
}

void PlaySoundOf(std::string_view who, std::string_view name, std::string_view step) {
  if (auto* a = ComponentOf<cw::AudioSource>(who, Named(who, name, step), "AudioSource", step)) a->Play();
}

void PlayParticlesOf(std::string_view who, cw::GameObject* o, std::string_view step) {
  if (auto* p = ComponentOf<cw::ParticleSystem>(who, o, "ParticleSystem", step)) p->Play();
}

void StopParticlesOf(std::string_view who, cw::GameObject* o, std::string_view step) {
  if (auto* p = ComponentOf<cw::ParticleSystem>(who, o, "ParticleSystem", step)) p->Stop();
}

void SetToolButton(std::string_view who, std::string_view name, float r, float g, float b, float a,
                   bool enabled) {
  cw::GameObject* o = Named(who, name, "the tool button hand-over");
  // Image and Button are looked up separately: a button without an Image is still enabled or
  // disabled.
  if (auto* image = ComponentOf<cw::Image>(who, o, "Image", "the tool button hand-over"))
    image->color = {r, g, b, a};
  if (auto* button = ComponentOf<cw::Button>(who, o, "Button", "the tool button hand-over"))
    button->SetEnabled(enabled);
}

void LogWashing(const std::string& action) {
  FirebaseManager::Instance()->LogFirebaseEvent("Washingcar_", action, 0);
}

}  // namespace washing
