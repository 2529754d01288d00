/*
 * Paints strokes into a render texture and shows it on a quad, at 100 canvas pixels per local
 * unit. Init makes the texture, the quad with its canvas material, and the pen material, choosing
 * their blending by paint type and eraser flag; Drawing refuses to work without them. Each Drawing
 * call converts a screen point to canvas pixels and draws a segment from m_prevMousePosition,
 * which then moves on, while m_isDrawing tells whether that point belongs to the current stroke.
 * Dispose gives these up and lets Init run again.
 */
#include "game/canvas/render_texture_painter.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh.h"
#include "engine/log/log.h"
#include "game/canvas/brush_stroke.h"

using cw::Color;
using cw::Vec2;
using cw::Vec3;

namespace {
bool IsLine(RenderTexturePainter::PaintType t) {
  return t == RenderTexturePainter::PaintType::DrawLine ||
         t == RenderTexturePainter::PaintType::DrawColorfulLine;
}
// The clamp makes a step longer than 1 land on b instead of going past it.
Color LerpColor(Color a, Color b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
}  // namespace

void RenderTexturePainter::Start() {
  if (isAutoInit) Init();
}

void RenderTexturePainter::OnDestroy() {
  if (isAutoDestroy) Dispose();
}

// Serves both the canvas and the pen materials, which differ in shader, colour, blend factors,
// alpha and cutoff but share m_cullMode.
std::shared_ptr<cw::Material> RenderTexturePainter::CreateMat(const std::string& shader, Color c,
                                                              int src, int dst, float alpha,
                                                              float cutoff) {
  auto m = cw::Material::Create(cw::Shader::Find(shader), gameObject().name() + " material");
  m->SetFloat("_BlendSrc", static_cast<float>(src));
  m->SetFloat("_BlendDst", static_cast<float>(dst));
  m->SetColor("_Color", c);
  m->SetFloat("_Cutoff", cutoff);
  m->SetFloat("_Alpha", alpha);
  m->SetFloat("_CullMode", static_cast<float>(m_cullMode));
  return m;
}

// The factor 0.005 is half a pixel's size in local units, so a 256-pixel canvas gives 1.28, the
// local x where SpriteHitPoint2UV reaches u = 1. A mesh filter or renderer already on the object
// is reused.
void RenderTexturePainter::CreateQuad(cw::Material* mat) {
  auto mesh = cw::Mesh::Quad(m_canvasWidth * 0.005f, m_canvasHeight * 0.005f);
  auto* filter = gameObject().GetComponent<cw::MeshFilter>();
  if (!filter) filter = gameObject().AddComponent<cw::MeshFilter>();
  auto* renderer = gameObject().GetComponent<cw::MeshRenderer>();
  if (!renderer) renderer = gameObject().AddComponent<cw::MeshRenderer>();
  filter->mesh = mesh;
  renderer->material = mat;
  renderer->sortingLayerName = m_SortingLayerName;
  renderer->sortingOrder = m_SortingOrder;
}

void RenderTexturePainter::Init() {
  if (m_inited) return;
  m_inited = true;
  // The size must be settled first, because the render texture and the quad are both made from it.
  if (useSourceTexSize && m_sourceTex) {
    m_canvasWidth = m_sourceTex->width();
    m_canvasHeight = m_sourceTex->height();
  }
  m_rt = cw::RenderTexture::Create({.width = m_canvasWidth,
                                    .height = m_canvasHeight,
                                    .depthBits = 0,
                                    .mipmaps = false,
                                    .filter = cw::FilterMode::kTrilinear},
                                   gameObject().name() + " canvas");
  using namespace cw;
  if (IsLine(paintType)) {
    m_canvasColor = {1, 1, 1, 1};
    // The colour factor is one, so the canvas colours are not multiplied by alpha a second time
    // when shown.
    m_canvasMat = CreateMat(m_paintShader, m_canvasColor, kBlendOne, kBlendOneMinusSrcAlpha, 1, 0);
    CreateQuad(m_canvasMat.get());
    m_canvasMat->SetTexture("_MainTex", m_rt.get());
  } else if (paintType == PaintType::Scribble) {
    m_canvasMat = CreateMat(m_scribbleShader, m_canvasColor, kBlendSrcAlpha, kBlendOneMinusSrcAlpha,
                            1, 0.02f);
    CreateQuad(m_canvasMat.get());
    // A scribble canvas is given both the picture and the stroke texture, whereas the other types
    // show the stroke texture itself as _MainTex.
    m_canvasMat->SetTexture("_SourceTex", m_sourceTex.get());
    m_canvasMat->SetTexture("_RenderTex", m_rt.get());
  } else {
    m_canvasMat =
        CreateMat(m_paintShader, m_canvasColor, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 1, 0.02f);
    CreateQuad(m_canvasMat.get());
    m_canvasMat->SetTexture("_MainTex", m_rt.get());
  }
  if (m_maskTex) m_canvasMat->SetTexture("_MaskTex", m_maskTex.get());

  // Tested before the paint type, so an eraser gets this pen on a line canvas too. The pen adds no
  // colour and scales what is there by one minus its alpha: a pen alpha of 0.25 leaves 0.75 of it.
  if (m_isEraser) {
    m_canvasColor.a = 1;
    m_penMat = CreateMat(m_paintShader, m_penColor, kBlendZero, kBlendOneMinusSrcAlpha, 1, 0.01f);
  } else if (IsLine(paintType)) {
    m_penMat = CreateMat(m_paintShader, m_penColor, kBlendSrcAlpha, kBlendOneMinusSrcAlpha,
                         m_penColor.a, 0);
  } else if (paintType == PaintType::None) {
    m_penMat =
        CreateMat(m_paintShader, m_penColor, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 1, 0.01f);
  } else {
    m_canvasColor.a = 0;
    // The destination factor is one, so strokes add to what is already there, and passing over a
    // place again builds it up.
    m_penMat = CreateMat(m_paintShader, m_penColor, kBlendSrcAlpha, kBlendOne, 1, 0.01f);
  }

  // Sets the first content of the new texture: a copy of the source, or the cleared state for the
  // mode.
  if (isShowSource) {
    if (m_rt && m_sourceTex) Graphics::Blit(m_sourceTex.get(), m_rt.get());
  } else {
    ResetCanvas();
  }
}

// Clears m_inited first, so Drawing refuses from here on and Init can build everything anew.
// Calling it again is harmless to the texture, which is released only if still held.
void RenderTexturePainter::Dispose() {
  m_inited = false;
  if (m_rt) {
    ResetCanvas();
    cw::Graphics::SetActive(nullptr);
    m_rt->Release();
    m_rt.reset();
  }
  // The renderer was given m_canvasMat, so its removal is requested before the materials are
  // dropped. The components go even if CreateQuad found them already on the object.
  if (auto* f = gameObject().GetComponent<cw::MeshFilter>()) cw::GameObject::Destroy(f);
  if (auto* r = gameObject().GetComponent<cw::MeshRenderer>()) cw::GameObject::Destroy(r);
  m_canvasMat.reset();
  m_penMat.reset();
}

// The local origin is the canvas centre. With a width of 200, local x 0.5 gives (50 + 100) / 200 =
// 0.75. The result is not clamped, so a point off the canvas falls outside 0..1.
Vec2 RenderTexturePainter::SpriteHitPoint2UV(Vec3 worldPoint) const {
  const Vec3 local = transform().InverseTransformPoint(worldPoint);
  const float w = static_cast<float>(m_canvasWidth), h = static_cast<float>(m_canvasHeight);
  return {(local.x * 100 + static_cast<float>(m_canvasWidth / 2)) / w,
          (local.y * 100 + static_cast<float>(m_canvasHeight / 2)) / h};
}

bool RenderTexturePainter::ToCanvasPoint(Vec3 screenPos, cw::Camera* camera, Vec3& p,
                                         Vec2& uv) const {
  cw::Camera* cam = camera ? camera : cw::Camera::main();
  if (!cam) {
    cw::Log::Error("RenderTexturePainter \"" + gameObject().name() + "\": no camera");
    return false;
  }
  uv = SpriteHitPoint2UV(cam->ScreenToWorldPoint(screenPos));
  const float w = static_cast<float>(m_canvasWidth), h = static_cast<float>(m_canvasHeight);
  // Canvas pixels count down from the top while v grows upwards: with a height of 100, v 0.2
  // becomes y 80.
  p = {uv.x * w, h - uv.y * h, 0};
  return true;
}

// Expects the caller to have set the target and the pixel projection already, as Drawing does. The
// bounds are the whole canvas in pixels.
void RenderTexturePainter::DrawSegment(Vec3 current, Vec3 prev, bool drawOutside) {
  const cw::Rect bounds{0, 0, static_cast<float>(m_canvasWidth),
                        static_cast<float>(m_canvasHeight)};
  m_uv = bounds;
  if (useVectorGraphic) {
    brush::VectorGraphicDraw(
        current, prev, {penTex.get(), m_penMat.get(), brushScale, m_penColor, drawOutside, bounds});
  } else {
    brush::LerpDraw(current, prev,
                    {penTex.get(), m_penMat.get(), brushScale, drawLerpDamp, drawOutside, bounds},
                    ("RenderTexturePainter \"" + gameObject().name() + "\"").c_str());
  }
}

void RenderTexturePainter::Drawing(Vec3 screenPos, cw::Camera* camera, bool drawOutside) {
  if (!m_inited || !m_rt || !m_penMat) {
    cw::Log::Error("RenderTexturePainter \"" + gameObject().name() +
                   "\": Drawing before Init; nothing drawn");
    return;
  }
  Vec3 p;
  Vec2 uv;
  if (!ToCanvasPoint(screenPos, camera, p, uv)) return;
  // A new stroke starts from its own first point, so it is not joined to the end of the last one.
  if (!m_isDrawing) {
    m_isDrawing = true;
    m_prevMousePosition = p;
  }
  if (paintType == PaintType::DrawColorfulLine) {
    if (!paintColorful.empty()) {
      // Guards the lookup below, since the list may have become shorter than the stored index.
      if (m_colorfulIndex < 0 || m_colorfulIndex >= static_cast<int>(paintColorful.size()))
        m_colorfulIndex = 0;
      const float dt = cw::Time::deltaTime() * colorChangeRate;
      m_penColor = LerpColor(m_penColor, paintColorful[m_colorfulIndex], dt);
      m_colorfulTime += dt;
      // After the scaled time passes 1 the next colour becomes the target, wrapping at the end. At
      // a rate of 2 that takes a little over half a second of drawing.
      if (m_colorfulTime > 1) {
        m_colorfulIndex = (m_colorfulIndex + 1) % static_cast<int>(paintColorful.size());
        m_colorfulTime = 0;
      }
    }
    // Outside the check for an empty list, so with no colours to cycle through the pen still gets
    // m_penColor.
    m_penMat->SetColor("_Color", m_penColor);
  } else if (paintType == PaintType::DrawLine) {
    m_penMat->SetColor("_Color", m_penColor);
  }
  cw::Graphics::PushState();
  cw::Graphics::LoadPixelProjection(static_cast<float>(m_canvasWidth),
                                    static_cast<float>(m_canvasHeight));
  cw::Graphics::SetActive(m_rt.get());
  DrawSegment(p, m_prevMousePosition, drawOutside);
  cw::Graphics::PopState();
  // Moved on only after the segment is drawn, because DrawSegment needs the old point as its
  // start.
  m_prevMousePosition = p;
}

// Stamps one pen image without touching the stroke state, so it can be called between Drawing
// calls of the same stroke. Null arguments fall back to the painter's own pen texture, material
// and render texture, the last two of which exist only after Init.
void RenderTexturePainter::ClickDraw(Vec3 screenPos, cw::Camera* camera, cw::Texture* pen,
                                     float penScale, cw::Material* drawMat, cw::RenderTexture* rt) {
  if (!pen) pen = penTex.get();
  if (!drawMat) drawMat = m_penMat.get();
  if (!rt) rt = m_rt.get();
  if (!pen || !drawMat || !rt) {
    cw::Log::Error("RenderTexturePainter \"" + gameObject().name() +
                   "\": ClickDraw needs a pen, a material and a render texture (Init first)");
    return;
  }
  Vec3 p;
  Vec2 uv;
  if (!ToCanvasPoint(screenPos, camera, p, uv)) return;
  if (!m_uv.Contains(uv)) return;
  const float w = penScale * static_cast<float>(pen->width());
  const float h = penScale * static_cast<float>(pen->height());
  // Centred on the point: a 40-pixel pen at scale 0.5 is 20 wide and starts 10 to the left.
  const cw::Rect stamp{p.x - w * 0.5f, p.y - h * 0.5f, w, h};
  m_uv = {0, 0, static_cast<float>(m_canvasWidth), static_cast<float>(m_canvasHeight)};
  // A stamp wholly off the canvas is dropped before any graphics state is pushed, so this return
  // needs no matching pop.
  if (!brush::Intersect(stamp, m_uv)) return;
  if (m_penMat) m_penMat->SetColor("_Color", m_penColor);
  cw::Graphics::PushState();
  // The stamp is in canvas pixels, so the projection uses the canvas size even when rt is another
  // texture; on one of a different size the stamp scales with it.
  cw::Graphics::LoadPixelProjection(static_cast<float>(m_canvasWidth),
                                    static_cast<float>(m_canvasHeight));
  cw::Graphics::SetActive(rt);
  cw::Graphics::DrawTexture(stamp, pen, drawMat);
  cw::Graphics::PopState();
}

// Returns the texture to its starting state: zero in all channels for a line canvas, otherwise the
// canvas colour, opaque for an eraser and transparent for the rest.
void RenderTexturePainter::ResetCanvas() {
  if (!m_rt) return;
  cw::Graphics::SetActive(m_rt.get());
  if (!m_isEraser && IsLine(paintType))
    cw::Graphics::Clear({0, 0, 0, 0});
  else
    cw::Graphics::Clear(
        {m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, m_isEraser ? 1.f : 0.f});
  cw::Graphics::SetActive(nullptr);
}

// Unlike ResetCanvas it ignores the mode, so an eraser canvas ends up empty rather than opaque.
void RenderTexturePainter::ClearCanvas() {
  if (!m_rt) return;
  cw::Graphics::SetActive(m_rt.get());
  cw::Graphics::Clear({0, 0, 0, 0});
  cw::Graphics::SetActive(nullptr);
}

// Shows the end result without further strokes, either with everything erased or with the whole
// source copied in. Line types are left as they are, and so is a painting canvas without a source.
void RenderTexturePainter::ShowScribbleComplete() {
  if (paintType != PaintType::Scribble && paintType != PaintType::None) return;
  if (!m_rt) return;
  if (m_isEraser) {
    cw::Graphics::SetActive(m_rt.get());
    cw::Graphics::Clear({m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0});
  } else if (m_sourceTex) {
    cw::Graphics::Blit(m_sourceTex.get(), m_rt.get());
    cw::Graphics::SetActive(nullptr);
  }
}

// Before Init only the flag changes, and Init reads it when it builds the pen material. Afterwards
// the existing pen is switched in place, and what is already painted stays.
void RenderTexturePainter::SetIsErase(bool erase) {
  if (erase == m_isEraser) return;
  m_isEraser = erase;
  if (!m_inited || !m_penMat) return;
  // Stays empty for the line types, which SetPenBlend learns of through its third argument.
  std::optional<int> paintDst;
  if (paintType == PaintType::None) paintDst = cw::kBlendSrcAlpha;
  else if (paintType == PaintType::Scribble) paintDst = cw::kBlendOne;
  brush::SetPenBlend(*m_penMat, erase, IsLine(paintType), paintDst);
}

// Before Init the texture is only stored, and Init binds it when it makes a scribble material.
void RenderTexturePainter::SetSourceTexture(cw::Texture* t) {
  m_sourceTex = t;
  if (m_canvasMat) m_canvasMat->SetTexture("_SourceTex", t);
}

void RenderTexturePainter::SetMaskTexture(cw::Texture* t) {
  m_maskTex = t;
  if (m_canvasMat) m_canvasMat->SetTexture("_MaskTex", t);
}

void RenderTexturePainter::SetCanvasColor(Color c) {
  m_canvasColor = c;
  if (m_canvasMat) m_canvasMat->SetColor("_Color", c);
}

// Goes to the material's _Alpha value, leaving the _Color set by SetCanvasColor as it was.
void RenderTexturePainter::SetCanvasAlpha(float a) {
  m_canvasColor.a = a;
  if (m_canvasMat) m_canvasMat->SetFloat("_Alpha", a);
}

// Sizes below 2 are ignored, which also keeps zero out of the division in SpriteHitPoint2UV.
// Before Init the value is only stored, and a source size may then replace it.
void RenderTexturePainter::SetCanvasWidth(int w) {
  if (w < 2) return;
  m_canvasWidth = w;
  if (m_rt) m_rt->Resize(m_canvasWidth, m_canvasHeight);
}

void RenderTexturePainter::SetCanvasHeight(int h) {
  if (h < 2) return;
  m_canvasHeight = h;
  if (m_rt) m_rt->Resize(m_canvasWidth, m_canvasHeight);
}

// The name is stored for CreateQuad and also applied at once if the renderer already exists.
void RenderTexturePainter::SetSortingLayerName(const std::string& name) {
  m_SortingLayerName = name;
  if (auto* r = gameObject().GetComponent<cw::MeshRenderer>()) r->sortingLayerName = name;
}

void RenderTexturePainter::SetSortingOrder(int order) {
  m_SortingOrder = order;
  if (auto* r = gameObject().GetComponent<cw::MeshRenderer>()) r->sortingOrder = order;
}

// The materials, the render texture and the stroke state are not registered; Init and Drawing
// produce them at run time.
void RegisterRenderTexturePainter(cw::Registry& r) {
  using P = RenderTexturePainter;
  r.Add<P>("RenderTexturePainter")
      .Field("m_SortingLayerName", &P::m_SortingLayerName)
      .Field("m_SortingOrder", &P::m_SortingOrder)
      .Field("useSourceTexSize", &P::useSourceTexSize)
      .Field("m_canvasWidth", &P::m_canvasWidth)
      .Field("m_canvasHeight", &P::m_canvasHeight)
      .Field("m_canvasColor", &P::m_canvasColor)
      .Field("paintType", &P::paintType)
      .Field("useVectorGraphic", &P::useVectorGraphic)
      .Field("penTex", &P::penTex)
      .Field("m_sourceTex", &P::m_sourceTex)
      .Field("m_maskTex", &P::m_maskTex)
      .Field("m_paintShader", &P::m_paintShader)
      .Field("m_scribbleShader", &P::m_scribbleShader)
      .Field("m_cullMode", &P::m_cullMode)
      .Field("m_penColor", &P::m_penColor)
      .Field("brushScale", &P::brushScale)
      .Field("drawLerpDamp", &P::drawLerpDamp)
      .Field("m_isEraser", &P::m_isEraser)
      .Field("paintColorful", &P::paintColorful)
      .Field("colorChangeRate", &P::colorChangeRate)
      .Field("isAutoInit", &P::isAutoInit)
      .Field("isAutoDestroy", &P::isAutoDestroy)
      .Field("isShowSource", &P::isShowSource)
      .Op("ClearCanvas", &P::ClearCanvas)
      .Op("ResetCanvas", &P::ResetCanvas)
      .Op("ShowScribbleComplete", &P::ShowScribbleComplete);
}
