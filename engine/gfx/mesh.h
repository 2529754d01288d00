#pragma once
// Meshes for quads with materials: the mesh holder (MeshFilter) and the MeshRenderer the renderer
// draws (material, sorting layer and order). Positions are in the object's local units.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/material.h"

namespace cw {

struct Mesh {
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<int> triangles;  // three indices per triangle
  std::vector<Vec3> normals;
  Vec3 boundsMin, boundsMax;
  bool dontSave = false;

  void RecalculateBounds();
  void RecalculateNormals();  // flat plane: the face normal of the first triangle, for every vertex
  // A quad of half size (hw, hh) centred on the origin, corners (hw, hh), (hw, -hh), (-hw, -hh),
  // (-hw, hh) with texture coordinates (1, 1), (1, 0), (0, 0), (0, 1), triangles 0-1-2, 2-3-0.
  static std::shared_ptr<Mesh> Quad(float hw, float hh);
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Component {
 public:
  Handle<Material> material;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
};

}  // namespace cw
