/*
 * Registers PenSetting and its two flags under their scene-data names.
 */
#include "game/canvas/controllers/pen_setting.h"

void RegisterPenSetting(cw::Registry& r) {
  r.Add<PenSetting>("PenSetting")
      .Field("isColorful", &PenSetting::isColorful)
      .Field("isRawImg", &PenSetting::isRawImg);
}
