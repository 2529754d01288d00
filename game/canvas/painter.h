#pragma once
// Painter: the sprite and UI brush canvas. It paints into a render texture shown by the object's
// own material (scene data) or, on a UI object, by its raw image. Same stamping as
// RenderTexturePainter; ScribbleOverlay strokes into a second render texture laid over the first by
// a second material. With mesh colliders listed, points are mapped by ray casting to the hit's
// texture coordinate.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/camera.h"
#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_collider.h"
#include "engine/gfx/render_texture.h"
#include "game/canvas/painter_ui_target.h"

class Painter : public cw::Behaviour {
 public:
  enum class PaintType {
    Scribble = 0,
    ScribbleOverlay = 1,
    DrawLine = 2,
    DrawColorfulLine = 3,
    None = 100
  };

  PaintType paintType = PaintType::Scribble;
  bool useVectorGraphic = true;
  bool m_renderTexMipmap = false;
  cw::Handle<cw::Texture> m_sourceTex;
  int m_renderTexWidth = 256;
  int m_renderTexHeight = 256;
  cw::Color m_penColor{1, 1, 1, 1};
  float brushScale = 1.0f;
  float drawLerpDamp = 0.02f;
  bool m_isEraser = false;
  bool m_isUGUI = false;
  std::vector<cw::Color> paintColorful{{1, 0, 0, 1}, {0, 1, 0, 1}};
  float colorChangeRate = 1.0f;
  bool isAutoInit = false;
  bool isAutoDestroy = true;  // declared for the scene data; nothing reads it
  bool isShowSource = false;
  cw::Handle<cw::Material> penMat;
  cw::Handle<cw::Material> canvasMat;
  cw::Handle<cw::Material> canvasMat2;
  int m_colorfulIndex = 1;
  cw::Vec3 m_prevMousePosition{0, 0, 0};
  float m_colorfulTime = 0;
  bool m_isDrawing = false;
  cw::Rect m_uv{0, 0, 1, 1};
  cw::Color m_canvasColor{1, 1, 1, 0};
  std::vector<cw::Handle<cw::MeshCollider>> m_colliders;

  void Start() override;

  void Init();
  void Drawing(cw::Vec3 screenPosOrUV, cw::Camera* camera, cw::RenderTexture* rt, bool drawOutside,
               bool posIsInRectangle);
  void ClickDraw(cw::Vec3 screenPosOrUV, cw::Camera* camera, cw::Texture* pen, float penScale,
                 cw::Material* drawMat, cw::RenderTexture* rt, bool posIsInRectangle);
  void DrawRT2OtherRT(cw::RenderTexture* rt, cw::RenderTexture* otherRt, cw::Material* drawMat);
  void EndDraw() { m_isDrawing = false; }
  void ClearCanvas(cw::RenderTexture* rt = nullptr);
  void ResetCanvas() { ResetCanvas(nullptr); }
  void ResetCanvas(cw::RenderTexture* rt);
  void ShowTexture(cw::Texture* texture);
  void ShowScribbleComplete();

  bool isErase() const { return m_isEraser; }
  void SetIsErase(bool erase);
  cw::Texture* sourceTex() const { return m_sourceTex.get(); }
  void SetSourceTex(cw::Texture* t);
  cw::RenderTexture* renderTexture() const { return m_rt.get(); }
  void SetRenderTexture(std::shared_ptr<cw::RenderTexture> rt);
  cw::RenderTexture* renderTexture2() const { return m_rt2.get(); }
  void SetRenderTexture2(std::shared_ptr<cw::RenderTexture> rt);
  int renderTexWidth() const { return m_renderTexWidth; }
  int renderTexHeight() const { return m_renderTexHeight; }
  bool isUGUI() const { return m_isUGUI; }
  void SetIsUGUI(bool ui) { m_isUGUI = ui; }
  cw::Color penColor() const { return m_penColor; }
  void SetPenColor(cw::Color c) { m_penColor = c; }
  bool isInited() const { return m_inited; }

  // (u, v) in 0..1 of a point; false when nothing is to be drawn (for a ray that hits nothing the
  // stroke has been ended too).
  bool MapPoint(cw::Vec3 screenPosOrUV, cw::Camera* camera, bool posIsInRectangle, cw::Vec2& uv);

 private:
  std::shared_ptr<cw::RenderTexture> NewRt();
  void DrawInto(cw::RenderTexture* rt, cw::Vec3 current, cw::Vec3 prev, bool drawOutside);

  std::shared_ptr<cw::RenderTexture> m_rt;
  std::shared_ptr<cw::RenderTexture> m_rt2;
  bool m_inited = false;
};

template <>
struct cw::EnumNames<Painter::PaintType> {
  static inline const std::vector<std::pair<const char*, Painter::PaintType>> names{
      {"Scribble", Painter::PaintType::Scribble},
      {"ScribbleOverlay", Painter::PaintType::ScribbleOverlay},
      {"DrawLine", Painter::PaintType::DrawLine},
      {"DrawColorfulLine", Painter::PaintType::DrawColorfulLine},
      {"None", Painter::PaintType::None}};
};

void RegisterPainter(cw::Registry& r);
