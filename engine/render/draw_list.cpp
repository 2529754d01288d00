/*
 * Gathers quads and triangle meshes into one shared vertex array and one shared index array, with
 * a list of items that each describe a slice of both. AddQuad cuts a textured quad wherever its uv
 * crosses a whole number and passes each part to AddPiece, while AddTriangles copies a mesh in as
 * one item. Indices count from their item's own first vertex, not from the start of the array.
 * SortingLayers is separate state, guarded by its own mutex, that turns layer names into list
 * positions.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

#include "engine/log/log.h"
#include "engine/platform/process_state.h"

namespace cw {

void DrawList::Clear() {
  items_.clear();
  vertices_.clear();
  indices_.clear();
}

void DrawList::AddPiece(const Texture* texture, const Affine2& m, const Rect& local, const Rect& uv,
                        Color32 c, int layer, int order) {
  DrawItem item;
  item.texture = texture;
  item.layer = layer;
  item.order = order;
  // The slice starts must be taken before anything is pushed; `sequence` is the item's place in
  // the list and restarts at 0 after Clear.
  item.firstVertex = static_cast<uint32_t>(vertices_.size());
  item.vertexCount = 4;
  item.firstIndex = static_cast<uint32_t>(indices_.size());
  item.indexCount = 6;
  item.sequence = static_cast<uint32_t>(items_.size());
  const float x0 = local.x, y0 = local.y, x1 = local.x + local.width, y1 = local.y + local.height;
  const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  vertices_.push_back({m.Apply({x0, y0}), {u0, v0}, c});
  vertices_.push_back({m.Apply({x1, y0}), {u1, v0}, c});
  vertices_.push_back({m.Apply({x1, y1}), {u1, v1}, c});
  vertices_.push_back({m.Apply({x0, y1}), {u0, v1}, c});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(i);
  items_.push_back(item);
}

namespace {
// Splits [start, start + length) of a repeating axis into pieces inside whole periods:
// (fraction of the local span where the piece begins, its length fraction, its uv start, uv
// length).
struct Span1 {
  float at, len, uv, uvLen;
};
// With start 0.5 and length 2 the axis runs to 2.5 and gives three pieces: {0, 0.25, 0.5, 0.5},
// {0.25, 0.5, 0, 1} and {0.75, 0.25, 0, 0.5}.
std::vector<Span1> SplitAxis(float start, float length) {
  std::vector<Span1> out;
  // Written as !(length > 0) so that NaN is refused along with zero and negative lengths; no
  // pieces means the quad adds nothing.
  if (!(length > 0) || !std::isfinite(start) || !std::isfinite(length)) return out;
  // The small allowance keeps a span that rounding pushed just past 1 from being cut into a whole
  // piece and a sliver.
  if (start >= 0 && start + length <= 1.0001f) return {{0, 1, start, length}};
  float pos = start;
  const float end = start + length;
  // A texture repeated very many times over one quad is drawn with at most 64 pieces.
  for (int guard = 0; pos < end - 1e-6f && guard < 64; ++guard) {
    // floor also handles negative starts: at -0.25 the base is -1, so the piece begins at uv 0.75.
    const float base = std::floor(pos);
    const float stop = std::min(end, base + 1);
    out.push_back({(pos - start) / length, (stop - pos) / length, pos - base, stop - pos});
    pos = stop;
  }
  return out;
}
}  // namespace

void DrawList::AddQuad(const Texture* texture, const Affine2& m, const Rect& local, const Rect& uv,
                       Color color, int layer, int order) {
  const Color32 c = ToColor32(color);
  if (c.a == 0) return;
  if (!texture) {
    // With no texture there is nothing to repeat, so the given uv is ignored and one piece is
    // enough.
    AddPiece(nullptr, m, local, {0, 0, 1, 1}, c, layer, order);
    return;
  }
  const auto xs = SplitAxis(uv.x, uv.width);
  const auto ys = SplitAxis(uv.y, uv.height);
  // Each column and row pair becomes its own item: the three columns of the SplitAxis example over
  // a 200-wide quad are 50, 100 and 50 wide.
  for (const auto& sy : ys)
    for (const auto& sx : xs)
      AddPiece(texture, m,
               {local.x + sx.at * local.width, local.y + sy.at * local.height, sx.len * local.width,
                sy.len * local.height},
               {sx.uv, sy.uv, sx.uvLen, sy.uvLen}, c, layer, order);
}

void DrawList::AddTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                            std::span<const int> indices, int layer, int order) {
  if (vertices.empty() || indices.size() < 3) return;
  DrawItem item;
  item.texture = texture;
  item.layer = layer;
  item.order = order;
  item.firstVertex = static_cast<uint32_t>(vertices_.size());
  item.vertexCount = static_cast<uint32_t>(vertices.size());
  item.firstIndex = static_cast<uint32_t>(indices_.size());
  item.sequence = static_cast<uint32_t>(items_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // One or two left-over indices are dropped, so 7 indices draw two triangles.
  const size_t usable = indices.size() - indices.size() % 3;
  for (size_t i = 0; i < usable; ++i) {
    const int k = indices[i];
    if (k < 0 || k >= static_cast<int>(vertices.size())) {
      Log::Error("DrawList: triangle index " + std::to_string(k) + " is past the " +
                 std::to_string(vertices.size()) + " vertices; triangles skipped");
      // Undoes the partial copy; the item itself is pushed only after the loop, so a bad index
      // leaves the list as it was.
      indices_.resize(item.firstIndex);
      vertices_.resize(item.firstVertex);
      return;
    }
    indices_.push_back(k);
  }
  item.indexCount = static_cast<uint32_t>(usable);
  items_.push_back(item);
}

namespace SortingLayers {
namespace {
struct Layers {
  std::mutex mutex;
  std::vector<std::string> names{"Default"};
  std::set<std::string> reported;
};
Layers& P() { return ProcessState::Get<Layers>("Sorting layers"); }
}  // namespace

void SetNames(std::vector<std::string> names) {
  std::lock_guard lock(P().mutex);
  P().names = std::move(names);
  // A new list gives each unknown name one fresh error line.
  P().reported.clear();
}

int ValueOf(const std::string& name) {
  std::lock_guard lock(P().mutex);
  // The position in the list is the layer value, so reordering names changes drawing layers; of
  // two equal names the first counts.
  for (size_t i = 0; i < P().names.size(); ++i)
    if (P().names[i] == name) return static_cast<int>(i);
  if (P().reported.insert(name).second)
    Log::Error("Sorting layer \"" + name + "\" is not in the layer list; drawn in layer 0");
  return 0;
}
}  // namespace SortingLayers

}  // namespace cw
