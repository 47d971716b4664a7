#pragma once
// Scene objects, transforms, components and behaviours: what a scene is made of.
//
// A Scene owns its objects. Each object has a name, a tag, an active flag, a transform and
// components. Behaviours are components with hooks that the frame loop calls (the order of one frame
// is given above class Scene). A hidden object runs none of its hooks and its shapes touch nothing.
#include <cassert>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/scene/Routine.h"

namespace eng {

// Removes `item` from a registry kept in creation order, searching from the back: what goes away
// during play (value labels) was made recently, so the search and the shift stay short however
// many older things the list holds.
template <class T, class U>
void EraseRecent(std::vector<T*>& v, const U* item) {
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        if (*it == item) {
            v.erase(std::next(it).base());
            return;
        }
    }
}

class Scene;
class SceneObject;
class Collider;
class Camera;
class PhysicsWorld;

// Position, rotation (degrees, counter-clockwise) and scale relative to the parent, or to the world
// for a top-level object. World values are computed through the parents on demand.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    // Local rotation as read back: [0, 360).
    float LocalRotation() const { return NormalizeAngle360(localRotation_); }
    void SetLocalRotation(float degrees);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    // World rotation as read back: [0, 360).
    float Rotation() const;
    void SetRotation(float degrees);
    // Turns by `degrees` (counter-clockwise positive; "turn clockwise by x" is Rotate(-x)).
    void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }
    // World scale along x and y (the product of the parents' scales; no shear).
    Vec2 LossyScale() const;

    // Maps a point in this transform's local space to the world.
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    Transform* Parent() const { return parent_; }
    // Keeps the local values (they become relative to the new parent).
    void SetParent(Transform* parent);
    const std::vector<Transform*>& Children() const { return children_; }
    Transform* Find(const std::string& childName) const;  // direct child by name

    // Called by the physics world when it moves a body: updates without pushing back to the body.
    void SetFromPhysics(Vec2 worldPos, float worldRotationDeg);

private:
    friend class Scene;
    friend class PoseInterpolator;
    void Changed();
    void BeforeChange();
    SceneObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint32_t interpolationMark_ = 0;
};

class Component {
public:
    Component() = default;
    Component(const Component&) = default;  // copies settings; the copy is bound by Instantiate
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& Object() const { return *object_; }
    bool IsAttached() const { return object_ != nullptr; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    // A copy for Instantiate. Components that templates carry override it; others return nullptr.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // Engine hooks for components that hold outside resources (bodies, shapes).
    virtual void OnAttached() {}
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}
    virtual void OnTransformChanged() {}
    // The object's world pose changed, by code or by the physics (which OnTransformChanged does not
    // hear of, as it must not push the pose back to the body).
    virtual void OnPoseChanged() {}
    virtual void OnDestroyed() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class Behaviour;
    SceneObject* object_ = nullptr;
    // Set by Behaviour: the frame loop tells behaviours from other components without a cast.
    bool isBehaviour_ = false;
};

// Declares the copy that Instantiate uses.
#define ENG_CLONEABLE(Type) \
    std::unique_ptr<::eng::Component> Clone() const override { return std::make_unique<Type>(*this); }

class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    // Hook state is not copied; which hooks the behaviour leaves empty is part of its kind.
    Behaviour(const Behaviour& other) : Component(other), skipped_(other.skipped_) { isBehaviour_ = true; }

    virtual void Created() {}        // when the object is made (first active)
    virtual void Started() {}        // before its first frame step
    virtual void FrameStep() {}      // once per frame
    virtual void PhysicsStep() {}    // once per fixed physics step
    virtual void LateFrameStep() {}  // after every behaviour's frame step
    virtual void TriggerEntered(Collider& /*other*/) {}
    virtual void AppPaused(bool /*paused*/) {}
    // The window gained or lost the keyboard focus (another window came to the front).
    virtual void AppFocus(bool /*focused*/) {}
    // A press (pointer button or touch) that began on this object's collision shape, and its end
    // wherever it then is.
    virtual void PointerPressed() {}
    virtual void PointerReleased() {}
    // Screen-canvas pointer notifications on this object's rectangle.
    virtual void UiPointerDown() {}
    virtual void UiPointerUp() {}
    virtual void UiClick() {}
    virtual void UiPointerExit() {}

    // Runs `routine` (already started by calling it) as this object's: it ends when it finishes or
    // when the object is destroyed.
    void StartRoutine(Routine routine);

    bool HasStarted() const { return started_; }

    // Menus that must work while the game is paused set this: their start hook and frame step run
    // in paused frames too (with a frame time of 0).
    bool runsWhilePaused = false;

protected:
    // Hooks a behaviour leaves empty, declared in its constructor: the frame loop then never visits
    // it for them. The sky holds thousands of items whose behaviours only wait for a trigger; a
    // frame that walked them all would pay for every one of them, near or not.
    enum SkippedHook : unsigned { kNoPhysicsStep = 1, kNoFrameStep = 2, kNoLateFrameStep = 4 };
    void SkipHooks(unsigned hooks) { skipped_ |= hooks; }

private:
    friend class Scene;
    friend class SceneObject;
    bool created_ = false;
    bool started_ = false;
    unsigned skipped_ = 0;
};

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    std::string name;
    std::string tag;
    // Draw layer: a camera draws the objects whose layer bit is in its mask.
    int layer = 0;

    Scene& GetScene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsMarkedForDestroy() const { return destroyed_; }

    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto comp = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *comp;
        Attach(std::move(comp));
        return ref;
    }
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object first, then its descendants in hierarchy order.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (auto* t = Get<T>()) return t;
        for (Transform* child : transform_.Children()) {
            if (!includeInactive && !child->Object().ActiveInHierarchy()) continue;
            if (auto* t = child->Object().GetInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Descendant (any depth) by name, searching breadth first; nullptr if none.
    SceneObject* FindChild(const std::string& childName) const;

private:
    friend class Scene;
    friend class Transform;
    friend class PoseInterpolator;
    void Attach(std::unique_ptr<Component> comp);
    void RefreshActive(bool parentActive);
    void NotifyTransformChanged();
    void NotifyPoseChanged();

    Scene& scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    // Being freed by the end of this frame (marked before its destruction began).
    bool freeing_ = false;
};

}  // namespace eng

namespace eng {

class Canvas;
class Renderable;
class ParticleSystem;
class MusicPlayer;
class SceneDirector;
class PressArea;
class IdleAnimationSet;
class RenderIndex;
class PoseInterpolator;
class PadFocus;

// Owns the objects of one scene and runs its frames. One frame, in this order:
//   collect input; physics steps (each: every behaviour's physics step, the physics world's step,
//   then the trigger entries gathered during it); start hooks; frame steps; timed routines;
//   late frame steps; destruction of what was marked. Drawing is the front end's, after the frame.
class Scene {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;    // seconds of one physics step
    static constexpr double kMaxFrameTime = 1.0 / 3.0;  // a long stall runs at most 20 steps

    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // --- building -------------------------------------------------------------------------
    SceneObject& Create(const std::string& name, SceneObject* parent = nullptr);
    // A copy of `original` and its children at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, Vec3 position, float rotationDeg = 0);
    // Ends building: runs the created hooks of every active behaviour, in creation order.
    void Begin();
    bool HasBegun() const { return begun_; }

    // --- finding --------------------------------------------------------------------------
    SceneObject* Find(const std::string& name) const;                        // shown objects only
    SceneObject* FindAnyByName(const std::string& name) const;               // hidden ones too
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;  // shown objects only
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    // Marks an object (and its children) to be destroyed at the end of the frame.
    void Destroy(SceneObject& object);

    // --- one frame ------------------------------------------------------------------------
    void RunFrame(double frameSeconds, const InputState& input);
    void SendAppPaused(bool paused);
    void SendAppFocus(bool focused);

    // A paused scene's frames read input and serve the canvases, and run only the behaviours that
    // run while paused: game time, physics, routines and every other hook stand still, so that
    // resuming continues exactly where the pause began. Its looping sounds (the rocket packs) fall
    // silent; what switched them on switches them again once it runs.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    const InputState& Input() const { return input_; }
    double Time() const { return time_; }
    // The frame's duration in a frame step; the fixed step inside a physics step.
    float DeltaTime() const { return static_cast<float>(deltaTime_); }
    std::int64_t FrameCount() const { return frame_; }
    // Physics steps run since the scene began; inside a physics step, that step counts already.
    std::int64_t StepCount() const { return steps_; }
    // Physics steps the last frame ran (0 in a paused frame): a replay checks that it runs the same.
    int LastFrameSteps() const { return lastFrameSteps_; }

    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    void SetScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }
    int TargetFrameRate() const { return targetFrameRate_; }
    // The scene's name ("Loading", "Game") and the director that runs it, if any (scenes built
    // alone in tests have none).
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    SceneDirector* Director() const { return director_; }
    void SetDirector(SceneDirector* director) { director_ = director; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    PhysicsWorld& Physics() { return *physics_; }
    RoutineScheduler& Routines() { return routines_; }

    // --- registries kept by the engine's own components ----------------------------------
    std::vector<Camera*>& Cameras() { return cameras_; }
    std::vector<Canvas*>& Canvases() { return canvases_; }
    std::vector<Renderable*>& Renderables() { return renderables_; }
    // The particle systems among them, which the frame loop advances.
    std::vector<ParticleSystem*>& ParticleSystems() { return particleSystems_; }
    std::vector<PressArea*>& PressAreas() { return pressAreas_; }
    // The idle animations, run only near what looks at them or touches them.
    IdleAnimationSet& IdleAnimations() { return *idle_; }
    // Where the renderables are, for culling.
    RenderIndex& Renderers() { return *renderIndex_; }
    // True while the scene is being torn down: registries need not keep themselves in order.
    bool TearingDown() const { return tearingDown_; }
    // Takes `item` out of one of the scene's registries above. While the scene frees many objects at
    // once (a field of thousands) it sweeps these registries itself afterwards, one pass each, instead
    // of one search and one shift per object; then this does nothing.
    template <class T, class U>
    void Unlist(std::vector<T*>& registry, const U* item) {
        if (!sweeping_) EraseRecent(registry, item);
    }

    // Drawing between physics steps (the window turns it on; see render/Interpolation.h).
    void SetInterpolation(bool on);
    PoseInterpolator* Interpolator() { return interp_.get(); }
    // The physics clock: the time of the last fixed step, and the time the display shows, one step
    // behind what has been simulated so that it always lies between two known states.
    double StepTime() const { return static_cast<double>(steps_) * kFixedStep; }
    double DisplayTime() const { return StepTime() - kFixedStep + accumulator_; }
    // Cameras that are on, lowest depth first.
    std::vector<Camera*> ActiveCameras() const;

    // Sends the UI notifications of a click on `object` (down, up, click) as a real click would,
    // pressing its button if it has a usable one. False if the object cannot be clicked now.
    bool ClickUi(SceneObject& object);
    // The UI element a press at this screen point would reach, on the shown canvases; nullptr when
    // the press would go to the world.
    SceneObject* UiAt(Vec2 screenPoint);
    // The same, carried out in the input step of the next frame.
    void QueueClick(SceneObject& object) { queuedClicks_.push_back(&object); }
    // One press on a UI element from elsewhere than a pointer (the gamepad's A on the focused
    // element): its down; then its up, with the click if `click` and the element can take one; or
    // its exit, when the press leaves it instead.
    void SendUiDown(SceneObject& object);
    void SendUiUp(SceneObject& object, bool click);
    void SendUiExit(SceneObject& object);
    // True while the press on a shape in the world is the gamepad's A (see PressArea::takesPad).
    bool PadHoldsWorldPress() const { return pressedObject_ && pressedBy_.pad; }
    // The gamepad's walk over the screens (platform/ui/PadFocus.h).
    PadFocus& Focus() { return *padFocus_; }
    const PadFocus& Focus() const { return *padFocus_; }

private:
    friend class SceneObject;
    // More objects than this freed in one frame are swept out of the lists in one pass each.
    static constexpr std::size_t kFewDestroyed = 64;
    void Register(Component& c);
    void Unregister(Component& c);
    void RunCreated(SceneObject& object);
    // Who pressed: the pointer, one finger by its touch id, or the gamepad's A.
    struct Presser {
        bool touch = false;
        int id = 0;
        bool pad = false;
        bool operator==(const Presser&) const = default;
    };
    // Each presser's press on a UI element, until it ends or leaves the element: every press hears
    // its own up, click and exit, however many fingers are down.
    struct UiPress {
        Presser by;
        SceneObject* object;
    };
    void DispatchPointer();
    // One presser's press, as it goes down (tested where it went down, whatever moved after it in
    // the same frame), moves and ends.
    void BeginPress(Presser by, Vec2 screen);
    void MovePress(Presser by, Vec2 screen);
    void EndPress(Presser by, Vec2 screen);
    std::vector<UiPress>::iterator UiPressOf(Presser by);
    // The object in the world a press at this screen point takes, through the cameras that are on,
    // topmost first; nullptr when none.
    SceneObject* WorldPressAt(Vec2 screen);
    // The gamepad's A on the world: a press on the shown object whose press shape takes the pad,
    // if a camera that is on shows it.
    void BeginPadPress();
    SceneObject* PadTarget();
    void EndPressesOnHiddenUi();
    void RunPausedFrame();
    void DispatchTriggers();
    void DestroyMarked();
    void SweepRegistries();
    void AnimateNearCameras();
    void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out);
    SceneObject& CopyTree(const SceneObject& src, SceneObject* parent, Vec3 position, float rotationDeg);
    static Behaviour* AsBehaviour(Component& c) { return c.isBehaviour_ ? static_cast<Behaviour*>(&c) : nullptr; }

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    // The behaviours each hook visits, in registration order, and those not started yet.
    std::vector<Behaviour*> physicsSteps_, frameSteps_, lateSteps_, notStarted_;
    std::vector<Camera*> cameras_;
    std::vector<Canvas*> canvases_;
    std::vector<Renderable*> renderables_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<PressArea*> pressAreas_;
    std::vector<SceneObject*> toDestroy_;
    std::vector<SceneObject*> queuedClicks_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<IdleAnimationSet> idle_;
    std::unique_ptr<RenderIndex> renderIndex_;
    std::unique_ptr<PoseInterpolator> interp_;
    std::unique_ptr<PadFocus> padFocus_;
    std::int64_t steps_ = 0;
    bool tearingDown_ = false;
    bool sweeping_ = false;
    RoutineScheduler routines_;
    InputState input_;
    double time_ = 0;
    double deltaTime_ = kFixedStep;
    double accumulator_ = 0;
    std::int64_t frame_ = 0;
    int lastFrameSteps_ = 0;
    int screenW_ = 640, screenH_ = 1136;
    int targetFrameRate_ = -1;
    std::string name_;
    SceneDirector* director_ = nullptr;
    bool begun_ = false;
    bool paused_ = false;
    int instantiating_ = 0;
    std::vector<SceneObject*> pendingCreated_;
    std::vector<UiPress> uiPresses_;
    // The one press on a shape in the world (the mouse on the band), for its release.
    SceneObject* pressedObject_ = nullptr;
    Presser pressedBy_;
};

}  // namespace eng
