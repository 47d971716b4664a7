// Pointer and touch presses: on canvas rectangles (down, up, click, exit) and on press shapes or
// collision shapes in the world (pressed, released). The pointer and each finger are handled alike
// and apart: each has its own press, tested where it went down. A touch that ends also reports that
// it left its rectangle, so that a lifted finger ends a hold.
#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/input/PressArea.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/PadFocus.h"
#include "platform/ui/UI.h"

namespace eng {
namespace {

Slider* DraggableSlider(SceneObject* o) {
    auto* s = o ? o->Get<Slider>() : nullptr;
    return s && s->interactable ? s : nullptr;
}

// The receiver of a hit: the first object, from the hit element up, with a button, a slider the
// player can drag, or a behaviour.
SceneObject* Receiver(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->transform().Parent() ? &o->transform().Parent()->Object() : nullptr) {
        if (o->Get<Button>() || DraggableSlider(o) || o->Get<Behaviour>()) return o;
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

SceneObject* Scene::UiAt(Vec2 screenPoint) { return UiHit(*this, screenPoint); }

static bool Clickable(SceneObject& o) { return o.ActiveInHierarchy() && !o.IsMarkedForDestroy(); }

static void SendClick(SceneObject& o) {
    auto* button = o.Get<Button>();
    if (button && button->interactable && button->playsPressSound)
        Audio::PlayEffect(Button::pressSound, Button::pressLevel);
    Notify(&o, [](Behaviour& b) { b.UiClick(); });
    if (button && button->interactable && button->onClick) button->onClick();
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

void Scene::SendUiDown(SceneObject& object) {
    Notify(&object, [](Behaviour& b) { b.UiPointerDown(); });
}

void Scene::SendUiUp(SceneObject& object, bool click) {
    Notify(&object, [](Behaviour& b) { b.UiPointerUp(); });
    if (click && Clickable(object)) SendClick(object);
}

void Scene::SendUiExit(SceneObject& object) {
    Notify(&object, [](Behaviour& b) { b.UiPointerExit(); });
}

// A UI element can be pressed only while it is drawn: shown, not on its way out, on a canvas that
// is shown.
static bool UiShown(SceneObject& o) {
    if (!Clickable(o)) return false;
    auto* rt = o.Get<RectTransform>();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    return canvas == nullptr || canvas->IsShown();
}

// A press whose element stops being drawn (its screen switched away, the element hidden) has left
// it: the element hears its exit and no more of that press, so nothing stays held out of sight.
void Scene::EndPressesOnHiddenUi() {
    for (std::size_t i = 0; i < uiPresses_.size();) {
        SceneObject* o = uiPresses_[i].object;
        if (UiShown(*o)) {
            ++i;
            continue;
        }
        uiPresses_.erase(uiPresses_.begin() + static_cast<std::ptrdiff_t>(i));
        Notify(o, [](Behaviour& b) { b.UiPointerExit(); });
    }
}

SceneObject* Scene::WorldPressAt(Vec2 screen) {
    auto cams = ActiveCameras();
    for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
        Vec2 w = (*it)->ScreenToWorld(screen).xy();
        // A press shape says where its object is meant to be grabbed, so it comes first.
        for (PressArea* area : pressAreas_)
            if (area->Object().ActiveInHierarchy() && area->Contains(w)) return &area->Object();
        auto hits = physics_->CollidersAt(w);
        // Solid shapes before triggers: the mouse over a coin is the mouse.
        std::stable_sort(hits.begin(), hits.end(),
                         [](Collider* a, Collider* b) { return !a->isTrigger && b->isTrigger; });
        for (Collider* c : hits)
            if (c->Object().ActiveInHierarchy()) return &c->Object();
    }
    return nullptr;
}

std::vector<Scene::UiPress>::iterator Scene::UiPressOf(Presser by) {
    return std::find_if(uiPresses_.begin(), uiPresses_.end(), [&](const UiPress& p) { return p.by == by; });
}

void Scene::BeginPress(Presser by, Vec2 p) {
    if (auto old = UiPressOf(by); old != uiPresses_.end()) {
        // The same finger cannot go down twice; a press whose end was lost simply leaves.
        SceneObject* o = old->object;
        uiPresses_.erase(old);
        Notify(o, [](Behaviour& b) { b.UiPointerExit(); });
    }
    if (SceneObject* ui = UiHit(*this, p)) {
        uiPresses_.push_back({by, ui});
        Notify(ui, [](Behaviour& b) { b.UiPointerDown(); });
        if (auto* s = DraggableSlider(ui)) s->DragTo(p.x);
        return;
    }
    // While paused the world takes no presses: only the menus are live.
    if (!pressedObject_ && !paused_) {
        if (SceneObject* hit = WorldPressAt(p)) {
            pressedObject_ = hit;
            pressedBy_ = by;
            Notify(hit, [](Behaviour& b) { b.PointerPressed(); });
        }
    }
}

void Scene::MovePress(Presser by, Vec2 p) {
    auto press = UiPressOf(by);
    if (press == uiPresses_.end()) return;
    // A slider follows its press wherever it goes.
    if (auto* s = DraggableSlider(press->object)) {
        s->DragTo(p.x);
        return;
    }
    auto* rt = press->object->Get<RectTransform>();
    if (rt && !rt->ScreenRect().Contains(p)) {
        SceneObject* left = press->object;
        uiPresses_.erase(press);  // a press that leaves is not a click any more
        Notify(left, [](Behaviour& b) { b.UiPointerExit(); });
    }
}

void Scene::EndPress(Presser by, Vec2 p) {
    if (auto press = UiPressOf(by); press != uiPresses_.end()) {
        SceneObject* o = press->object;
        uiPresses_.erase(press);
        Notify(o, [](Behaviour& b) { b.UiPointerUp(); });
        auto* rt = o->Get<RectTransform>();
        if (Clickable(*o) && rt && rt->ScreenRect().Contains(p)) SendClick(*o);
        if (by.touch) Notify(o, [](Behaviour& b) { b.UiPointerExit(); });
    }
    if (pressedObject_ && pressedBy_ == by && !paused_) {
        SceneObject* o = pressedObject_;
        pressedObject_ = nullptr;
        if (Clickable(*o)) Notify(o, [](Behaviour& b) { b.PointerReleased(); });
    }
}

void Scene::DispatchPointer() {
    std::vector<SceneObject*> clicks;
    clicks.swap(queuedClicks_);
    for (SceneObject* o : clicks) ClickUi(*o);
    EndPressesOnHiddenUi();

    const InputState& in = input_;
    const Presser pointer{false, 0};
    if (in.pointerWentDown) BeginPress(pointer, in.pointerDownPosition);
    if (in.pointerHeld || in.pointerWentDown) MovePress(pointer, in.pointer);
    if (in.pointerWentUp) EndPress(pointer, in.pointer);
    for (const Touch& t : in.touches) {
        const Presser finger{true, t.id};
        switch (t.phase) {
            case TouchPhase::Began:
                BeginPress(finger, t.startPosition);
                MovePress(finger, t.position);
                break;
            case TouchPhase::Moved: MovePress(finger, t.position); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (t.wentDown) BeginPress(finger, t.startPosition);  // down and up between two frames
                EndPress(finger, t.position);
                break;
            default: break;
        }
    }
    // A click may have switched the screen: presses left on the old one end before anything steps.
    EndPressesOnHiddenUi();

    // The gamepad's presses on the screens, after the pointer's and the fingers'. What the screens
    // leave of A presses the world's pad target, as a press on it would.
    padFocus_->Step(*this);
    if (!padFocus_->TookPad() && in.pad.WentDown(PadButton::A)) BeginPadPress();

    // A press on the world ends when its button or finger is let go. One whose end was never seen
    // (let go while the game was paused or while another window had the focus) ends in the first
    // frame that runs without it.
    if (pressedObject_ && !paused_) {
        bool stillDown = false;
        if (pressedBy_.pad) {
            stillDown = in.pad.Held(PadButton::A);
        } else if (!pressedBy_.touch) {
            stillDown = in.pointerHeld;
        } else {
            for (const Touch& t : in.touches) stillDown = stillDown || t.id == pressedBy_.id;
        }
        if (!stillDown) EndPress(pressedBy_, pressedBy_.touch ? Vec2{} : in.pointer);
    }
}

void Scene::BeginPadPress() {
    if (paused_ || pressedObject_) return;
    if (SceneObject* target = PadTarget()) {
        pressedObject_ = target;
        pressedBy_ = Presser{false, 0, true};
        Notify(target, [](Behaviour& b) { b.PointerPressed(); });
    }
}

SceneObject* Scene::PadTarget() {
    for (PressArea* area : pressAreas_) {
        SceneObject& o = area->Object();
        if (!area->takesPad || !o.ActiveInHierarchy() || o.IsMarkedForDestroy()) continue;
        const Vec2 at = o.transform().Position().xy();
        for (Camera* cam : ActiveCameras()) {
            if (cam->cullingMask == 0) continue;  // a camera that draws no world (a menu's)
            const Vec2 s = cam->WorldToScreen(at);
            if (s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(screenW_) && s.y <= static_cast<float>(screenH_))
                return &o;
        }
    }
    return nullptr;
}

}  // namespace eng
