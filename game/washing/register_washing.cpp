/*
 * Hands one registry to the Register function of each washing component in turn, so that a caller
 * needs a single call; a new component joins by having its header included and its function called
 * here.
 */
#include "game/washing/register_washing.h"

#include "game/washing/collection_panel.h"
#include "game/washing/contacts.h"
#include "game/washing/drag.h"
#include "game/washing/finish_celebration.h"
#include "game/washing/finish_script.h"
#include "game/washing/garage_keeper.h"
#include "game/washing/guide_hand.h"
#include "game/washing/photo_camera.h"
#include "game/washing/stage_reward.h"
#include "game/washing/tool_tip.h"
#include "game/washing/washing_scene_script.h"

void RegisterWashingComponents(cw::Registry& r) {
  RegisterWashingScene(r);
  RegisterFinishScript(r);
  RegisterFinishCelebration(r);
  RegisterCollectionPanel(r);
  RegisterDrag(r);
  RegisterContacts(r);
  RegisterGuideHand(r);
  RegisterStageReward(r);
  RegisterToolTip(r);
  RegisterPhotoCamera(r);
  RegisterGarageKeeper(r);
}
