#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace cw {

namespace {
EventSystem* g_current = nullptr;

std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> out;
  detail::VisitActiveObjects([&](GameObject& o) {
    if (o.destroyPending()) return false;
    if (auto* c = o.GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas())
      out.push_back(c);
    return false;
  });
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void Collect(GameObject& o, std::vector<Graphic*>& out) {
  if (!o.activeSelf() || o.destroyPending()) return;
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    if (auto* s = dynamic_cast<Selectable*>(c.get())) s->UpdateTint();
  }
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled())
      out.push_back(g);
  for (const auto& ch : o.children()) Collect(*ch, out);
}
}  // namespace

EventSystem* EventSystem::current() { return g_current; }

EventSystem::EventSystem(Engine& engine, Renderer* renderer)
    : engine_(engine), renderer_(renderer), previous_(g_current) {
  g_current = this;
  engine_.SetPointerInterceptor([this](const PointerEvent& e) { return HandlePointer(e); });
  engine_.AddFrameStartHook([] {
    if (g_current) g_current->LayoutCanvases();
  });
  if (renderer_)
    overlayPass_ = renderer_->AddOverlayPass([this](DrawList& list) {
      LayoutCanvases();
      for (Graphic* g : GraphicsInOrder()) g->Populate(list, g->stateTint);
    });
}

EventSystem::~EventSystem() {
  engine_.SetPointerInterceptor(nullptr);
  if (renderer_ && Renderer::current()) renderer_->RemovePass(overlayPass_);
  if (g_current == this) g_current = previous_;
}

void EventSystem::LayoutCanvases() const {
  for (Canvas* c : RootCanvases()) c->UpdateLayout();
}

std::vector<Graphic*> EventSystem::GraphicsInOrder() const {
  std::vector<Graphic*> out;
  for (Canvas* c : RootCanvases()) Collect(c->gameObject(), out);
  return out;
}

Graphic* EventSystem::GraphicAt(Vec2 screen) const {
  const auto graphics = GraphicsInOrder();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    RectTransform* rt = g->rectTransform();
    if (rt && rt->ContainsScreenPoint(screen)) return g;
  }
  return nullptr;
}

Selectable* EventSystem::SelectableFor(Graphic* g) const {
  // The first live selectable from the graphic's object up; a disabled component is passed over.
  for (GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent()) {
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
    if (o->GetComponent<Canvas>() && o->GetComponent<Canvas>()->isRootCanvas()) break;
  }
  return nullptr;
}

bool EventSystem::HandlePointer(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::kDown: {
      LayoutCanvases();
      Graphic* hit = GraphicAt(e.screen);
      if (!hit) return false;
      Selectable* s = SelectableFor(hit);
      pressed_ = s;
      if (s) s->OnPointerDown(e.screen);
      return true;
    }
    case PointerEvent::Kind::kHeld:
      if (Selectable* s = pressed_.get()) s->OnPointerDrag(e.screen);
      return true;
    case PointerEvent::Kind::kUp: {
      Selectable* s = pressed_.get();
      pressed_.Reset();
      if (!s) return true;
      const bool over = SelectableFor(GraphicAt(e.screen)) == s;
      s->OnPointerUp(e.screen, over);
      return true;
    }
  }
  return false;
}

}  // namespace cw
