#include "game/canvas/canvas_registry.h"

#include "engine/core/assets.h"
#include "engine/gfx/texture.h"
#include "game/canvas/check_data.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/painter.h"
#include "game/canvas/painter_progress_checker.h"
#include "game/canvas/render_texture_painter.h"

void RegisterCanvasComponents(cw::Registry& r) {
  RegisterRenderTexturePainter(r);
  RegisterPaintCompleteChecker(r);
  RegisterPainter(r);
  RegisterPainterProgressChecker(r);
  cw::RegisterTextureLoader();
  cw::Resources::RegisterLoader<ScribbleCheckData>(
      [](const std::string& path) -> std::unique_ptr<ScribbleCheckData> {
        const auto file = cw::Resources::Locate(path, {".json", ""});
        if (file.empty()) return nullptr;
        auto d = check_data::LoadScribble(file.string());
        if (!d) return nullptr;
        auto out = std::make_unique<ScribbleCheckData>();
        out->gridSize = d->gridSize;
        out->checkPoints = std::move(d->checkPoints);
        return out;
      });
  cw::Resources::RegisterLoader<PainterCheckData>(
      [](const std::string& path) -> std::unique_ptr<PainterCheckData> {
        const auto file = cw::Resources::Locate(path, {".json", ""});
        if (file.empty()) return nullptr;
        auto d = check_data::LoadPainter(file.string());
        if (!d) return nullptr;
        auto out = std::make_unique<PainterCheckData>();
        out->twoDOrThreeD = d->twoDOrThreeD;
        out->gridSize = d->gridSize;
        out->checkPoints = std::move(d->checkPoints);
        return out;
      });
}
