#include "game/canvas/canvas_registry.h"

#include "engine/core/assets.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "game/canvas/check_data.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/painter.h"
#include "game/canvas/painter_progress_checker.h"
#include "game/canvas/render_texture_painter.h"

namespace {
// Check data that cannot be loaded becomes one point at the layer's centre: the scene still loads
// and the stage ends once the tool has passed the middle (an empty list would never report progress).
template <class T>
std::unique_ptr<T> StandInCheckData() {
  auto d = std::make_unique<T>();
  d->checkPoints = {{0, 0}};
  return d;
}
template <class T>
std::unique_ptr<T> MissingCheckData(const std::string& path) {
  cw::Log::Error("Check data \"" + path +
                 "\": no such file among the resources; using one point at the layer's centre");
  return StandInCheckData<T>();
}
}  // namespace

void RegisterCanvasComponents(cw::Registry& r) {
  RegisterRenderTexturePainter(r);
  RegisterPaintCompleteChecker(r);
  RegisterPainter(r);
  RegisterPainterProgressChecker(r);
  cw::RegisterTextureLoader();
  cw::Resources::RegisterLoader<ScribbleCheckData>(
      [](const std::string& path) -> std::unique_ptr<ScribbleCheckData> {
        const std::string file = cw::Resources::Find(path, {".json"});
        if (file.empty()) return MissingCheckData<ScribbleCheckData>(path);
        const auto text = cw::Resources::Read(file);
        auto d = text ? check_data::ScribbleFromJson(*text, file) : nullptr;
        if (!d) return StandInCheckData<ScribbleCheckData>();  // its error line is written
        auto out = std::make_unique<ScribbleCheckData>();
        out->gridSize = d->gridSize;
        out->checkPoints = std::move(d->checkPoints);
        return out;
      });
  cw::Resources::RegisterLoader<PainterCheckData>(
      [](const std::string& path) -> std::unique_ptr<PainterCheckData> {
        const std::string file = cw::Resources::Find(path, {".json"});
        if (file.empty()) return MissingCheckData<PainterCheckData>(path);
        const auto text = cw::Resources::Read(file);
        auto d = text ? check_data::PainterFromJson(*text, file) : nullptr;
        if (!d) return StandInCheckData<PainterCheckData>();  // its error line is written
        auto out = std::make_unique<PainterCheckData>();
        out->twoDOrThreeD = d->twoDOrThreeD;
        out->gridSize = d->gridSize;
        out->checkPoints = std::move(d->checkPoints);
        return out;
      });
}
