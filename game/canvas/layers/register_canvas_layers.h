#pragma once
// Scene-file types of the washing scene's layer controllers: EarseController (dirt and soap) and
// ScribbleImageController (paint and stickers).

namespace cw {
class Registry;
}

void RegisterCanvasLayerComponents(cw::Registry& r);
