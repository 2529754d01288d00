/*
 * Draws brush strokes into a render texture named by the caller, using materials supplied from
 * outside. Drawing does nothing until Init has run, which creates the textures not already set,
 * binds them to the canvas materials and sets the pen's blending. MapPoint turns an input point
 * into (u, v) for both Drawing and ClickDraw; Drawing scales it to pixels and joins it to the
 * previous point through DrawInto. m_isDrawing and m_prevMousePosition carry a stroke from call to
 * call, until EndDraw or a ray that hits nothing.
 */
#include "game/canvas/painter.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/time.h"
#include "engine/gfx/graphics.h"
#include "engine/log/log.h"
#include "game/canvas/brush_stroke.h"
#include "game/canvas/raw_image_target.h"

using cw::Color;
using cw::Vec2;
using cw::Vec3;

namespace {
PainterUiTarget* FindUi(cw::GameObject& o) { return RawImagePainterTarget::For(o); }

bool IsLine(Painter::PaintType t) {
  return t == Painter::PaintType::DrawLine || t == Painter::PaintType::DrawColorfulLine;
}
}  // namespace

void Painter::Start() {
  if (isAutoInit) Init();
}

std::shared_ptr<cw::RenderTexture> Painter::NewRt() {
  return cw::RenderTexture::Create({.width = m_renderTexWidth,
                                    .height = m_renderTexHeight,
                                    .depthBits = 0,
                                    .mipmaps = m_renderTexMipmap,
                                    .filter = cw::FilterMode::kBilinear},
                                   gameObject().name() + " canvas");
}

void Painter::Init() {
  if (m_inited) return;
  cw::Material* pen = penMat.get();
  cw::Material* canvas = canvasMat.get();
  if (!pen || !canvas) {
    cw::Log::Error("Pen And CanvasMat is Null.");
    return;
  }
  // Has to be set before the blending is toggled below, because SetIsErase leaves the pen alone
  // while this is false.
  m_inited = true;
  if (canvas->HasColor("_Color")) m_canvasColor = canvas->GetColor("_Color");
  using namespace cw;
  if (paintType == PaintType::ScribbleOverlay) {
    cw::Material* overlay = canvasMat2.get();
    if (!overlay) {
      cw::Log::Error("canvasMat2 is Null.");
      return;
    }
    // A texture given through SetRenderTexture before Init is kept, and one is made only when
    // there is none.
    if (!m_rt) m_rt = NewRt();
    canvas->SetTexture("_MainTex", m_rt.get());
    // Strokes go to this second texture, so it is cleared when made here; one supplied by the
    // caller keeps its content.
    if (!m_rt2) {
      m_rt2 = NewRt();
      ClearCanvas(m_rt2.get());
    }
    overlay->SetTexture("_SourceTex", m_sourceTex.get());
    overlay->SetTexture("_RenderTex", m_rt2.get());
    // The pen mixes into the stroke texture by its alpha, while the overlay uses one and zero, so
    // its output replaces what is underneath instead of mixing with it.
    pen->SetFloat("_BlendSrc", kBlendSrcAlpha);
    pen->SetFloat("_BlendDst", kBlendOneMinusSrcAlpha);
    overlay->SetFloat("_BlendSrc", kBlendOne);
    overlay->SetFloat("_BlendDst", kBlendZero);
  } else {
    if (!m_rt) m_rt = NewRt();
    if (paintType == PaintType::Scribble) {
      canvas->SetTexture("_SourceTex", m_sourceTex.get());
      canvas->SetTexture("_RenderTex", m_rt.get());
    } else {
      canvas->SetTexture("_MainTex", m_rt.get());
    }
    // Writing the opposite mode first forces the pen blending to be set for the current one.
    const bool mode = m_isEraser;
    SetIsErase(!mode);
    SetIsErase(mode);
  }
  if (m_isUGUI) {
    if (auto* ui = FindUi(gameObject()))
      ui->ShowPainterTexture(m_rt.get());
    else
      cw::Log::Error("Painter \"" + gameObject().name() +
                     "\": isUGUI but no UI image on the object");
  }
  if (isShowSource)
    ShowTexture(m_sourceTex.get());
  else
    ResetCanvas();
}

// The point takes one of three routes. With colliders listed, a ray is cast and the hit's texture
// coordinate used; with posIsInRectangle, the point is already local and needs no camera;
// otherwise the camera and the transform bring it into local space.
bool Painter::MapPoint(Vec3 p, cw::Camera* camera, bool posIsInRectangle, Vec2& uv) {
  cw::Camera* cam = camera ? camera : cw::Camera::main();
  if (!m_colliders.empty()) {
    if (!cam) {
      cw::Log::Error("Painter \"" + gameObject().name() + "\": no camera");
      return false;
    }
    cw::RaycastHit hit;
    if (!cw::Physics::Raycast(cam->ScreenPointToRay(p), hit)) {
      // Ending the stroke makes the next hit start a new one, so no line is drawn across the gap.
      m_isDrawing = false;
      return false;
    }
    for (const auto& c : m_colliders) {
      // The first test keeps an emptied handle from matching a hit whose collider is null.
      if (c.get() && c.get() == hit.collider) {
        uv = hit.textureCoord;
        return true;
      }
    }
    return false;
  }
  Vec3 local = p;
  if (!posIsInRectangle) {
    if (!cam) {
      cw::Log::Error("Painter \"" + gameObject().name() + "\": no camera");
      return false;
    }
    local = transform().InverseTransformPoint(cam->ScreenToWorldPoint(p));
  }
  if (m_isUGUI) {
    auto* ui = FindUi(gameObject());
    if (!ui) {
      cw::Log::Error("Painter \"" + gameObject().name() +
                     "\": isUGUI but no UI image on the object");
      return false;
    }
    const Vec2 size = ui->painterRectSize(), pivot = ui->painterRectPivot();
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
    // before the division below.
    if (!(size.x > 0) || !(size.y > 0)) return false;
    // The pivot is the local origin, so its offset is added back first. With a width of 200 and a
    // pivot of 0.5, local x 50 gives (50 + 100) / 200 = 0.75.
    uv = {(local.x + pivot.x * size.x) / size.x, (local.y + pivot.y * size.y) / size.y};
    return true;
  }
  // Off the UI, one local unit is 100 pixels and the origin is the canvas centre. With a width of
  // 256, local x 0.64 gives (64 + 128) / 256 = 0.75.
  const float w = static_cast<float>(m_renderTexWidth), h = static_cast<float>(m_renderTexHeight);
  uv = {(local.x * 100 + w / 2) / w, (local.y * 100 + h / 2) / h};
  return true;
}

void Painter::DrawInto(cw::RenderTexture* rt, Vec3 current, Vec3 prev, bool drawOutside) {
  const cw::Rect bounds{0, 0, static_cast<float>(m_renderTexWidth),
                        static_cast<float>(m_renderTexHeight)};
  m_uv = bounds;
  cw::Material* pen = penMat.get();
  cw::Texture* shape = pen ? pen->mainTexture() : nullptr;
  cw::Graphics::PushState();
  cw::Graphics::LoadPixelProjection(static_cast<float>(rt->width()),
                                    static_cast<float>(rt->height()));
  cw::Graphics::SetActive(rt);
  // The vector route takes the pen colour directly, while the stepping route takes drawLerpDamp
  // and a label for the object. The label is a temporary string, which lives until the call
  // returns.
  if (useVectorGraphic)
    brush::VectorGraphicDraw(current, prev,
                             {shape, pen, brushScale, m_penColor, drawOutside, bounds});
  else
    brush::LerpDraw(current, prev, {shape, pen, brushScale, drawLerpDamp, drawOutside, bounds},
                    ("Painter \"" + gameObject().name() + "\"").c_str());
  cw::Graphics::PopState();
}

// Adds one segment to the stroke, from the previous point to this one. A point that MapPoint
// rejects leaves m_prevMousePosition as it was.
void Painter::Drawing(Vec3 screenPosOrUV, cw::Camera* camera, cw::RenderTexture* rt,
                      bool drawOutside, bool posIsInRectangle) {
  if (!m_inited) return;
  if (!rt) {
    cw::Log::Error("Painter \"" + gameObject().name() + "\": Drawing without a render texture");
    return;
  }
  Vec2 uv;
  if (!MapPoint(screenPosOrUV, camera, posIsInRectangle, uv)) return;
  const float w = static_cast<float>(m_renderTexWidth), h = static_cast<float>(m_renderTexHeight);
  // v grows upwards but canvas pixels count down from the top, hence the flip: with a height of
  // 256, v 0.75 lands at y 64.
  const Vec3 p{uv.x * w, h - uv.y * h, 0};
  // The first call of a stroke uses its own point as the previous one, so it marks a dot rather
  // than a line from where the last stroke ended.
  if (!m_isDrawing) {
    m_isDrawing = true;
    m_prevMousePosition = p;
  }
  cw::Material* pen = penMat.get();
  if (paintType == PaintType::DrawColorfulLine && !paintColorful.empty()) {
    // The index starts at 1 and the list can be shorter than that or change, so it is brought back
    // into range before use. The check for an empty list above also protects the modulo below.
    if (m_colorfulIndex < 0 || m_colorfulIndex >= static_cast<int>(paintColorful.size()))
      m_colorfulIndex = 0;
    const float dt = cw::Time::deltaTime() * colorChangeRate;
    const Color t = paintColorful[m_colorfulIndex];
    // Moves the pen colour part of the way to the target: with a frame of 0.02 s and a rate of 1,
    // each call covers 2% of what remains. The clamp stops a long frame from overshooting.
    const float k = std::clamp(dt, 0.f, 1.f);
    m_penColor = {m_penColor.r + (t.r - m_penColor.r) * k, m_penColor.g + (t.g - m_penColor.g) * k,
                  m_penColor.b + (t.b - m_penColor.b) * k, m_penColor.a + (t.a - m_penColor.a) * k};
    m_colorfulTime += dt;
    // The target changes once the scaled time passes 1, and after the last colour it returns to
    // the first. Only time spent in Drawing counts.
    if (m_colorfulTime > 1) {
      m_colorfulIndex = (m_colorfulIndex + 1) % static_cast<int>(paintColorful.size());
      m_colorfulTime = 0;
    }
    if (pen) pen->SetColor("_Color", m_penColor);
  } else if (paintType == PaintType::DrawLine && pen) {
    pen->SetColor("_Color", m_penColor);
  }
  DrawInto(rt, p, m_prevMousePosition, drawOutside);
  m_prevMousePosition = p;
}

// Stamps the pen once, centred on the point, with the painter's own texture, material and pen
// standing in for null arguments. It neither starts nor extends a stroke, though a ray that hits
// nothing still ends one in MapPoint.
void Painter::ClickDraw(Vec3 screenPosOrUV, cw::Camera* camera, cw::Texture* pen, float penScale,
                        cw::Material* drawMat, cw::RenderTexture* rt, bool posIsInRectangle) {
  if (!rt) rt = m_rt.get();
  if (!drawMat) drawMat = penMat.get();
  if (!pen && penMat) pen = penMat->mainTexture();
  if (!rt || !drawMat || !pen) {
    cw::Log::Error("Painter \"" + gameObject().name() +
                   "\": ClickDraw needs a pen, a material and a render texture");
    return;
  }
  Vec2 uv;
  if (!MapPoint(screenPosOrUV, camera, posIsInRectangle, uv)) return;
  if (!m_uv.Contains(uv)) return;
  if (penMat) penMat->SetColor("_Color", m_penColor);
  const float rw = static_cast<float>(rt->width()), rh = static_cast<float>(rt->height());
  // Scaled by the target's own size, not the painter's, so the stamp sits at the same fraction of
  // whichever texture is passed.
  const Vec2 p{uv.x * rw, rh - uv.y * rh};
  const float w = penScale * static_cast<float>(pen->width());
  const float h = penScale * static_cast<float>(pen->height());
  cw::Graphics::PushState();
  cw::Graphics::LoadPixelProjection(rw, rh);
  cw::Graphics::SetActive(rt);
  // Half the size is taken off to centre the stamp: a 64-pixel pen at scale 0.5 is 32 wide and
  // starts 16 left of the point.
  cw::Graphics::DrawTexture({p.x - w * 0.5f, p.y - h * 0.5f, w, h}, pen, drawMat);
  cw::Graphics::PopState();
}

void Painter::DrawRT2OtherRT(cw::RenderTexture* rt, cw::RenderTexture* otherRt,
                             cw::Material* drawMat) {
  if (!rt || !otherRt) return;
  cw::Graphics::PushState();
  // The projection takes the source's size, so a rectangle of that size fills otherRt whatever its
  // own size is.
  cw::Graphics::LoadPixelProjection(static_cast<float>(rt->width()),
                                    static_cast<float>(rt->height()));
  cw::Graphics::SetActive(otherRt);
  cw::Graphics::DrawTexture(
      {0, 0, static_cast<float>(rt->width()), static_cast<float>(rt->height())}, rt, drawMat);
  cw::Graphics::PopState();
}

// Zeroes every channel whatever the mode, unlike ResetCanvas, which depends on the eraser flag and
// paint type. Null means the painter's own texture.
void Painter::ClearCanvas(cw::RenderTexture* rt) {
  if (!rt) rt = m_rt.get();
  if (!rt) return;
  cw::Graphics::SetActive(rt);
  cw::Graphics::Clear({0, 0, 0, 0});
  cw::Graphics::SetActive(nullptr);
}

// Puts the canvas in its starting state for the mode. An eraser starts opaque in the canvas
// colour, so there is something to take away; a line canvas starts at zero in all channels; the
// rest keep the canvas colour with alpha 0.
void Painter::ResetCanvas(cw::RenderTexture* rt) {
  if (!rt) rt = m_rt.get();
  if (!rt) return;
  cw::Graphics::SetActive(rt);
  if (!m_isEraser && IsLine(paintType))
    cw::Graphics::Clear({0, 0, 0, 0});
  else
    cw::Graphics::Clear(
        {m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, m_isEraser ? 1.f : 0.f});
  cw::Graphics::SetActive(nullptr);
}

void Painter::ShowTexture(cw::Texture* texture) {
  if (m_rt && texture) cw::Graphics::Blit(texture, m_rt.get());
}

// Jumps to the finished result: an eraser canvas becomes fully transparent, any other gets the
// whole source picture. Line canvases are left alone.
void Painter::ShowScribbleComplete() {
  if (paintType != PaintType::Scribble && paintType != PaintType::ScribbleOverlay &&
      paintType != PaintType::None)
    return;
  if (!m_rt) return;
  if (m_isEraser) {
    cw::Graphics::SetActive(m_rt.get());
    cw::Graphics::Clear({m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0});
    cw::Graphics::SetActive(nullptr);
  } else {
    ShowTexture(m_sourceTex.get());
  }
}

// Before Init only the flag is stored, and Init applies the blending for it later. An unchanged
// value returns early, which is why Init has to toggle.
void Painter::SetIsErase(bool erase) {
  if (erase == m_isEraser) return;
  m_isEraser = erase;
  cw::Material* pen = penMat.get();
  if (!m_inited || !pen) return;
  brush::SetPenBlend(*pen, erase, IsLine(paintType),
                     paintType == PaintType::None ? cw::kBlendSrcAlpha : cw::kBlendOne);
}

// The overlay material, when there is one, is what shows the source, so it takes precedence over
// canvasMat.
void Painter::SetSourceTex(cw::Texture* t) {
  m_sourceTex = t;
  if (cw::Material* o = canvasMat2.get())
    o->SetTexture("_SourceTex", t);
  else if (cw::Material* c = canvasMat.get())
    c->SetTexture("_SourceTex", t);
}

void Painter::SetRenderTexture(std::shared_ptr<cw::RenderTexture> rt) {
  m_rt = std::move(rt);
  if (cw::Material* c = canvasMat.get()) c->SetTexture("_RenderTex", m_rt.get());
}

void Painter::SetRenderTexture2(std::shared_ptr<cw::RenderTexture> rt) {
  m_rt2 = std::move(rt);
  if (cw::Material* o = canvasMat2.get()) o->SetTexture("_RenderTex", m_rt2.get());
}

// Stroke state such as m_colorfulIndex and m_isDrawing is not registered, so it begins at its
// member defaults.
void RegisterPainter(cw::Registry& r) {
  r.Add<Painter>("Painter")
      .Field("paintType", &Painter::paintType)
      .Field("useVectorGraphic", &Painter::useVectorGraphic)
      .Field("m_renderTexMipmap", &Painter::m_renderTexMipmap)
      .Field("m_sourceTex", &Painter::m_sourceTex)
      .Field("m_renderTexWidth", &Painter::m_renderTexWidth)
      .Field("m_renderTexHeight", &Painter::m_renderTexHeight)
      .Field("m_penColor", &Painter::m_penColor)
      .Field("brushScale", &Painter::brushScale)
      .Field("drawLerpDamp", &Painter::drawLerpDamp)
      .Field("m_isEraser", &Painter::m_isEraser)
      .Field("m_isUGUI", &Painter::m_isUGUI)
      .Field("paintColorful", &Painter::paintColorful)
      .Field("colorChangeRate", &Painter::colorChangeRate)
      .Field("isAutoInit", &Painter::isAutoInit)
      .Field("isAutoDestroy", &Painter::isAutoDestroy)
      .Field("isShowSource", &Painter::isShowSource)
      .Field("penMat", &Painter::penMat)
      .Field("canvasMat", &Painter::canvasMat)
      .Field("canvasMat2", &Painter::canvasMat2)
      .Field("m_colliders", &Painter::m_colliders)
      .Op("ShowScribbleComplete", &Painter::ShowScribbleComplete);
}
