#include "game/register.h"

#include "engine/anim/register_anim.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/gfx/register_gfx.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/register_ui.h"
#include "game/ads/register.h"
#include "game/back_key.h"
#include "game/analytics/firebase_manager.h"
#include "game/canvas/canvas_registry.h"
#include "game/canvas/controllers/canvas_controllers_registry.h"
#include "game/canvas/layers/register_canvas_layers.h"
#include "game/core/loading/load_notice.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/register.h"
#include "game/effects/register_effects.h"
#include "game/menu/haptics_toggle.h"
#include "game/menu/register_menu.h"
#include "game/washing/register_washing.h"
#include "game/core/scenes.h"
#include "game/menu/sound_toggle.h"
#include "sdk/applovin_max.h"
#include "sdk/backend.h"
#include "sdk/firebase.h"

void RegisterGameComponents(cw::Registry& r) {
  // The engine's own scene-file types the game's scenes use, then each subsystem's.
  cw::RegisterGfxComponents(r);
  cw::RegisterUiComponents(r);
  cw::RegisterParticleComponents(r);
  cw::RegisterAudioComponents(r);
  cw::RegisterAnimComponents(r);
  RegisterGameCoreComponents(r);
  RegisterLoadingComponents(r);
  RegisterCanvasComponents(r);
  RegisterCanvasControllerComponents(r);
  cw::RegisterEffectsComponents(r);
  RegisterAdsComponents(r);
  RegisterAnalyticsComponents(r);
  RegisterMenuComponents(r);
  RegisterWashingComponents(r);
  RegisterCanvasLayerComponents(r);  // the washing scene's layers carry these
  // Not a scene-file type, but whoever runs the game's scenes gets the game's back key with them.
  InstallBackKeyTable();
}

cw::BootConfig GameBootConfig() {
  cw::BootConfig config;
  config.registrations = {RegisterGameComponents};
  config.sceneTable = GameSceneTable();
  config.started = {
      ApplySoundSetting,    // the player's mute from the last run
      ApplyHapticsSetting,  // and the vibration switch
      [] { InstallLoadNotice(cw::Engine::Get().scenes()); },
  };
  // The SDK backend's ads and overlays go while the scenes that show them are still there; the rest
  // of the SDK stand-ins' state (listeners, ad units) goes with the run's state.
  config.shutdown = {[] { cw::sdk::InstallBackend(nullptr); }};
  return config;
}
