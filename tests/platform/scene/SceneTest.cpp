// Scenes: the order of one frame, hooks of shown and hidden objects, copies of templates, finding,
// transforms through parents, and the fixed physics rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

namespace {

using eng::Scene;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;

// The length of most frames in these tests. It equals the fixed step, so one RunFrame(kFrame) runs
// one physics step and a started behaviour logs one PhysicsStep line per frame.
constexpr double kFrame = Scene::kFixedStep;

// Writes "name.Hook" for every hook into a shared list.
class Recorder : public eng::Behaviour {
public:
    // The log is borrowed, not owned, and must outlive the recorder. A copy made from a template
    // writes to the same list under the same name until SetName changes it.
    Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    ENG_CLONEABLE(Recorder)

    int setting = 0;               // copied with the object
    int childrenWhenCreated = -1;  // how much of the copy existed when Created ran
    float physicsDelta = 0, frameDelta = 0;
    // Has to be set before the first frame runs, because FrameStep looks at it only when the frame
    // count is 1.
    bool startRoutineInFirstFrame = false;

    void Created() override {
        childrenWhenCreated = static_cast<int>(Object().transform().Children().size());
        Note("Created");
    }
    void Started() override { Note("Started"); }
    void PhysicsStep() override {
        // DeltaTime depends on the phase that asks: the fixed step here, the whole frame's time in
        // FrameStep. Each value is stored apart so that a test can compare the two after a long
        // frame.
        physicsDelta = GetScene().DeltaTime();
        Note("PhysicsStep");
    }
    void FrameStep() override {
        frameDelta = GetScene().DeltaTime();
        Note("FrameStep");
        // The routine begun here in frame 1 reaches its wait at once and wakes in frame 2, so its
        // line shows where routines fall between the frame steps and the late frame steps.
        if (startRoutineInFirstFrame && GetScene().FrameCount() == 1) StartRoutine(Wake());
    }
    void LateFrameStep() override { Note("LateFrameStep"); }

    // Tells a copy's lines from its template's. It only affects hooks that have not run yet, so a
    // copy made after Begin has already logged Created under the old name.
    void SetName(std::string n) { name_ = std::move(n); }

private:
    // Notes nothing before its wait, so the single line it writes belongs to the frame after the
    // one that started it.
    eng::Routine Wake() {
        co_await eng::NextFrame();
        Note("Routine");
    }
    void Note(const std::string& hook) { log_->push_back(name_ + "." + hook); }
    std::vector<std::string>* log_;
    std::string name_;
};

// A component with no copy for templates.
class Plain : public eng::Component {};

// Counts steps without logging them, for tests that run hundreds of frames. Tests set the count
// back to zero themselves between frames.
class PhysicsCounter : public eng::Behaviour {
public:
    int steps = 0;
    void PhysicsStep() override { ++steps; }
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() { eng::Log::SetEcho(false); }
    // Hands over the lines logged since the last call and leaves the log empty, so each
    // expectation covers just the calls made in between. Some tests call it only to throw away
    // lines they do not care about.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // Declared before the scene so that it is destroyed after it: the recorders in the scene hold
    // a pointer to this list.
    std::vector<std::string> log;
    Scene scene;
};

using Lines = std::vector<std::string>;

// Compares x and y only; tests that care about depth check z on its own. The tolerance absorbs the
// rounding of sines and cosines in turned parents.
void ExpectNear(Vec3 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(SceneTest, OneFrameRunsPhysicsStartsFrameStepsRoutinesThenLateSteps) {
    auto& a = scene.Create("a").Add<Recorder>(&log, "a");
    a.startRoutineInFirstFrame = true;
    scene.Begin();
    EXPECT_EQ(Take(), Lines{"a.Created"});

    // The physics phase comes before the start phase within a frame, so a behaviour that starts in
    // this frame gets its first physics step in the next one.
    scene.RunFrame(kFrame, {});
    // Nothing runs for a behaviour before its start hook, its physics step included.
    EXPECT_EQ(Take(), (Lines{"a.Started", "a.FrameStep", "a.LateFrameStep"}));

    // Made between frames, after Begin: created at once, started in the next frame.
    scene.Create("b").Add<Recorder>(&log, "b");
    EXPECT_EQ(Take(), Lines{"b.Created"});
    scene.RunFrame(kFrame, {});
    EXPECT_EQ(Take(), (Lines{"a.PhysicsStep", "b.Started", "a.FrameStep", "b.FrameStep", "a.Routine", "a.LateFrameStep",
                             "b.LateFrameStep"}));

    // A longer frame: all of its physics steps come first, each with the fixed step as its time.
    scene.RunFrame(2.5 * kFrame, {});
    // 2.5 fixed steps hold two whole ones. Each step visits every behaviour before the next step
    // begins, hence a, b, a, b and not a, a, b, b.
    EXPECT_EQ(Take(), (Lines{"a.PhysicsStep", "b.PhysicsStep", "a.PhysicsStep", "b.PhysicsStep", "a.FrameStep",
                             "b.FrameStep", "a.LateFrameStep", "b.LateFrameStep"}));
    EXPECT_FLOAT_EQ(a.physicsDelta, static_cast<float>(kFrame));
    // The frame step is told the full 2.5 steps of time, although only two physics steps ran in
    // that frame.
    EXPECT_FLOAT_EQ(a.frameDelta, static_cast<float>(2.5 * kFrame));
}

TEST_F(SceneTest, HiddenObjectsRunNoHooksAndAreCreatedWhenFirstShown) {
    auto& shown = scene.Create("shown");
    auto& hidden = scene.Create("hidden");
    auto& hiddenParent = scene.Create("hiddenParent");
    auto& child = scene.Create("child", &hiddenParent);
    shown.Add<Recorder>(&log, "shown");
    hidden.Add<Recorder>(&log, "hidden");
    child.Add<Recorder>(&log, "child");
    // Hidden before Begin, so Begin passes over them. The child's own flag stays on; it is hidden
    // only through its parent.
    hidden.SetActive(false);
    hiddenParent.SetActive(false);
    scene.Begin();
    EXPECT_EQ(Take(), Lines{"shown.Created"});
    scene.RunFrame(kFrame, {});
    scene.RunFrame(kFrame, {});
    // rfind with position 0 can match only at the start of the line, so this is a test for the
    // prefix "shown.".
    for (const std::string& line : Take()) EXPECT_EQ(line.rfind("shown.", 0), 0u) << line;

    hidden.SetActive(true);
    hiddenParent.SetActive(true);
    // Created runs inside the SetActive call itself, also for the child that was hidden through
    // its parent. Started still waits for the next frame.
    EXPECT_EQ(Take(), (Lines{"hidden.Created", "child.Created"}));
    scene.RunFrame(kFrame, {});
    EXPECT_EQ(Take(),
              (Lines{"shown.PhysicsStep", "hidden.Started", "child.Started", "shown.FrameStep", "hidden.FrameStep",
                     "child.FrameStep", "shown.LateFrameStep", "hidden.LateFrameStep", "child.LateFrameStep"}));

    // Hidden again and shown again: the hooks stop and resume; made and started only once.
    hiddenParent.SetActive(false);
    scene.RunFrame(kFrame, {});
    EXPECT_EQ(Take(), (Lines{"shown.PhysicsStep", "hidden.PhysicsStep", "shown.FrameStep", "hidden.FrameStep",
                             "shown.LateFrameStep", "hidden.LateFrameStep"}));
    hiddenParent.SetActive(true);
    EXPECT_EQ(Take(), Lines{});
    scene.RunFrame(kFrame, {});
    // Three recorders times PhysicsStep, FrameStep and LateFrameStep make 9. A second Started on
    // being shown again would raise the count.
    EXPECT_EQ(Take().size(), 9u);
}

TEST_F(SceneTest, InstantiateCopiesCloneableComponentsAndChildrenAndPlacesTheCopy) {
    auto& tmpl = scene.Create("Coin");
    tmpl.tag = "coin";
    tmpl.layer = 3;
    tmpl.transform().SetLocalPosition({-50, -50, 0});
    tmpl.transform().SetLocalScale({2, 2, 1});
    auto& rec = tmpl.Add<Recorder>(&log, "copy");
    rec.setting = 7;
    tmpl.Add<Plain>();
    auto& sparkle = scene.Create("Sparkle", &tmpl);
    // Under the template's scale of 2 this offset is 10 units, which puts the template's own
    // sparkle at (-50 + 10, -50) = (-40, -50).
    sparkle.transform().SetLocalPosition({5, 0, 1});
    sparkle.transform().SetLocalRotation(30);
    sparkle.Add<Recorder>(&log, "copyChild");
    auto& hiddenPart = scene.Create("HiddenPart", &tmpl);
    hiddenPart.SetActive(false);
    // Hidden before Begin, so the template's recorders never run a hook and every line logged
    // later in this test comes from the copy.
    tmpl.SetActive(false);  // templates wait hidden
    scene.Begin();
    EXPECT_EQ(Take(), Lines{});

    // Emptied first, so that a line naming "Coin" found below can only have been written during or
    // after Instantiate.
    eng::Log::Clear();
    // The position and rotation given here replace the template's own, while its scale of 2 is
    // kept.
    SceneObject& copy = scene.Instantiate(tmpl, {10, 20, 3}, 90);
    // Shown, and created once the whole copy (children included) exists.
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_TRUE(copy.ActiveInHierarchy());
    EXPECT_FALSE(tmpl.ActiveSelf());
    EXPECT_EQ(Take(), (Lines{"copy.Created", "copyChild.Created"}));
    auto* copyRec = copy.Get<Recorder>();
    ASSERT_NE(copyRec, nullptr);
    EXPECT_NE(copyRec, &rec);
    EXPECT_EQ(copyRec->setting, 7);
    // Both Sparkle and HiddenPart were already attached when the copy's Created ran; a hidden
    // child counts too.
    EXPECT_EQ(copyRec->childrenWhenCreated, 2);
    EXPECT_EQ(copy.Get<Plain>(), nullptr);
    EXPECT_NE(tmpl.Get<Plain>(), nullptr);
    bool reported = false;
    for (const std::string& line : eng::Log::Recent()) reported |= line.find("Coin") != std::string::npos;
    EXPECT_TRUE(reported) << "a component left out of a copy is reported";

    EXPECT_EQ(copy.name, "Coin");
    EXPECT_EQ(copy.tag, "coin");
    EXPECT_EQ(copy.layer, 3);
    ExpectNear(copy.transform().Position(), {10, 20});
    EXPECT_FLOAT_EQ(copy.transform().Position().z, 3);
    EXPECT_FLOAT_EQ(copy.transform().Rotation(), 90);
    EXPECT_EQ(copy.transform().LocalScale(), (Vec3{2, 2, 1}));

    SceneObject* copiedSparkle = copy.FindChild("Sparkle");
    ASSERT_NE(copiedSparkle, nullptr);
    EXPECT_NE(copiedSparkle, &sparkle);
    EXPECT_TRUE(copiedSparkle->ActiveInHierarchy());
    ASSERT_NE(copiedSparkle->Get<Recorder>(), nullptr);
    // (5, 0) scaled by 2 and turned a quarter turn from (10, 20).
    ExpectNear(copiedSparkle->transform().Position(), {10, 30});
    // Depth adds up through the parent: 3 + 1 = 4, with the z scale of 1 leaving the offset as it
    // is.
    EXPECT_FLOAT_EQ(copiedSparkle->transform().Position().z, 4);
    EXPECT_NEAR(copiedSparkle->transform().Rotation(), 120, 1e-3);
    SceneObject* copiedHidden = copy.FindChild("HiddenPart");
    ASSERT_NE(copiedHidden, nullptr);
    // Instantiate switches on only the root of the copy. A child keeps the flag it had in the
    // template.
    EXPECT_FALSE(copiedHidden->ActiveSelf());
    EXPECT_FALSE(copiedHidden->ActiveInHierarchy());
    // The template is untouched.
    ExpectNear(sparkle.transform().Position(), {-40, -50});

    scene.RunFrame(kFrame, {});
    EXPECT_EQ(Take(), (Lines{"copy.Started", "copyChild.Started", "copy.FrameStep", "copyChild.FrameStep",
                             "copy.LateFrameStep", "copyChild.LateFrameStep"}));
    // The template carries the same tag but is hidden, so the search returns the copy alone.
    EXPECT_EQ(scene.FindAllWithTag("coin"), std::vector<SceneObject*>{&copy});
}

TEST_F(SceneTest, CopiesOfAShownTemplateAreCreatedAtBeginOrOnceWhole) {
    auto& tmpl = scene.Create("t");
    tmpl.Add<Recorder>(&log, "t");
    scene.Create("part", &tmpl).Add<Recorder>(&log, "part");
    // Before Begin, Instantiate builds the objects but runs no hook, which leaves time to rename
    // the copies before Created logs their names.
    SceneObject& early = scene.Instantiate(tmpl, {1, 2, 0});
    early.Get<Recorder>()->SetName("early");
    early.FindChild("part")->Get<Recorder>()->SetName("earlyPart");
    EXPECT_EQ(Take(), Lines{});
    scene.Begin();
    // Begin runs Created in the order the objects were made, so the template and its part come
    // before the copy and its part.
    EXPECT_EQ(Take(), (Lines{"t.Created", "part.Created", "early.Created", "earlyPart.Created"}));

    // After Begin, the Created hooks run before Instantiate returns, too early for a SetName by
    // the caller to show in them.
    SceneObject& late = scene.Instantiate(tmpl, {3, 4, 0});
    EXPECT_EQ(Take(), (Lines{"t.Created", "part.Created"}));  // the copies keep the template's names
    EXPECT_EQ(late.Get<Recorder>()->childrenWhenCreated, 1);
    EXPECT_TRUE(tmpl.ActiveInHierarchy());
}

TEST_F(SceneTest, FindSkipsHiddenAndDestroyedObjects) {
    auto& hiddenTwin = scene.Create("twin");
    hiddenTwin.tag = "t";
    hiddenTwin.SetActive(false);
    auto& twin = scene.Create("twin");
    twin.tag = "t";
    auto& hiddenParent = scene.Create("parent");
    auto& child = scene.Create("child", &hiddenParent);
    child.tag = "t";
    hiddenParent.SetActive(false);
    auto& doomed = scene.Create("doomed");
    doomed.tag = "t";
    auto& doomedChild = scene.Create("doomedChild", &doomed);
    auto& last = scene.Create("last");
    last.tag = "t";
    scene.Begin();

    scene.Destroy(doomed);
    // Gone from every search at once, though destroyed only at the end of the frame.
    EXPECT_EQ(scene.Find("twin"), &twin);
    EXPECT_EQ(scene.Find("child"), nullptr);
    // FindAnyByName also returns hidden objects, but like Find it passes over those marked for
    // destruction.
    EXPECT_EQ(scene.FindAnyByName("child"), &child);
    EXPECT_EQ(scene.Find("doomed"), nullptr);
    EXPECT_EQ(scene.FindAnyByName("doomed"), nullptr);
    // Marking an object marks its children as well, without a Destroy call for each.
    EXPECT_TRUE(doomedChild.IsMarkedForDestroy());
    EXPECT_EQ(scene.FindAllWithTag("t"), (std::vector<SceneObject*>{&twin, &last}));
    // All seven objects are still held here. The two marked ones leave at the end of the next
    // frame, which brings the count to 5.
    EXPECT_EQ(scene.Objects().size(), 7u);

    scene.RunFrame(kFrame, {});
    EXPECT_EQ(scene.Objects().size(), 5u);
    EXPECT_EQ(scene.FindAnyByName("doomedChild"), nullptr);

    hiddenParent.SetActive(true);
    EXPECT_EQ(scene.Find("child"), &child);
    // Results follow the order of creation, not the order of being shown: child was made between
    // twin and last. The hidden twin is still left out.
    EXPECT_EQ(scene.FindAllWithTag("t"), (std::vector<SceneObject*>{&twin, &child, &last}));
}

TEST_F(SceneTest, DestroyingAChildLeavesItsParentWithoutIt) {
    auto& parent = scene.Create("parent");
    auto& keep = scene.Create("keep", &parent);
    auto& drop = scene.Create("drop", &parent);
    drop.Add<Recorder>(&log, "drop");
    scene.Begin();
    scene.RunFrame(kFrame, {});
    scene.Destroy(drop);
    scene.RunFrame(kFrame, {});
    ASSERT_EQ(parent.transform().Children().size(), 1u);
    EXPECT_EQ(parent.transform().Children()[0], &keep.transform());
    EXPECT_EQ(parent.FindChild("drop"), nullptr);
    parent.transform().SetLocalPosition({3, 3, 0});  // reaches the children that are left
    ExpectNear(keep.transform().Position(), {3, 3});
    // Drops the lines of the frame that freed the object, so that the frame below must log nothing
    // at all.
    Take();
    scene.RunFrame(kFrame, {});
    EXPECT_EQ(Take(), Lines{});
}

// Freeing more objects than a frame usually does takes them out of every list in one sweep: what is
// left runs and draws in its old order, and a child freed with a surviving parent leaves it.
TEST_F(SceneTest, FreeingManyObjectsAtOnceKeepsTheRestInOrder) {
    auto& parent = scene.Create("parent");
    std::vector<SceneObject*> all;
    for (int i = 0; i < 200; ++i) {
        // Objects 0, 50, 100 and 150 go under the parent. None of these leaves a remainder of 3
        // when divided by 4, so all four are destroyed below and the parent ends up without
        // children.
        SceneObject& o = scene.Create("o" + std::to_string(i), i % 50 == 0 ? &parent : nullptr);
        o.Add<Recorder>(&log, o.name);
        o.Add<eng::ShapeRenderer>().AddCircle({0, 0}, 1, eng::Color::Rgb(255, 255, 255));
        all.push_back(&o);
    }
    scene.Begin();
    scene.RunFrame(kFrame, {});
    Take();
    std::vector<std::string> expected;
    std::vector<eng::Renderable*> drawn;
    for (int i = 0; i < 200; ++i) {
        // Keeps 3, 7, 11 and so on up to 199: 50 of the 200, recorded in creation order. With the
        // parent that makes the 51 objects expected after the frame.
        if (i % 4 == 3) {
            expected.push_back(all[i]->name + ".FrameStep");
            drawn.push_back(all[i]->Get<eng::ShapeRenderer>());
        } else {
            scene.Destroy(*all[i]);
        }
    }
    scene.RunFrame(kFrame, {});  // freed at its end
    EXPECT_EQ(scene.Objects().size(), 51u);
    EXPECT_EQ(scene.Renderables(), drawn);
    EXPECT_TRUE(parent.transform().Children().empty());
    Take();
    scene.RunFrame(kFrame, {});
    std::vector<std::string> frameSteps;
    for (const std::string& line : Take())
        if (line.ends_with(".FrameStep")) frameSteps.push_back(line);
    EXPECT_EQ(frameSteps, expected);
}

TEST_F(SceneTest, RotationReadsBackInZeroTo360AndNegativeTurnsClockwise) {
    auto& o = scene.Create("o");
    struct Case {
        float set;
        float read;
    };
    // Whole turns are taken off or added until the angle is in range: 765 - 720 = 45, and -720.5 +
    // 1080 = 359.5.
    for (Case c : {Case{0, 0}, Case{360, 0}, Case{765, 45}, Case{-90, 270}, Case{-360, 0}, Case{-720.5f, 359.5f},
                   Case{359.5f, 359.5f}}) {
        o.transform().SetLocalRotation(c.set);
        EXPECT_NEAR(o.transform().LocalRotation(), c.read, 1e-3) << c.set;
        EXPECT_NEAR(o.transform().Rotation(), c.read, 1e-3) << c.set;
    }
    // A float near 360 cannot hold so small a difference, so -1e-6 + 360 rounds to exactly 360.
    // The range is half open, so that result must not be read back.
    o.transform().SetLocalRotation(-1e-6f);
    EXPECT_GE(o.transform().Rotation(), 0.0f);
    EXPECT_LT(o.transform().Rotation(), 360.0f);

    o.transform().SetLocalRotation(0);
    o.transform().Rotate(-30);
    EXPECT_NEAR(o.transform().Rotation(), 330, 1e-3);
    o.transform().Rotate(-30);
    EXPECT_NEAR(o.transform().Rotation(), 300, 1e-3);
    // 300 + 400 = 700, which wraps to 340.
    o.transform().Rotate(400);
    EXPECT_NEAR(o.transform().Rotation(), 340, 1e-3);
    // Clockwise moves a point on the +x axis downward.
    o.transform().SetLocalRotation(0);
    o.transform().Rotate(-90);
    Vec2 p = o.transform().TransformPoint({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
}

TEST_F(SceneTest, ChildWorldValuesGoThroughEveryParent) {
    auto& parent = scene.Create("parent");
    parent.transform().SetLocalPosition({10, 0, 1});
    parent.transform().SetLocalRotation(90);
    parent.transform().SetLocalScale({2, 2, 1});
    auto& child = scene.Create("child", &parent);
    child.transform().SetLocalPosition({5, 0, 2});
    child.transform().SetLocalRotation(30);
    auto& grandchild = scene.Create("grandchild", &child);
    grandchild.transform().SetLocalPosition({1, 0, 0});
    grandchild.transform().SetLocalRotation(-150);

    // The child's (5, 0) is scaled to (10, 0), turned by 90 degrees to (0, 10), then moved by the
    // parent's (10, 0).
    ExpectNear(child.transform().Position(), {10, 10});
    EXPECT_FLOAT_EQ(child.transform().Position().z, 3);
    EXPECT_NEAR(child.transform().Rotation(), 120, 1e-3);
    // The grandchild lies 2 units from the child, its offset of 1 times the scale of 2, in the
    // direction of the child's world rotation of 120 degrees. Its own rotation does not move it.
    ExpectNear(grandchild.transform().Position(),
               {10 + 2 * std::cos(120 * eng::kDegToRad), 10 + 2 * std::sin(120 * eng::kDegToRad)});
    EXPECT_NEAR(grandchild.transform().Rotation(), 330, 1e-3);  // 90 + 30 - 150
    EXPECT_FLOAT_EQ(grandchild.transform().LossyScale().x, 2);

    // World setters under a turned, scaled parent.
    child.transform().SetPosition({0, 0, 5});
    ExpectNear(child.transform().Position(), {0, 0});
    EXPECT_FLOAT_EQ(child.transform().Position().z, 5);
    EXPECT_NEAR(child.transform().LocalPosition().x, 0, 1e-4);
    // From the parent at (10, 0) the world origin is (-10, 0) away. Turned back by 90 degrees that
    // is (0, 10), and divided by the scale of 2 it is (0, 5).
    EXPECT_NEAR(child.transform().LocalPosition().y, 5, 1e-4);
    child.transform().SetRotation(0);
    EXPECT_NEAR(child.transform().Rotation(), 0, 1e-3);
    // A world rotation of 0 under a parent turned by 90 needs -90 locally, which reads back as
    // 270.
    EXPECT_NEAR(child.transform().LocalRotation(), 270, 1e-3);
    Vec2 back = child.transform().InverseTransformPoint(child.transform().TransformPoint({3, -4}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, -4, 1e-4);

    // Moving the parent carries the children; reparenting keeps local values.
    parent.transform().SetLocalPosition({-10, 0, 1});
    // The local (0, 5) set above still holds: scaled and turned it is (-10, 0), added to the
    // parent's new (-10, 0).
    ExpectNear(child.transform().Position(), {-20, 0});
    auto& loose = scene.Create("loose");
    loose.transform().SetLocalPosition({5, 0, 0});
    loose.transform().SetParent(&parent.transform());
    EXPECT_EQ(loose.transform().LocalPosition(), (Vec3{5, 0, 0}));
    // The same local (5, 0) now means (0, 10) from the parent, so keeping local values makes the
    // object jump in the world from (5, 0).
    ExpectNear(loose.transform().Position(), {-10, 10});
}

TEST_F(SceneTest, HidingAParentHidesItsChildren) {
    auto& parent = scene.Create("parent");
    auto& child = scene.Create("child", &parent);
    auto& grandchild = scene.Create("grandchild", &child);
    auto& hiddenChild = scene.Create("hiddenChild", &parent);
    hiddenChild.SetActive(false);
    grandchild.Add<Recorder>(&log, "g");
    scene.Begin();
    scene.RunFrame(kFrame, {});
    Take();

    parent.SetActive(false);
    // ActiveSelf is the object's own flag and does not change with the parent's; ActiveInHierarchy
    // also needs every parent to be shown.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    EXPECT_EQ(scene.Find("grandchild"), nullptr);
    scene.RunFrame(kFrame, {});
    EXPECT_EQ(Take(), Lines{});

    parent.SetActive(true);
    EXPECT_TRUE(grandchild.ActiveInHierarchy());
    EXPECT_FALSE(hiddenChild.ActiveInHierarchy());  // hidden itself, it stays hidden
    scene.RunFrame(kFrame, {});
    // The recorder started before it was hidden, so it gets a physics step in the first frame
    // after being shown, with no second Created or Started.
    EXPECT_EQ(Take(), (Lines{"g.PhysicsStep", "g.FrameStep", "g.LateFrameStep"}));

    // A child moved under a hidden parent is hidden with it, and shown when moved out.
    auto& other = scene.Create("other");
    other.SetActive(false);
    child.transform().SetParent(&other.transform());
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(grandchild.ActiveInHierarchy());
}

TEST_F(SceneTest, StalledFrameRunsAtMostTwentyPhysicsSteps) {
    auto& counter = scene.Create("c").Add<PhysicsCounter>();
    scene.Begin();
    scene.RunFrame(kFrame, {});  // starts the counter
    counter.steps = 0;
    double before = scene.Time();
    scene.RunFrame(5.0, {});
    // The 5 seconds are cut to kMaxFrameTime, which holds 20 fixed steps, and the game clock below
    // advances by that same amount.
    EXPECT_EQ(counter.steps, 20);
    EXPECT_NEAR(scene.Time() - before, Scene::kMaxFrameTime, 1e-12);
    // Nothing of the stall is carried into the frames after it.
    for (int i = 0; i < 5; ++i) {
        counter.steps = 0;
        scene.RunFrame(kFrame, {});
        EXPECT_EQ(counter.steps, 1);
    }
    // Frames of no time (or a clock that went back) run no step and do not turn time back.
    counter.steps = 0;
    // Compared exactly below, without a tolerance, since frames of zero or negative time must
    // leave the clock untouched.
    before = scene.Time();
    scene.RunFrame(0, {});
    scene.RunFrame(-1, {});
    EXPECT_EQ(counter.steps, 0);
    EXPECT_EQ(scene.Time(), before);
}

TEST_F(SceneTest, PhysicsStepsKeepTheFixedRateOverManyFrames) {
    struct Case {
        double frameSeconds;
        int frames;
        int stepsEachFrame;  // -1: only the total is fixed
        int totalSteps;
    };
    // Steps are frames times frame length over the fixed step of 1/60 s: 200 frames of 0.05 s are
    // 10 s, or 600 steps at 3 per frame. A frame of 1/45 s holds 1.33 steps, so its frames differ
    // and only the total is checked.
    for (Case c : {Case{kFrame, 600, 1, 600}, Case{2 * kFrame, 300, 2, 600}, Case{0.05, 200, 3, 600},
                   Case{kFrame / 2, 600, -1, 300}, Case{1.0 / 45, 450, -1, 600}, Case{1.0 / 24, 240, -1, 600},
                   Case{1.0 / 144, 1440, -1, 600}}) {
        SCOPED_TRACE(c.frameSeconds);
        // A new scene for each case, so that no part of a step left over from one frame length
        // leaks into the next case.
        Scene local;
        auto& counter = local.Create("c").Add<PhysicsCounter>();
        local.Begin();
        // A warm-up frame that starts the counter, as no physics step reaches it before that.
        // Being one step long, it does not disturb the totals.
        local.RunFrame(kFrame, {});
        counter.steps = 0;
        int total = 0, uneven = 0;
        for (int i = 0; i < c.frames; ++i) {
            local.RunFrame(c.frameSeconds, {});
            // Catches rounding that a total alone would hide, such as a frame of 2 steps made up
            // for by one of 4.
            if (c.stepsEachFrame >= 0 && counter.steps != c.stepsEachFrame) ++uneven;
            total += counter.steps;
            counter.steps = 0;
        }
        EXPECT_EQ(uneven, 0);
        EXPECT_EQ(total, c.totalSteps);
    }
}

}  // namespace
