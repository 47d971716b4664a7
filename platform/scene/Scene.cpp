/*
 * Keeps a tree of objects with their poses and components, and steps it frame by frame. A pose
 * write is bracketed by BeforeChange and a notification that walks the object's components and
 * then its children. Behaviours pass through stages: attached and registered, created once the
 * scene has begun and the object is shown, then started within a frame; the step hooks wait for
 * that last stage. A running frame goes through input, fixed physics steps with their triggers,
 * starts, frame steps, routines and late steps. Destroy only marks a subtree, and DestroyMarked
 * frees it near the end of the frame, so objects outlive the hooks that doom them.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/input/PressArea.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Interpolation.h"
#include "platform/render/Render.h"
#include "platform/render/RenderIndex.h"
#include "platform/scene/IdleAnimation.h"
#include "platform/services/GameServices.h"
#include "platform/ui/PadFocus.h"
#include "platform/ui/UI.h"

namespace eng {

// ------------------------------------------------------------------------------------------------
// Transform

void Transform::BeforeChange() {
    // Has to run before the pose is written, while the transform still holds its old values. With
    // interpolation off there is no interpolator, and this does nothing.
    if (PoseInterpolator* ip = owner_.GetScene().Interpolator()) ip->Before(*this);
}

void Transform::SetLocalPosition(Vec3 p) {
    BeforeChange();
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(float degrees) {
    BeforeChange();
    localRotation_ = degrees;
    Changed();
}
void Transform::SetLocalScale(Vec3 s) {
    BeforeChange();
    localScale_ = s;
    Changed();
}

// Scales, rotates and moves the point, then hands it to the parent to do the same. With position
// (5, 0), rotation 90 and scale 2, local (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec2 s{localScale_.x * local.x, localScale_.y * local.y};
    float r = localRotation_ * kDegToRad;
    float c = std::cos(r), sn = std::sin(r);
    Vec2 p{localPosition_.x + c * s.x - sn * s.y, localPosition_.y + sn * s.x + c * s.y};
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in the opposite order: the ancestors first, then this transform's
// position, rotation and scale. In the example there, (5, 2) becomes (0, 2), then (2, 0), then (1,
// 0).
Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = p - localPosition_.xy();
    float r = -localRotation_ * kDegToRad;
    float c = std::cos(r), sn = std::sin(r);
    Vec2 q{c * p.x - sn * p.y, sn * p.x + c * p.y};
    // An axis scaled to zero has lost its coordinate, so it yields 0 instead of a division by
    // zero.
    return {localScale_.x != 0 ? q.x / localScale_.x : 0, localScale_.y != 0 ? q.y / localScale_.y : 0};
}

// Only x and y go through the parents' rotation and scale. The z values are simply added up the
// chain.
Vec3 Transform::Position() const {
    if (!parent_) return localPosition_;
    Vec2 p = parent_->TransformPoint(localPosition_.xy());
    return {p.x, p.y, parent_->Position().z + localPosition_.z};
}

void Transform::SetPosition(Vec3 p) {
    BeforeChange();
    if (!parent_) {
        localPosition_ = p;
    } else {
        Vec2 local = parent_->InverseTransformPoint(p.xy());
        localPosition_ = {local.x, local.y, p.z - parent_->Position().z};
    }
    Changed();
}

// Angles add up along the parents and scale plays no part: 300 under a parent at 90 sums to 390
// before it is normalised.
float Transform::Rotation() const {
    float r = localRotation_;
    for (Transform* t = parent_; t; t = t->parent_) r += t->localRotation_;
    return NormalizeAngle360(r);
}

void Transform::SetRotation(float degrees) {
    BeforeChange();
    float parentRot = 0;
    for (Transform* t = parent_; t; t = t->parent_) parentRot += t->localRotation_;
    // The difference is stored as it is, without normalising: asking for 30 under a parent at 90
    // stores -60.
    localRotation_ = degrees - parentRot;
    Changed();
}

Vec2 Transform::LossyScale() const {
    Vec2 s{localScale_.x, localScale_.y};
    for (Transform* t = parent_; t; t = t->parent_) s = {s.x * t->localScale_.x, s.y * t->localScale_.y};
    return s;
}

// Local values are kept, so the world pose changes with the new parent. The new parent must not be
// this transform or one below it, because the walks up and down the tree rely on there being no
// loop.
void Transform::SetParent(Transform* parent) {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // An object without a parent counts as having an active one, so a root's own flag alone
    // decides whether it is shown.
    owner_.RefreshActive(parent_ ? parent_->owner_.ActiveInHierarchy() : true);
    Changed();
}

// Looks at direct children only, hidden ones included, and returns the first match or null.
// SceneObject::FindChild searches deeper.
Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children_)
        if (c->owner_.name == childName) return c;
    return nullptr;
}

// Takes a world pose from the physics and stores it as local values, leaving z and scale alone. It
// ends in NotifyPoseChanged and not in Changed, so components hear OnPoseChanged without
// OnTransformChanged.
void Transform::SetFromPhysics(Vec2 worldPos, float worldRotationDeg) {
    BeforeChange();
    if (!parent_) {
        localPosition_.x = worldPos.x;
        localPosition_.y = worldPos.y;
        localRotation_ = worldRotationDeg;
    } else {
        Vec2 local = parent_->InverseTransformPoint(worldPos);
        localPosition_.x = local.x;
        localPosition_.y = local.y;
        float parentRot = 0;
        for (Transform* t = parent_; t; t = t->parent_) parentRot += t->localRotation_;
        localRotation_ = worldRotationDeg - parentRot;
    }
    // Children carry no bodies of their own in this game; nothing to push back. What is drawn from
    // the pose hears of it.
    owner_.NotifyPoseChanged();
}

void Transform::Changed() { owner_.NotifyTransformChanged(); }

// ------------------------------------------------------------------------------------------------
// Component, Behaviour

Transform& Component::GetTransform() const { return object_->transform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }

// By now the routine has already run up to its first wait. Setting the owner is what lets
// DropOwnedBy end it when this object is destroyed; a Routine without a state is ignored.
void Behaviour::StartRoutine(Routine routine) {
    if (RoutineState* s = routine.State()) s->owner = &Object();
}

// ------------------------------------------------------------------------------------------------
// SceneObject

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(scene), transform_(*this) {}
SceneObject::~SceneObject() = default;

void SceneObject::Attach(std::unique_ptr<Component> comp) {
    // The back pointer comes first, since Register and OnAttached may already ask the component
    // for its object or scene.
    comp->object_ = this;
    Component& ref = *comp;
    components_.push_back(std::move(comp));
    scene_.Register(ref);
    ref.OnAttached();
    if (auto* b = Scene::AsBehaviour(ref)) {
        // A behaviour that fails this test is created later: by Begin if the scene has not begun,
        // or by RefreshActive when its object is first shown.
        if (scene_.HasBegun() && activeInHierarchy_ && !b->created_) {
            if (scene_.instantiating_ > 0) {
                // Created after the whole copy is built.
            } else {
                // The flag is set before the call, so that a Created which shows or hides its own
                // object does not get called a second time through RunCreated.
                b->created_ = true;
                b->Created();
            }
        }
    }
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.Parent();
    RefreshActive(p ? p->Object().ActiveInHierarchy() : true);
}

// An object is active when its own flag and its parent's state both are, so a child hidden by its
// own flag stays hidden when the parent is shown. Components hear of it only on a real change, and
// before the children are refreshed.
void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        for (auto& c : components_) c->OnActiveChanged(now);
        // Children still carry their old inactive state here, so RunCreated passes them over; each
        // gets its turn in the recursion below.
        if (now && scene_.HasBegun() && scene_.instantiating_ == 0) scene_.RunCreated(*this);
    }
    for (Transform* child : transform_.Children()) child->Object().RefreshActive(now);
}

// Children are told as well, because their world pose is derived from this one even though their
// local values stay the same.
void SceneObject::NotifyTransformChanged() {
    for (auto& c : components_) {
        c->OnTransformChanged();
        c->OnPoseChanged();
    }
    for (Transform* child : transform_.Children()) child->Object().NotifyTransformChanged();
}

void SceneObject::NotifyPoseChanged() {
    for (auto& c : components_) c->OnPoseChanged();
    for (Transform* child : transform_.Children()) child->Object().NotifyPoseChanged();
}

// Searches breadth first, so a match nearer to this object wins over a deeper one. The object
// itself is not considered, hidden ones are, and null means no match.
SceneObject* SceneObject::FindChild(const std::string& childName) const {
    std::deque<const Transform*> queue(transform_.Children().begin(), transform_.Children().end());
    while (!queue.empty()) {
        const Transform* t = queue.front();
        queue.pop_front();
        if (t->Object().name == childName) return &t->Object();
        for (Transform* c : t->Children()) queue.push_back(c);
    }
    return nullptr;
}

// ------------------------------------------------------------------------------------------------
// Scene

Scene::Scene()
    : physics_(std::make_unique<PhysicsWorld>()),
      idle_(std::make_unique<IdleAnimationSet>()),
      renderIndex_(std::make_unique<RenderIndex>()),
      padFocus_(std::make_unique<PadFocus>()) {
    // Installed this early so that routines can be started while the scene is still being built;
    // starting one with no current scheduler aborts.
    RoutineScheduler::SetCurrent(&routines_);
    // Triggers moved by an idle animation are brought up to date before the physics looks at them.
    physics_->SetBeforeTriggerLookup([this](Vec2 min, Vec2 max) { idle_->CatchUpIn(min, max); });
}

Scene::~Scene() {
    // Components that hold physics resources free them before the world goes. Registries are
    // dropped whole afterwards rather than kept in order one removal at a time, so that closing a
    // scene of thousands of objects costs as many steps as it has objects.
    tearingDown_ = true;
    // Every component hears OnDestroyed before the first object is freed, so a handler can still
    // reach other objects.
    for (auto& o : objects_)
        for (auto& c : o->components_) c->OnDestroyed();
    objects_.clear();
    // Another scene may have installed its scheduler on this thread since; that one is left in
    // place.
    if (RoutineScheduler::Current() == &routines_) RoutineScheduler::SetCurrent(nullptr);
}

SceneObject& Scene::Create(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject& o = *objects_.back();
    if (parent) o.transform().SetParent(&parent->transform());
    return o;
}

// behaviours_ and notStarted_ take every behaviour, while a step list takes only those that have
// not opted out of its hook, so a frame spends no calls on empty hooks. A list added here also
// needs removal in Unregister and SweepRegistries, or it would keep pointers to freed behaviours.
void Scene::Register(Component& c) {
    auto* b = AsBehaviour(c);
    if (!b) return;
    behaviours_.push_back(b);
    if (!(b->skipped_ & Behaviour::kNoPhysicsStep)) physicsSteps_.push_back(b);
    if (!(b->skipped_ & Behaviour::kNoFrameStep)) frameSteps_.push_back(b);
    if (!(b->skipped_ & Behaviour::kNoLateFrameStep)) lateSteps_.push_back(b);
    notStarted_.push_back(b);
}

void Scene::Unregister(Component& c) {
    auto* b = AsBehaviour(c);
    if (!b) return;
    for (auto* list : {&behaviours_, &physicsSteps_, &frameSteps_, &lateSteps_, &notStarted_}) EraseRecent(*list, b);
}

// Creates an object's behaviours before those of its children. A hidden branch is skipped whole
// and caught up by RefreshActive once it is shown.
void Scene::RunCreated(SceneObject& object) {
    if (!object.ActiveInHierarchy()) return;
    for (auto& c : object.components_) {
        auto* b = AsBehaviour(*c);
        if (b && !b->created_) {
            b->created_ = true;
            b->Created();
        }
    }
    for (Transform* child : object.transform().Children()) RunCreated(child->Object());
}

// Copies `src` and its children under `parent`, keeping local values; a root (no parent) goes to
// `position` and `rotationDeg`.
SceneObject& Scene::CopyTree(const SceneObject& src, SceneObject* parent, Vec3 position, float rotationDeg) {
    SceneObject& dst = Create(src.name, parent);
    dst.tag = src.tag;
    dst.layer = src.layer;
    // The flags are written directly, with no notification, as the copy has no components yet that
    // could hear one.
    dst.activeSelf_ = src.activeSelf_;
    dst.activeInHierarchy_ = src.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    // The root is placed before its components are attached, so that bodies and shapes are
    // made where the copy goes (not made at the template's place and then moved).
    dst.transform_.localPosition_ = parent ? src.transform_.localPosition_ : position;
    dst.transform_.localRotation_ = parent ? src.transform_.localRotation_ : rotationDeg;
    dst.transform_.localScale_ = src.transform_.localScale_;
    dst.components_.reserve(src.components_.size());
    for (auto& c : src.components_) {
        if (auto clone = c->Clone()) {
            dst.Attach(std::move(clone));
        } else {
            Log::Write("component of '" + src.name + "' cannot be copied; left out");
        }
    }
    // The position and rotation are merely passed along: a child has a parent, so it uses its own
    // local values.
    for (Transform* child : src.transform_.Children()) CopyTree(child->Object(), &dst, position, rotationDeg);
    return dst;
}

SceneObject& Scene::Instantiate(const SceneObject& original, Vec3 position, float rotationDeg) {
    // While this is above zero, Attach and RefreshActive hold Created back, so that the hook finds
    // the whole copy, children included. RunCreated below makes up for it.
    ++instantiating_;
    SceneObject& root = CopyTree(original, nullptr, position, rotationDeg);
    // A copy is shown even when its template is hidden: templates are kept hidden, so that they
    // never run or draw themselves, and every copy made from one is meant to play.
    root.activeSelf_ = true;
    // Cleared so that RefreshActive sees a change even when the template was shown. The root's
    // components then hear OnActiveChanged(true), and the same walk switches on the children
    // copied from a hidden template.
    root.activeInHierarchy_ = false;
    root.RefreshActive(true);
    --instantiating_;
    if (begun_) RunCreated(root);
    return root;
}

// The flag goes first, so that components attached by a Created hook are created at once by
// Attach. Objects made meanwhile are appended and reached by the index loop, where created_
// prevents a second call.
void Scene::Begin() {
    begun_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (!o.ActiveInHierarchy()) continue;
        for (auto& c : o.components_) {
            auto* b = AsBehaviour(*c);
            if (b && !b->created_) {
                b->created_ = true;
                b->Created();
            }
        }
    }
}

SceneObject* Scene::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name && o->ActiveInHierarchy() && !o->destroyed_) return o.get();
    return nullptr;
}

// Unlike Find, this also returns hidden objects, such as templates. Objects marked for destruction
// are left out by both.
SceneObject* Scene::FindAnyByName(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name && !o->destroyed_) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->tag == tag && o->ActiveInHierarchy() && !o->destroyed_) out.push_back(o.get());
    return out;
}

// Marks the object and everything below it. The memory stays valid until DestroyMarked, while the
// searches by name and tag and the step hooks pass over marked objects from now on. Destroying a
// marked object again does nothing.
void Scene::Destroy(SceneObject& object) {
    if (object.destroyed_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree) {
        o->destroyed_ = true;
        toDestroy_.push_back(o);
    }
}

void Scene::CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().Children()) CollectSubtree(c->Object(), out);
}

void Scene::DestroyMarked() {
    if (toDestroy_.empty()) return;
    // Swapped out first, so that a Destroy called from an OnDestroyed hook goes into a fresh list
    // for the next call instead of changing the one being walked.
    std::vector<SceneObject*> doomed;
    doomed.swap(toDestroy_);
    // What is destroyed during play is a few recent objects (value labels): each is taken from the
    // back of the lists. A whole field at once is swept out of every list in one pass instead, so
    // that freeing n objects costs n steps rather than n searches of n.
    const bool many = doomed.size() > kFewDestroyed;
    // The whole batch is flagged before the first hook runs; the sweeps and the detaching below
    // use the flag to tell doomed objects from surviving ones.
    for (SceneObject* o : doomed) o->freeing_ = true;
    sweeping_ = many;
    for (SceneObject* o : doomed) {
        routines_.DropOwnedBy(o);
        for (auto& c : o->components_) {
            c->OnDestroyed();
            if (!many) Unregister(*c);
        }
        // Whatever else remembers the object lets go of it here. A press left behind would have
        // the next DispatchPointer use a freed object.
        if (interp_) interp_->Forget(*o);
        if (pressedObject_ == o) pressedObject_ = nullptr;
        padFocus_->Forget(*o);
        std::erase_if(uiPresses_, [o](const UiPress& p) { return p.object == o; });
    }
    sweeping_ = false;
    if (many) SweepRegistries();
    // Detach roots from surviving parents, then free.
    for (SceneObject* o : doomed) {
        Transform* p = o->transform().Parent();
        // Only a surviving parent needs its child list mended; a doomed parent's list is freed
        // along with it.
        if (p && !p->Object().freeing_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &o->transform()), sib.end());
        }
    }
    if (!many) {
        for (SceneObject* o : doomed) {
            for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
                if (it->get() == o) {
                    // A reverse iterator's base lies one element further on. In A, B, C with B
                    // found, it.base() is C and std::next(it).base() is B, the one to erase.
                    objects_.erase(std::next(it).base());
                    break;
                }
            }
        }
    } else {
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->freeing_; });
    }
}

// Must run before the objects are freed, because the test reaches the flag through each
// component's object.
void Scene::SweepRegistries() {
    auto gone = [](const auto* c) { return c->Object().freeing_; };
    for (auto* list : {&behaviours_, &physicsSteps_, &frameSteps_, &lateSteps_, &notStarted_})
        std::erase_if(*list, gone);
    std::erase_if(cameras_, gone);
    std::erase_if(canvases_, gone);
    std::erase_if(renderables_, gone);
    std::erase_if(particleSystems_, gone);
    std::erase_if(pressAreas_, gone);
}

std::vector<Camera*> Scene::ActiveCameras() const {
    std::vector<Camera*> on;
    for (Camera* c : cameras_)
        if (c->IsOn()) on.push_back(c);
    // Lowest depth first, with equal depths in registration order. WorldPressAt walks the result
    // backwards, so the camera with the highest depth is asked first.
    std::stable_sort(on.begin(), on.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return on;
}

void Scene::SendAppPaused(bool paused) {
    // This call can come outside RunFrame, so the scheduler is installed here too for routines
    // started by the hooks.
    RoutineScheduler::SetCurrent(&routines_);
    // Walked by index because a hook may add behaviours, and a growing vector would invalidate
    // iterators.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->Object().ActiveInHierarchy() && !b->Object().destroyed_) b->AppPaused(paused);
    }
}

void Scene::SendAppFocus(bool focused) {
    RoutineScheduler::SetCurrent(&routines_);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->Object().ActiveInHierarchy() && !b->Object().destroyed_) b->AppFocus(focused);
    }
}

// The frame number moves on but game time stands still, and ResumeDue is not called, so timed
// routines wait out the pause. Only behaviours marked runsWhilePaused are started and stepped, all
// starts coming before the first step.
void Scene::RunPausedFrame() {
    deltaTime_ = 0;
    routines_.SetClock(time_, frame_);
    DispatchPointer();
    auto shown = [](Behaviour* b) { return b->Object().ActiveInHierarchy() && !b->Object().destroyed_; };
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->runsWhilePaused && !b->started_ && b->created_ && shown(b)) {
            // The behaviour remains in notStarted_ for now; this flag keeps RunFrame from starting
            // it again.
            b->started_ = true;
            b->Started();
        }
    }
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->runsWhilePaused && b->started_ && shown(b)) b->FrameStep();
    }
    DestroyMarked();
}

// Pausing switches the effect loops off; resuming only clears the flag and leaves them off.
void Scene::SetPaused(bool paused) {
    paused_ = paused;
    if (paused)
        for (auto& o : objects_)
            if (auto* loop = o->Get<EffectLoop>()) loop->SetOn(false);
}

void Scene::RunFrame(double frameSeconds, const InputState& input) {
    RoutineScheduler::SetCurrent(&routines_);
    ++frame_;
    Log::SetFrame(frame_);
    input_ = input;
    lastFrameSteps_ = 0;
    if (paused_) {
        RunPausedFrame();
        return;
    }
    // A long stall counts as at most kMaxFrameTime, so the game slows down instead of catching up
    // with a burst of physics steps. A negative duration counts as zero.
    double dt = std::clamp(frameSeconds, 0.0, kMaxFrameTime);
    time_ += dt;
    routines_.SetClock(time_, frame_);

    auto runnable = [](Behaviour* b) {
        return b->started_ && b->Object().ActiveInHierarchy() && !b->Object().IsMarkedForDestroy();
    };

    // Completions of the game services' calls made in earlier frames.
    GameServices::Client().Pump();

    // Input: presses on shapes and on canvas rectangles.
    DispatchPointer();

    // Physics steps at the fixed rate.
    accumulator_ += dt;
    // The physics hooks see the fixed step as their frame time; the real one is put back after the
    // loop.
    deltaTime_ = kFixedStep;
    int stepsThisFrame = 0;
    // Runs as many whole steps as fit and keeps the rest for later frames. If the step were 0.02,
    // a frame of 0.05 would run two and carry 0.01 over. The small slack keeps rounding from
    // delaying a step that is due; it can leave a tiny negative rest, which is zeroed after the
    // loop.
    while (accumulator_ + 1e-9 >= kFixedStep) {
        accumulator_ -= kFixedStep;
        ++steps_;
        ++stepsThisFrame;
        // Behaviours added by a hook land at the end of the list, where runnable rejects them
        // because they have not started.
        for (std::size_t i = 0; i < physicsSteps_.size(); ++i)
            if (runnable(physicsSteps_[i])) physicsSteps_[i]->PhysicsStep();
        physics_->Step(static_cast<float>(kFixedStep));
        DispatchTriggers();
    }
    if (accumulator_ < 0) accumulator_ = 0;
    deltaTime_ = dt;
    lastFrameSteps_ = stepsThisFrame;

    // Start hooks of everything shown and not yet started (objects made this frame included).
    bool anyStarted = false;
    for (std::size_t i = 0; i < notStarted_.size(); ++i) {
        Behaviour* b = notStarted_[i];
        // Behaviours that are still hidden stay in the list and are tried again in each later
        // running frame.
        if (!b->started_ && b->created_ && b->Object().ActiveInHierarchy() && !b->Object().destroyed_) {
            b->started_ = true;
            anyStarted = true;
            b->Started();
        }
    }
    // Removal waits until the loop is over, since erasing inside it would shift the entries under
    // the index.
    if (anyStarted) std::erase_if(notStarted_, [](Behaviour* b) { return b->started_; });
    // From here on the idle poses are this frame's.
    idle_->SetPoseTime(time_);
    for (std::size_t i = 0; i < frameSteps_.size(); ++i)
        if (runnable(frameSteps_[i])) frameSteps_[i]->FrameStep();
    for (ParticleSystem* ps : particleSystems_)
        if (ps->Object().ActiveInHierarchy()) ps->Simulate(DeltaTime());

    // Comes after the frame steps and before the late ones, so late steps see what routines
    // changed. A wait begun in this frame cannot end in it, however short.
    routines_.ResumeDue(time_, frame_);

    for (std::size_t i = 0; i < lateSteps_.size(); ++i)
        if (runnable(lateSteps_[i])) lateSteps_[i]->LateFrameStep();

    DestroyMarked();
    AnimateNearCameras();
    if (interp_) interp_->EndFrame(stepsThisFrame, StepTime());
}

void Scene::SetInterpolation(bool on) {
    // Switching on twice keeps the interpolator and what it has recorded; switching off discards
    // both.
    if (on && !interp_) interp_ = std::make_unique<PoseInterpolator>();
    if (!on) interp_.reset();
}

// Brings idle animations up to date only around what the cameras show. A camera at (10, 0) with a
// view of 16 by 9 covers (2, -4.5) to (18, 4.5), with nearMargin passed along. It runs after the
// late steps, so camera moves made there count.
void Scene::AnimateNearCameras() {
    for (Camera* c : cameras_) {
        if (!c->IsOn()) continue;
        Vec2 centre = c->GetTransform().Position().xy();
        Vec2 half = c->ViewSize() * 0.5f;
        idle_->CatchUpIn(centre - half, centre + half, idle_->nearMargin);
    }
}

// Each side of a pair hears about the other's collider.
void Scene::DispatchTriggers() {
    for (auto& pair : physics_->TakeTriggerEntries()) {
        SceneObject& a = pair.a->Object();
        SceneObject& b = pair.b->Object();
        auto deliver = [&](SceneObject& to, Collider& other) {
            // Hidden (or just-hidden) objects report nothing and receive nothing.
            if (!to.ActiveInHierarchy() || to.destroyed_ || !other.Object().ActiveInHierarchy()) return;
            for (std::size_t i = 0; i < to.components_.size(); ++i)
                if (auto* beh = AsBehaviour(*to.components_[i]); beh && beh->started_) beh->TriggerEntered(other);
        };
        // The first handler can affect the second delivery: if it hides either object, b hears
        // nothing. If it merely destroys a, b is still told, as a stays active and in memory until
        // DestroyMarked.
        deliver(a, *pair.b);
        deliver(b, *pair.a);
    }
}

}  // namespace eng
