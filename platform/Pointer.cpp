// Pointer and touch presses: on canvas rectangles (down, up, click, exit) and on collision shapes
// (pressed, released). The pointer and each touch are handled alike; a touch that ends also reports
// that it left its rectangle, so that a lifted finger ends a hold.
#include <algorithm>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace eng {
namespace {

// The receiver of a hit: the first object, from the hit element up, with a button or a behaviour.
SceneObject* Receiver(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->transform().Parent() ? &o->transform().Parent()->Object() : nullptr) {
        if (o->Get<Button>() || o->Get<Behaviour>()) return o;
        if (o->Get<Canvas>()) break;
    }
    return hit;
}

void TopmostIn(SceneObject& o, Vec2 p, SceneObject*& best) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* g = o.Get<Graphic>(); g && g->raycastTarget) {
        if (auto* rt = o.Get<RectTransform>(); rt && rt->ScreenRect().Contains(p)) best = &o;
    }
    for (Transform* c : o.transform().Children()) TopmostIn(c->Object(), p, best);
}

template <class F>
void Notify(SceneObject* o, F f) {
    if (!o) return;
    for (std::size_t i = 0; i < o->Components().size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(o->Components()[i].get()); b && b->HasStarted()) f(*b);
}

}  // namespace

// The UI object under a screen point, on the shown canvases (highest sort order first).
static SceneObject* UiHit(Scene& scene, Vec2 p) {
    std::vector<Canvas*> shown;
    for (Canvas* c : scene.Canvases())
        if (c->IsShown()) shown.push_back(c);
    std::stable_sort(shown.begin(), shown.end(), [](Canvas* a, Canvas* b) { return a->sortOrder > b->sortOrder; });
    for (Canvas* c : shown) {
        SceneObject* best = nullptr;
        TopmostIn(c->Object(), p, best);
        if (best) return Receiver(best);
    }
    return nullptr;
}

static bool Clickable(SceneObject& o) { return o.ActiveInHierarchy() && !o.IsMarkedForDestroy(); }

static void SendClick(SceneObject& o) {
    Notify(&o, [](Behaviour& b) { b.UiClick(); });
    if (auto* button = o.Get<Button>(); button && button->interactable && button->onClick) button->onClick();
}

bool Scene::ClickUi(SceneObject& object) {
    if (!Clickable(object)) return false;
    // A canvas that is not drawn cannot be clicked.
    Canvas* own = nullptr;
    for (Transform* t = &object.transform(); t; t = t->Parent()) {
        auto* canvas = t->Object().Get<Canvas>();
        if (!canvas) continue;
        if (!canvas->IsShown()) return false;
        if (!own) own = canvas;
    }
    // Nor can one under a modal canvas that is shown.
    for (Canvas* c : canvases_)
        if (c != own && c->modal && c->IsShown() && (!own || c->sortOrder >= own->sortOrder)) return false;
    Notify(&object, [](Behaviour& b) { b.UiPointerDown(); });
    Notify(&object, [](Behaviour& b) { b.UiPointerUp(); });
    SendClick(object);
    return true;
}

void Scene::DispatchPointer() {
    auto worldPress = [&](Vec2 screen) -> SceneObject* {
        auto cams = ActiveCameras();
        for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
            Vec2 w = (*it)->ScreenToWorld(screen).xy();
            auto hits = physics_->CollidersAt(w);
            // Solid shapes before triggers: the mouse over a coin is the mouse.
            std::stable_sort(hits.begin(), hits.end(),
                             [](Collider* a, Collider* b) { return !a->isTrigger && b->isTrigger; });
            for (Collider* c : hits)
                if (c->Object().ActiveInHierarchy()) return &c->Object();
        }
        return nullptr;
    };
    auto begin = [&](int id, Vec2 p) {
        if (SceneObject* ui = UiHit(*this, p)) {
            uiPressed_ = ui;
            uiTouchId_ = id;
            Notify(ui, [](Behaviour& b) { b.UiPointerDown(); });
            return;
        }
        if (!pressedObject_) {
            if (SceneObject* hit = worldPress(p)) {
                pressedObject_ = hit;
                pressedTouchId_ = id;
                Notify(hit, [](Behaviour& b) { b.PointerPressed(); });
            }
        }
    };
    auto move = [&](int id, Vec2 p) {
        if (uiPressed_ && uiTouchId_ == id) {
            auto* rt = uiPressed_->Get<RectTransform>();
            if (rt && !rt->ScreenRect().Contains(p)) {
                SceneObject* left = uiPressed_;
                uiPressed_ = nullptr;  // a press that leaves is not a click any more
                Notify(left, [](Behaviour& b) { b.UiPointerExit(); });
            }
        }
    };
    auto end = [&](int id, Vec2 p, bool isTouch) {
        if (uiPressed_ && uiTouchId_ == id) {
            SceneObject* o = uiPressed_;
            uiPressed_ = nullptr;
            Notify(o, [](Behaviour& b) { b.UiPointerUp(); });
            auto* rt = o->Get<RectTransform>();
            if (Clickable(*o) && rt && rt->ScreenRect().Contains(p)) SendClick(*o);
            if (isTouch) Notify(o, [](Behaviour& b) { b.UiPointerExit(); });
        }
        if (pressedObject_ && pressedTouchId_ == id) {
            SceneObject* o = pressedObject_;
            pressedObject_ = nullptr;
            if (Clickable(*o)) Notify(o, [](Behaviour& b) { b.PointerReleased(); });
        }
    };

    std::vector<SceneObject*> clicks;
    clicks.swap(queuedClicks_);
    for (SceneObject* o : clicks) ClickUi(*o);

    const InputState& in = input_;
    if (in.pointerWentDown) begin(-1, in.pointer);
    if (in.pointerHeld || in.pointerWentDown) move(-1, in.pointer);
    if (in.pointerWentUp) end(-1, in.pointer, false);
    for (const Touch& t : in.touches) {
        switch (t.phase) {
            case TouchPhase::Began: begin(t.id, t.position); break;
            case TouchPhase::Moved: move(t.id, t.position); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: end(t.id, t.position, true); break;
            default: break;
        }
    }
}

}  // namespace eng
