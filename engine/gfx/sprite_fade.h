#pragma once
// The sprite fade tween: a sprite renderer's alpha to `alpha` over `duration` seconds, as the game's
// dirt layers fade in while the vehicle drives. Dies with the renderer.

#include "engine/core/tween.h"
#include "engine/gfx/sprite_renderer.h"

namespace cw::Tweens {

inline Tween Fade(SpriteRenderer* renderer, float alpha, float duration) {
  if (!renderer) return {};
  Handle<SpriteRenderer> h(renderer);
  return Float(
      renderer, alpha, duration, [h] { return h ? h->color.a : 0.f; },
      [h](float a) {
        if (SpriteRenderer* r = h.get()) r->color.a = a;
      });
}

}  // namespace cw::Tweens
