#pragma once
// ShowcaseBox: a cube drawn by the 2D renderer. Every frame it projects the cube, turned about y by
// its parent's y angle (what Paint3DController turns) and tipped towards the viewer so the top
// shows, into a flat mesh of the faces that look at the camera, each face mapped to its own cell of
// a 3 x 2 atlas. The object's MeshRenderer shows that atlas (scene data). With `paintable`, a child
// "Paint" draws the same faces from a render texture (the material's "_PaintTex", also its main
// texture) and carries the mesh collider, so a press lands on the face under it.

#include <memory>

#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"

class ShowcaseBox : public cw::Behaviour {
 public:
  float size = 3;        // edge length, world units
  float tilt = 20;       // degrees the top is tipped towards the viewer
  int cellPixels = 128;  // paint texture pixels per face side
  bool paintable = true;

  void Awake() override;
  void LateUpdate() override;

  // The faces seen at a y angle, in local units (x, y; z is the depth).
  void Project(float yawDegrees);
  const std::shared_ptr<cw::Mesh>& mesh() const { return mesh_; }
  cw::RenderTexture* paintTexture() const { return paint_.get(); }

 private:
  float Yaw() const;

  std::shared_ptr<cw::Mesh> mesh_ = std::make_shared<cw::Mesh>();
  std::shared_ptr<cw::RenderTexture> paint_;
  std::shared_ptr<cw::Material> paintMat_;
};

void RegisterShowcaseBox(cw::Registry& r);
