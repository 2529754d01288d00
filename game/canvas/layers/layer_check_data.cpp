/*
 * Compares the painter's source picture with the last one seen, on start and on every update. On a
 * change it looks the picture up in sources, gives the checker the entry at the same index in
 * checks, and resets it.
 */
#include "game/canvas/layers/layer_check_data.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/render_texture_painter.h"

void LayerCheckData::Apply() {
  auto* painter = gameObject().GetComponent<RenderTexturePainter>();
  auto* checker = gameObject().GetComponent<PaintCompleteChecker>();
  const std::string who = "LayerCheckData \"" + gameObject().name() + "\"";
  if (!painter || !checker)
    return error_(who + ": needs a RenderTexturePainter and a PaintCompleteChecker; check data kept");
  cw::Texture* source = painter->sourceTexture();
  if (appliedOnce_ && applied_.get() == source) return;
  // Recorded before the lookup, so a picture without check data is tried once and not on every
  // frame.
  appliedOnce_ = true;
  applied_ = source;
  if (!source) return;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].get() != source) continue;
    ScribbleCheckData* data = i < checks.size() ? checks[i].get() : nullptr;
    if (!data)
      return error_(who + ": no check data for \"" + source->name() + "\" (entry " +
                    std::to_string(i) + "); check data kept");
    // The checker already measures this shape; a reset would throw away its progress.
    if (checker->checkData.get() == data) return;
    checker->checkData = data;
    checker->Reset();
    return;
  }
  error_(who + ": \"" + source->name() + "\" is not among its pictures; check data kept");
}

void RegisterLayerCheckData(cw::Registry& r) {
  r.Add<LayerCheckData>("LayerCheckData")
      .Field("sources", &LayerCheckData::sources)
      .Field("checks", &LayerCheckData::checks);
}
