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
        const std::string file = cw::Resources::Find(path, {".json"});
        if (file.empty()) return nullptr;
        const auto text = cw::Resources::Read(file);
        auto d = text ? check_data::ScribbleFromJson(*text, file) : nullptr;
        if (!d) return nullptr;
        auto out = std::make_unique<ScribbleCheckData>();
        out->gridSize = d->gridSize;
        out->checkPoints = std::move(d->checkPoints);
        return out;
      });
  cw::Resources::RegisterLoader<PainterCheckData>(
      [](const std::string& path) -> std::unique_ptr<PainterCheckData> {
        const std::string file = cw::Resources::Find(path, {".json"});
        if (file.empty()) return nullptr;
        const auto text = cw::Resources::Read(file);
        auto d = text ? check_data::PainterFromJson(*text, file) : nullptr;
        if (!d) return nullptr;
        auto out = std::make_unique<PainterCheckData>();
        out->twoDOrThreeD = d->twoDOrThreeD;
        out->gridSize = d->gridSize;
        out->checkPoints = std::move(d->checkPoints);
        return out;
      });
}
