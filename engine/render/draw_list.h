#pragma once
// What the renderer draws in one frame: textured triangles with per-vertex colours, in world units
// (world items, sorted by sorting layer and order) or in logical screen pixels with the origin at
// the bottom left (overlay items such as the UI, drawn in the order they were added, after the
// world).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/texture.h"

namespace cw {

struct DrawVertex {
  Vec2 position;
  Vec2 uv;  // 0..1 across the texture; v = 0 is the texture's bottom row
  Color32 color{255, 255, 255, 255};
};

struct DrawItem {
  const Texture* texture = nullptr;  // nullptr: untextured (solid colour)
  int layer = 0;                     // sorting layer value (SortingLayers)
  int order = 0;                     // order within the layer
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;
  uint32_t sequence = 0;  // insertion order: ties keep it
};

class DrawList {
 public:
  // A quad: `local` (x, y, width, height with y up) through `m`, sampling `uv` (same layout, 0..1,
  // may go past 1 for a repeating texture: the quad is then split so every piece stays in 0..1).
  void AddQuad(const Texture* texture, const Affine2& m, const Rect& local, const Rect& uv,
               Color color, int layer = 0, int order = 0);
  // Indexed triangles (three indices each, into `vertices`).
  void AddTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                    std::span<const int> indices, int layer = 0, int order = 0);

  void Clear();
  const std::vector<DrawItem>& items() const { return items_; }
  std::vector<DrawItem>& mutableItems() { return items_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  void AddPiece(const Texture* texture, const Affine2& m, const Rect& local, const Rect& uv,
                Color32 color, int layer, int order);
  std::vector<DrawItem> items_;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
};

// Sorting layers by name; a layer's value is its index in the list ("Default" is 0 unless the
// list says otherwise). An unknown name reads as 0 with one error line per name.
namespace SortingLayers {
void SetNames(std::vector<std::string> names);
int ValueOf(const std::string& name);
}  // namespace SortingLayers

}  // namespace cw
