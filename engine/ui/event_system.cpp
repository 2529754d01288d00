#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/platform/process_state.h"

namespace cw {

namespace {
// Live event systems, newest last; the newest is the current one. Kept as a list so that they may be
// destroyed in any order.
struct LiveSystems {
  std::vector<EventSystem*> list;
};
std::vector<EventSystem*>& Live() { return ProcessState::Get<LiveSystems>("Event systems").list; }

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

EventSystem* EventSystem::current() { return Live().empty() ? nullptr : Live().back(); }

EventSystem::EventSystem(Engine& engine, Renderer* renderer) : engine_(engine), renderer_(renderer) {
  Live().push_back(this);
  engine_.SetPointerInterceptor([this](const PointerEvent& e) { return HandlePointer(e); });
  // Hooks stay with the engine; each looks up the current system, so one made later (or one already
  // gone) changes nothing here.
  engine_.AddFrameStartHook([&engine] {
    EventSystem* c = current();
    if (c && &c->engine_ == &engine && c->lastLayoutFrame_ != engine.frame()) {
      c->lastLayoutFrame_ = engine.frame();
      c->LayoutCanvases();
    }
  });
  if (renderer_)
    overlayPass_ = renderer_->AddOverlayPass([](DrawList& list) {
      // One search for the root canvases serves both: laying out moves objects, it neither adds,
      // removes, switches nor reorders canvases.
      const std::vector<Canvas*> roots = RootCanvases();
      for (Canvas* c : roots) c->UpdateLayout();
      std::vector<Graphic*> graphics;
      for (Canvas* c : roots) Collect(c->gameObject(), graphics);
      for (Graphic* g : graphics) g->Populate(list, g->stateTint);
    });
}

EventSystem::~EventSystem() {
  if (renderer_ && Renderer::current()) renderer_->RemovePass(overlayPass_);
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The engine's pointer goes to the newest system left on it, or to nobody.
  EventSystem* next = nullptr;
  for (auto it = live.rbegin(); it != live.rend() && !next; ++it)
    if (&(*it)->engine_ == &engine_) next = *it;
  if (next) engine_.SetPointerInterceptor([next](const PointerEvent& e) { return next->HandlePointer(e); });
  else engine_.SetPointerInterceptor(nullptr);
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
