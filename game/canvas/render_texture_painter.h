/*
 * Keeps a canvas's brush settings, stroke state and graphics objects together in one behaviour.
 * The settings are public fields with defaults that scene data can replace. Inline getters read
 * them directly, while textures, canvas size, canvas colour and sorting are changed through
 * setters defined out of line. A stroke carries state from one call to the next, and EndDraw
 * closes it by clearing the drawing flag. The render texture and both materials are held here by
 * shared pointers and handed out as plain ones.
 */
#pragma once
// RenderTexturePainter: the brush canvas of the washing scene. It turns its object into a quad (100
// canvas pixels per world unit) shown through a canvas material, and stamps a pen into a render
// texture along strokes. Paint types: Scribble reveals the source texture where the render texture
// holds paint; DrawLine / DrawColorfulLine stamp in the pen colour; None shows the render texture.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/camera.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"

class RenderTexturePainter : public cw::Behaviour {
 public:
  // The values are not contiguous: None is 100, so they cannot serve as array positions or be
  // looped over by count. A new type also needs a row in the names table below.
  enum class PaintType { Scribble = 0, DrawLine = 1, DrawColorfulLine = 2, None = 100 };

  // Settings (scene data).
  std::string m_SortingLayerName = "Default";
  int m_SortingOrder = 0;
  bool useSourceTexSize = true;
  // At 100 canvas pixels per world unit, a width of 512 makes 5.12 world units.
  int m_canvasWidth = 512;
  int m_canvasHeight = 512;
  cw::Color m_canvasColor{1, 1, 1, 0};
  PaintType paintType = PaintType::Scribble;
  bool useVectorGraphic = true;
  cw::Handle<cw::Texture> penTex;
  cw::Handle<cw::Texture> m_sourceTex;
  cw::Handle<cw::Texture> m_maskTex;
  std::string m_paintShader = "Carwash/Paint";
  std::string m_scribbleShader = "Carwash/Scribble";
  int m_cullMode = 2;
  cw::Color m_penColor{1, 0, 0, 1};
  float brushScale = 1.0f;
  float drawLerpDamp = 0.02f;
  bool m_isEraser = false;
  std::vector<cw::Color> paintColorful{{1, 0, 0, 1}, {0, 1, 0, 1}};
  float colorChangeRate = 1.0f;
  bool isAutoInit = false;
  bool isAutoDestroy = true;
  bool isShowSource = false;

  // State.
  cw::Vec2 m_sourceTexScale{0, 0};
  int m_colorfulIndex = 1;
  float m_colorfulTime = 0;
  bool m_isDrawing = false;
  // EndDraw leaves this point as it was and clears only m_isDrawing, so the value alone does not
  // show that a stroke is under way.
  cw::Vec3 m_prevMousePosition{0, 0, 0};
  cw::Rect m_uv{0, 0, 1, 1};

  void Start() override;
  void OnDestroy() override;

  void Init();
  void Dispose();
  void Drawing(cw::Vec3 screenPos, cw::Camera* camera = nullptr, bool drawOutside = false);
  void ClickDraw(cw::Vec3 screenPos, cw::Camera* camera = nullptr, cw::Texture* pen = nullptr,
                 float penScale = 1, cw::Material* drawMat = nullptr,
                 cw::RenderTexture* rt = nullptr);
  void EndDraw() { m_isDrawing = false; }
  void ClearCanvas();
  void ResetCanvas();
  void ShowScribbleComplete();

  // Properties.
  bool isErase() const { return m_isEraser; }
  void SetIsErase(bool erase);
  cw::Texture* sourceTexture() const { return m_sourceTex.get(); }
  void SetSourceTexture(cw::Texture* t);
  cw::Texture* maskTexture() const { return m_maskTex.get(); }
  void SetMaskTexture(cw::Texture* t);
  cw::Color canvasColor() const { return m_canvasColor; }
  void SetCanvasColor(cw::Color c);
  // The alpha is not stored separately: it is the fourth component of m_canvasColor, so setting
  // the colour also replaces it.
  float canvasAlpha() const { return m_canvasColor.a; }
  void SetCanvasAlpha(float a);
  int canvasWidth() const { return m_canvasWidth; }
  void SetCanvasWidth(int w);
  int canvasHeight() const { return m_canvasHeight; }
  void SetCanvasHeight(int h);
  const std::string& sortingLayerName() const { return m_SortingLayerName; }
  void SetSortingLayerName(const std::string& name);
  int sortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int order);
  cw::Color penColor() const { return m_penColor; }
  void SetPenColor(cw::Color c) { m_penColor = c; }
  // Null until a render texture is assigned. The caller gets no share in the ownership, so the
  // pointer must not be kept beyond the painter's own reference.
  cw::RenderTexture* renderTexture() const { return m_rt.get(); }
  bool isInited() const { return m_inited; }
  cw::Material* penMat() const { return m_penMat.get(); }
  cw::Material* canvasMat() const { return m_canvasMat.get(); }

  // Canvas (u, v) in 0..1 of a world point.
  cw::Vec2 SpriteHitPoint2UV(cw::Vec3 worldPoint) const;

 private:
  std::shared_ptr<cw::Material> CreateMat(const std::string& shader, cw::Color c, int src, int dst,
                                          float alpha, float cutoff);
  void CreateQuad(cw::Material* mat);
  bool ToCanvasPoint(cw::Vec3 screenPos, cw::Camera* camera, cw::Vec3& p, cw::Vec2& uv) const;
  // The newer point comes first. Both points have the same type, so swapped arguments would still
  // compile.
  void DrawSegment(cw::Vec3 current, cw::Vec3 prev, bool drawOutside);

  std::shared_ptr<cw::RenderTexture> m_rt;
  bool m_inited = false;
  std::shared_ptr<cw::Material> m_penMat;
  std::shared_ptr<cw::Material> m_canvasMat;
};

template <>
struct cw::EnumNames<RenderTexturePainter::PaintType> {
  // Inline, so the source files that include this header share one vector instead of clashing over
  // its definition.
  static inline const std::vector<std::pair<const char*, RenderTexturePainter::PaintType>> names{
      {"Scribble", RenderTexturePainter::PaintType::Scribble},
      {"DrawLine", RenderTexturePainter::PaintType::DrawLine},
      {"DrawColorfulLine", RenderTexturePainter::PaintType::DrawColorfulLine},
      {"None", RenderTexturePainter::PaintType::None}};
};

void RegisterRenderTexturePainter(cw::Registry& r);
