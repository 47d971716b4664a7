// Bodies, shapes, triggers and springs, all in world units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace {

using eng::BodyType;
using eng::Collider;
using eng::RigidBody;
using eng::Scene;
using eng::SceneObject;
using eng::Vec2;

// Drives the physics layer through whole scene frames and checks bodies, shapes, triggers and
// springs against results worked out by hand. The fixture owns a scene that has already begun; its
// helpers add a body or a static floor and then run frames of exactly one fixed step, so a frame
// count can be read as a step count. Cases that must not see each other's objects build a scene of
// their own inside the loop. Behaviours defined here act from within the step or record what they
// are told, and they hold raw pointers that a test has to fill in before it runs a frame.
constexpr double kFrame = Scene::kFixedStep;
constexpr float kStep = static_cast<float>(Scene::kFixedStep);
constexpr float kPi = 3.14159265358979f;

// Tests fill this by position, so the order of the fields matters: {2, 0} is a mass of 2 without
// gravity, and {1, 5} is a mass of 1 under five times gravity.
struct BodySettings {
    float mass = 1;
    float gravityScale = 1;
    BodyType type = BodyType::Dynamic;
};

class PhysicsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so no body, shape or sleeping state carries over
    // from one test to the next.
    PhysicsTest() {
        eng::Log::SetEcho(false);
        scene.Begin();  // everything added from here on is made at once
    }

    // The mass, gravity scale and type are set on the prototype before the body is added, so the
    // body starts out with them. A box whose width is 0 adds no shape; tests use that for a bare
    // body or to attach a circle of their own.
    SceneObject& Body(const std::string& name, Vec2 at, BodySettings s = {}, Vec2 box = {10, 10}) {
        SceneObject& o = scene.Create(name);
        o.transform().SetPosition({at.x, at.y, 0});
        RigidBody proto;
        proto.mass = s.mass;
        proto.gravityScale = s.gravityScale;
        proto.type = s.type;
        o.Add<RigidBody>(proto);
        if (box.x > 0) Collider::AddBox(o, box);
        return o;
    }
    // A static box: a shape with no body of its own.
    SceneObject& Ground(Vec2 at = {0, -5}, Vec2 size = {400, 10}) {
        // With the default arguments the box is 10 tall and centred at y = -5, so its top lies at
        // y = 0. A 10 by 10 crate resting on it therefore has its centre near y = 5, which is the
        // height other tests expect.
        SceneObject& o = scene.Create("ground");
        o.transform().SetPosition({at.x, at.y, 0});
        Collider::AddBox(o, size);
        return o;
    }
    // Each frame is handed exactly one fixed step of time, so Frames(60) is 60 steps, or one
    // second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kFrame, {});
    }
    // Runs frames until the body sleeps; false if it is still awake after `limit` frames.
    bool SettleAsleep(RigidBody& rb, int limit = 300) {
        // The check comes after each frame and the loop stops at the first sleeping one, so a body
        // that settles early costs few frames. The default of 300 frames is 5 seconds.
        for (int i = 0; i < limit; ++i) {
            scene.RunFrame(kFrame, {});
            if (!rb.IsAwake()) return true;
        }
        return false;
    }

    Scene scene;
};

// Gravity is off, so the impulse alone sets the speed. With mass 2.5 the impulse {10, -4} gives
// {4, -1.6}, read before any frame has run. The box sizes vary while the expected result depends
// on the mass alone, and the {0, 0} cases show that a body without a shape still has its mass.
TEST_F(PhysicsTest, ImpulseChangesVelocityByImpulseOverMassAtOnce) {
    struct Case {
        float mass;
        Vec2 box;  // {0, 0}: a body with no shape
    };
    int n = 0;
    for (Case c : {Case{1, {10, 10}}, Case{2.5f, {10, 10}}, Case{0.2f, {3, 40}}, Case{4, {0, 0}}, Case{0.5f, {0, 0}}}) {
        SCOPED_TRACE(::testing::Message() << "mass " << c.mass << ", box " << c.box.x);
        // The bodies stand 100 units apart because they all stay in the one scene; closer
        // together, their boxes could collide and change the speeds.
        auto& rb = *Body("b" + std::to_string(n), {n * 100.0f, 0}, {c.mass, 0}, c.box).Get<RigidBody>();
        ++n;
        rb.AddImpulse({10, -4});
        EXPECT_NEAR(rb.Velocity().x, 10 / c.mass, 1e-3);
        EXPECT_NEAR(rb.Velocity().y, -4 / c.mass, 1e-3);
        // A frame in between shows that the impulse is not applied a second time by the step. The
        // opposite impulse must then bring the body back to rest.
        Frames(1);
        EXPECT_NEAR(rb.Velocity().x, 10 / c.mass, 1e-3);
        rb.AddImpulse({-10, 4});
        EXPECT_NEAR(rb.Velocity().Length(), 0, 1e-3);
    }
}

// Pushes a body from inside the physics step. The pointer is used without a check, so it has to be
// set before the first frame that runs this behaviour.
class Pusher : public eng::Behaviour {
public:
    RigidBody* rb = nullptr;
    Vec2 force;
    void PhysicsStep() override { rb->AddForce(force); }
};

// A force of {120, -60} on mass 2 for one step of 1/60 s gives {1, -0.5}. The three frames after
// it must leave the speed at 1; a force that was kept would have brought it to 4.
TEST_F(PhysicsTest, ForceActsForOneStepOnly) {
    auto& rb = *Body("b", {0, 0}, {2, 0}).Get<RigidBody>();
    rb.AddForce({120, -60});
    Frames(1);
    EXPECT_NEAR(rb.Velocity().x, 120 / 2 * kStep, 1e-4);
    EXPECT_NEAR(rb.Velocity().y, -60 / 2 * kStep, 1e-4);
    Frames(3);
    EXPECT_NEAR(rb.Velocity().x, 1, 1e-4);

    // Pushed from a physics step every step: the velocity grows by F/m dt each step.
    auto& other = Body("pushed", {200, 0}, {4, 0});
    auto& pusher = other.Add<Pusher>();
    pusher.rb = other.Get<RigidBody>();
    pusher.force = {0, 240};
    Frames(1);  // starts the pusher
    // The starting speed is read after the pusher's first frame, so the result does not depend on
    // whether that frame already pushed. The 30 frames that follow add 30 * 240 / 4 / 60 = 30
    // units/s.
    Vec2 v0 = pusher.rb->Velocity();
    Frames(30);
    EXPECT_NEAR(pusher.rb->Velocity().y - v0.y, 30 * 240 / 4 * kStep, 1e-2);
}

TEST_F(PhysicsTest, GravityIsScaledEarthGravityInUnits) {
    struct Case {
        float scale;
        bool bySetter;
    };
    // The pairs with and without the setter check that a scale given in the prototype and one
    // changed on a live body end in the same motion. Scale 0 must hover and scale -1 must rise.
    for (Case c : {Case{1, false}, Case{5, false}, Case{5, true}, Case{0, false}, Case{0.5f, true}, Case{-1, false}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << (c.bySetter ? " set later" : ""));
        Scene local;
        local.Begin();
        SceneObject& o = local.Create("b");
        o.transform().SetPosition({0, 1000, 0});
        RigidBody proto;
        proto.gravityScale = c.bySetter ? 1 : c.scale;
        auto& rb = o.Add<RigidBody>(proto);
        Collider::AddCircle(o, 2);
        if (c.bySetter) rb.SetGravityScale(c.scale);
        for (int i = 0; i < 60; ++i) local.RunFrame(kFrame, {});
        // Sixty steps make one second, so the final speed equals the acceleration. For scale 1
        // that is -9.81, and the fall is 9.81 * 1830 / 3600 = 4.99 units, a little more than the
        // 4.905 of continuous motion.
        const float g = -9.81f * c.scale;
        EXPECT_NEAR(rb.Velocity().y, g, 1e-2);
        EXPECT_NEAR(rb.Velocity().x, 0, 1e-4);
        // Each step moves by the velocity after it: g dt^2 (1 + 2 + ... + 60).
        EXPECT_NEAR(o.transform().Position().y, 1000 + g * kStep * kStep * 1830, 2e-2);
        // The body and its object each report a position, and the two must agree after the steps.
        EXPECT_NEAR(rb.Position().y, o.transform().Position().y, 1e-3);
    }
}

TEST_F(PhysicsTest, BodyOnStaticBoxComesToRestAsleepWithZeroVelocity) {
    Ground();
    auto& o = Body("crate", {0, 20}, {1, 5});
    auto& rb = *o.Get<RigidBody>();
    ASSERT_TRUE(SettleAsleep(rb, 300)) << "still awake after 5 s at y=" << o.transform().Position().y;
    // The comparison is exact on purpose: a sleeping body must report zero, not some small
    // leftover speed.
    EXPECT_EQ(rb.Velocity().x, 0.0f);
    EXPECT_EQ(rb.Velocity().y, 0.0f);
    EXPECT_EQ(rb.AngularVelocity(), 0.0f);
    EXPECT_NEAR(o.transform().Position().y, 5, 1.0);  // on the ground's top, give or take its skin
    EXPECT_NEAR(o.transform().Position().x, 0, 0.1);
    const float turn = o.transform().Rotation();
    // A tiny clockwise tilt can read as almost a full turn. Taking the smaller of the two angles
    // counts 359.8 as 0.2 degrees off level.
    EXPECT_LT(std::min(turn, 360 - turn), 0.5f);

    Vec2 rest = rb.Position();
    // Another second of frames must not shift the sleeping body by even a rounding error, so the
    // positions are compared exactly.
    Frames(60);
    EXPECT_EQ(rb.Position(), rest);
    EXPECT_FALSE(rb.IsAwake());
}

TEST_F(PhysicsTest, TouchingIsSolidShapesOnlyAndSurfaceAndDampingChangeWithoutRebuilding) {
    Ground();
    SceneObject& sensor = scene.Create("sensor");
    sensor.transform().SetPosition({0, 40, 0});
    Collider::AddBox(sensor, {40, 20}, {}, true);
    auto& o = Body("crate", {0, 40}, {1, 5});
    auto& rb = *o.Get<RigidBody>();
    // The trigger covers y from 30 to 50 and the crate starts at 40. Two steps at gravity 5 drop
    // it by only about 0.04, so it is still deep inside the trigger and far above the ground when
    // it is asked.
    Frames(2);
    EXPECT_FALSE(rb.TouchesSolid()) << "inside a trigger is not touching";
    ASSERT_TRUE(SettleAsleep(rb));
    EXPECT_TRUE(rb.TouchesSolid()) << "resting on the ground, asleep too";

    // Ice: a push slides on along the ground, undamped; the same push with damping dies away.
    // Friction mixes the two surfaces (the geometric mean).
    auto slide = [&](float friction, float damping) {
        // Both surfaces get the same value, so their geometric mean is that value itself. The
        // crate is put back at its resting height with a fresh speed, so each run starts alike;
        // the angular damping is passed back unchanged.
        o.Get<Collider>()->SetSurface(friction, 0);
        scene.Find("ground")->Get<Collider>()->SetSurface(friction, 0);
        rb.SetDamping(damping, rb.angularDamping);
        rb.GetTransform().SetPosition({0, 5, 0});
        rb.SetVelocity({100, 0});
        Frames(60);
        return rb.Velocity().x;
    };
    EXPECT_NEAR(slide(0, 0), 100, 1) << "no friction, no damping";
    EXPECT_LT(slide(0, 8), 1) << "damping 8/s takes 100 units/s down within a second";
    // Friction slows the crate by 0.5 * 9.81 * 5 = 24.5 units/s each second, so about 75.5 of the
    // 100 remain after the 60 frames.
    EXPECT_NEAR(slide(0.5f, 0), 100 - 0.5f * 49.05f, 2) << "friction 0.5 at gravity 5: 24.5 units/s a second";

    // The values expected below are those left by the last slide, friction 0.5 and damping 0.
    // Changing or reordering the slides means changing these checks too.
    rb.SetDamping(std::numeric_limits<float>::quiet_NaN(), 1);
    o.Get<Collider>()->SetSurface(-1, 0);
    EXPECT_EQ(rb.linearDamping, 0) << "a damping that is not a number is refused";
    EXPECT_EQ(o.Get<Collider>()->friction, 0.5f) << "so is a negative friction";
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenPushedOrMoved) {
    // Each entry pairs a name for the failure message with one way to disturb a sleeping body. The
    // lambdas capture nothing, which lets them be stored as plain function pointers.
    struct Waker {
        const char* what;
        void (*apply)(RigidBody&);
    };
    // clang-format off
    const Waker wakers[] = {
        {"SetVelocity", [](RigidBody& rb) { rb.SetVelocity({0, 50}); }},
        {"AddImpulse", [](RigidBody& rb) { rb.AddImpulse({0, 50}); }},
        {"AddForce", [](RigidBody& rb) { rb.AddForce({0, 5000}); }},
        {"SetPosition", [](RigidBody& rb) { rb.SetPosition({0, 40}); }},
        {"transform", [](RigidBody& rb) { rb.GetTransform().SetPosition({0, 40, 0}); }},
        {"WakeUp", [](RigidBody& rb) { rb.WakeUp(); }},
        {"SetGravityScale", [](RigidBody& rb) { rb.SetGravityScale(-1); }},
    };
    // clang-format on
    for (const Waker& w : wakers) {
        SCOPED_TRACE(w.what);
        // Each waker gets its own scene and its own crate, so it acts on a body that really fell
        // asleep and not on one the previous waker left moving.
        Scene local;
        local.Begin();
        SceneObject& ground = local.Create("ground");
        ground.transform().SetPosition({0, -5, 0});
        Collider::AddBox(ground, {400, 10});
        SceneObject& o = local.Create("crate");
        o.transform().SetPosition({0, 8, 0});
        auto& rb = o.Add<RigidBody>();
        Collider::AddBox(o, {10, 10});
        bool asleep = false;
        for (int i = 0; i < 300 && !asleep; ++i) {
            local.RunFrame(kFrame, {});
            asleep = !rb.IsAwake();
        }
        ASSERT_TRUE(asleep);
        float y0 = o.transform().Position().y;
        w.apply(rb);
        // The body has to be awake straight after the call, before another frame runs.
        EXPECT_TRUE(rb.IsAwake());
        // A bare wake-up gives the crate no reason to move, so it is left out here. The others
        // must lift it within three steps; the weakest is the reversed gravity, which gives 9.81 *
        // 6 / 3600 = 0.016 units, well above the 0.001 asked for.
        if (std::string(w.what) != "WakeUp") {
            for (int i = 0; i < 3; ++i) local.RunFrame(kFrame, {});
            EXPECT_GT(o.transform().Position().y, y0 + 1e-3f) << "it moved";
        }
    }
}

TEST_F(PhysicsTest, KinematicBodyHoldsItsPlaceUntilMadeDynamicAgain) {
    auto& o = Body("mouse", {0, 100}, {2, 1});
    auto& rb = *o.Get<RigidBody>();
    rb.SetKinematic(true);
    EXPECT_TRUE(rb.IsKinematic());
    Frames(60);
    EXPECT_EQ(o.transform().Position().y, 100.0f);
    EXPECT_EQ(rb.Velocity().y, 0.0f);

    // Made kinematic while falling: it stops where it is, and starts again from rest.
    auto& faller = Body("faller", {200, 100}, {1, 3});
    auto& fallerRb = *faller.Get<RigidBody>();
    // Half a second at three times gravity gives about -14.7 units/s, so the body is clearly
    // falling when it is made kinematic.
    Frames(30);
    ASSERT_LT(fallerRb.Velocity().y, -10.0f);
    fallerRb.SetKinematic(true);
    const Vec2 heldAt = fallerRb.Position();
    Frames(30);
    EXPECT_EQ(fallerRb.Position(), heldAt);
    EXPECT_EQ(fallerRb.Velocity(), (Vec2{0, 0}));
    fallerRb.SetKinematic(false);
    Frames(1);
    // One step from rest gives -9.81 * 3 / 60 = -0.49. Had the earlier speed of the fall been
    // kept, the result would be near -15.
    EXPECT_NEAR(fallerRb.Velocity().y, -9.81f * 3 * kStep, 1e-3);

    // Placed by hand while kinematic (a drag), it stays where it was put.
    rb.SetPosition({30, 80});
    Frames(10);
    EXPECT_EQ(o.transform().Position().x, 30.0f);
    EXPECT_EQ(o.transform().Position().y, 80.0f);
    EXPECT_EQ(rb.Position(), (Vec2{30, 80}));

    rb.SetKinematic(false);
    EXPECT_FALSE(rb.IsKinematic());
    Frames(60);
    EXPECT_NEAR(rb.Velocity().y, -9.81f, 1e-2);
    EXPECT_LT(o.transform().Position().y, 80.0f);
    // Its mass is the one it was given, not one worked out from its shape.
    Vec2 v = rb.Velocity();
    // The impulse of 8 on the given mass of 2 adds 4 units/s along x. The speed beforehand is
    // subtracted, so the fall does not matter.
    rb.AddImpulse({8, 0});
    EXPECT_NEAR(rb.Velocity().x - v.x, 4, 1e-3);
}

TEST_F(PhysicsTest, CopyOfAHiddenBodyTemplateFallsFromWhereItIsPlaced) {
    // The template carries mass 2 and gravity scale 5, values unlike the defaults, so the checks
    // on the copy can tell whether they came across.
    SceneObject& tmpl = Body("crate", {-300, 0}, {2, 5});
    tmpl.SetActive(false);
    Frames(10);
    EXPECT_EQ(tmpl.transform().Position().y, 0.0f);

    SceneObject& copy = scene.Instantiate(tmpl, {100, 200, 0});
    auto* rb = copy.Get<RigidBody>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(copy.Get<Collider>(), nullptr);
    EXPECT_EQ(rb->Position(), (Vec2{100, 200}));
    // The point is 4 units off the copy's centre on both axes, inside its 10 by 10 box. This runs
    // before any frame, so the copy's shape must already be at the new place, while the hidden
    // template's shape must not be found at its own.
    auto hits = scene.Physics().CollidersAt({104, 204});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], copy.Get<Collider>());
    EXPECT_TRUE(scene.Physics().CollidersAt({-300, 0}).empty());

    Frames(60);
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 5, 1e-2);
    EXPECT_NEAR(copy.transform().Position().x, 100, 1e-3);
    EXPECT_LT(copy.transform().Position().y, 200.0f);
    EXPECT_EQ(tmpl.transform().Position().y, 0.0f);
    rb->AddImpulse({10, 0});
    EXPECT_NEAR(rb->Velocity().x, 5, 1e-3);  // the template's mass
}

TEST_F(PhysicsTest, FastBodiesMoveTheirFullDistanceAndDoNotPassThroughGround) {
    auto& o = Body("fast", {0, 500}, {1, 0}, {4, 4});
    auto& rb = *o.Get<RigidBody>();
    rb.SetVelocity({2000, 0});
    Frames(1);
    // 2000 units/s is 33.3 units in a step, and 333.3 after ten. A limit on travel per step would
    // show up as a shortfall here.
    EXPECT_NEAR(o.transform().Position().x, 2000 * kStep, 0.05);
    Frames(9);
    EXPECT_NEAR(o.transform().Position().x, 10 * 2000 * kStep, 0.5);
    EXPECT_NEAR(rb.Velocity().x, 2000, 0.5);

    // Falling at 2000 units/s onto a box 2 units thick.
    Ground({0, -1}, {400, 2});
    // The faller moves 33 units a step, while its own height and the floor's thickness add up to
    // 6, so it could be above the floor after one step and below it after the next. It needs about
    // nine steps to get there; 30 leave time to land.
    auto& faller = Body("faller", {0, 300}, {1, 1}, {4, 4});
    faller.Get<RigidBody>()->SetVelocity({0, -2000});
    Frames(30);
    EXPECT_GT(faller.transform().Position().y, 0.0f);
    EXPECT_LT(faller.transform().Position().y, 10.0f);
}

// Writes its calls into a log that several objects can share, so the order between objects can be
// checked. The log pointer is used without a check and must be set before the first frame; the
// watched object is optional, and its x is sampled at the moment of the callback.
class TriggerLog : public eng::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::vector<Collider*> others;
    std::vector<float> bodyXAtEntry;
    SceneObject* watched = nullptr;
    void PhysicsStep() override { log->push_back(name + ".PhysicsStep"); }
    void TriggerEntered(Collider& other) override {
        log->push_back(name + ".TriggerEntered");
        others.push_back(&other);
        if (watched) bodyXAtEntry.push_back(watched->transform().Position().x);
    }
};

TEST_F(PhysicsTest, TriggerReportsEachOverlapStartOnceToBothObjectsAfterTheStep) {
    std::vector<std::string> log;
    SceneObject& gate = scene.Create("gate");
    Collider& gateShape = Collider::AddBox(gate, {20, 20}, {}, true);
    auto& gateLog = gate.Add<TriggerLog>();
    gateLog.log = &log;
    gateLog.name = "gate";
    SceneObject& ball = Body("ball", {-50, 0}, {1, 0}, {0, 0});
    Collider& ballShape = Collider::AddCircle(ball, 2);
    auto& ballLog = ball.Add<TriggerLog>();
    ballLog.log = &log;
    ballLog.name = "ball";
    gateLog.watched = &ball;
    auto& rb = *ball.Get<RigidBody>();
    Frames(1);
    rb.SetVelocity({300, 0});

    // Through the gate and out the far side: one entry for each of the two.
    Frames(30);
    // At 5 units a step the ball goes from -50 to about 100, well past the gate's far edge at 10.
    EXPECT_GT(ball.transform().Position().x, 20.0f);
    ASSERT_EQ(gateLog.others.size(), 1u);
    ASSERT_EQ(ballLog.others.size(), 1u);
    EXPECT_EQ(gateLog.others[0], &ballShape);
    EXPECT_EQ(ballLog.others[0], &gateShape);
    // Reported after a step, so the ball is seen inside the gate; Box2D finds an overlap at the start
    // of the step after the one that made it, so that is at most two steps of travel in.
    EXPECT_GE(gateLog.bodyXAtEntry[0] + 2, -10.0f);
    // The ball's radius is 2, so x + 2 is its leading edge, and the gate begins at -10. Two steps
    // of 5 units allow that edge to reach 0 at most, with 0.01 for rounding.
    EXPECT_LT(gateLog.bodyXAtEntry[0] + 2, -10.0f + 2 * 300 * kStep + 0.01f);
    auto entry = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find(".TriggerEntered") != std::string::npos;
    });
    ASSERT_NE(entry, log.end());
    // The two lines before the first entry are read next, so they must exist before the iterator
    // is moved back. They show that both objects ran their physics step first, the gate ahead of
    // the ball as they were created.
    ASSERT_GE(entry - log.begin(), 2);
    EXPECT_EQ(*(entry - 1), "ball.PhysicsStep");
    EXPECT_EQ(*(entry - 2), "gate.PhysicsStep");

    // Back through it: a new overlap, a new entry.
    rb.SetVelocity({-300, 0});
    Frames(30);
    EXPECT_LT(ball.transform().Position().x, -20.0f);
    EXPECT_EQ(gateLog.others.size(), 2u);
    EXPECT_EQ(ballLog.others.size(), 2u);

    // Resting inside the gate for a long while is still one entry.
    rb.SetVelocity({300, 0});
    // Ten steps of 5 units bring the ball from about -50 back to the middle of the gate, where it
    // is stopped for a second.
    Frames(10);
    rb.SetVelocity({0, 0});
    Frames(60);
    EXPECT_NEAR(ball.transform().Position().x, 0, 6);
    EXPECT_EQ(gateLog.others.size(), 3u);
}

TEST_F(PhysicsTest, AFastBodyThatJumpsOverATriggerInOneStepStillEntersItOnce) {
    std::vector<std::string> log;
    // Coin-sized triggers in a row; at 3000 units/s the ball moves 50 units a step and never
    // overlaps any of them at the end of a step.
    std::vector<TriggerLog*> gates;
    for (int i = 0; i < 3; ++i) {
        SceneObject& gate = scene.Create("gate");
        gate.transform().SetPosition({100.0f + i * 200.0f, 0, 0});
        Collider::AddCircle(gate, 4, {}, true);
        auto& g = gate.Add<TriggerLog>();
        g.log = &log;
        g.name = "gate";
        gates.push_back(&g);
    }
    SceneObject& ball = Body("ball", {0, 0}, {1, 0}, {0, 0});
    Collider::AddCircle(ball, 2);
    Frames(1);
    ball.Get<RigidBody>()->SetVelocity({3000, 0});
    // From 76 the steps end at 126, 176 and so on, so the gates at 100, 300 and 500 are each
    // passed midway, with the ball at least 24 units from the centre at a step's end. Gate and
    // ball touch within 4 + 2 = 6 units.
    ball.transform().SetPosition({76, 0, 0});  // each gate is crossed within a single step
    Frames(15);
    EXPECT_GT(ball.transform().Position().x, 600.0f);
    for (TriggerLog* g : gates) EXPECT_EQ(g->others.size(), 1u);
    // Off to the side of the path: nothing.
    SceneObject& aside = scene.Create("aside");
    // The ball passes x = 900 during these frames, but at y = 0. It stays 20 units from this
    // centre, and contact needs 6.
    aside.transform().SetPosition({900, 20, 0});
    Collider::AddCircle(aside, 4, {}, true);
    auto& a = aside.Add<TriggerLog>();
    a.log = &log;
    a.name = "aside";
    Frames(10);
    EXPECT_TRUE(a.others.empty());
}

TEST_F(PhysicsTest, HiddenShapesTouchNothing) {
    for (bool hideGate : {true, false}) {
        SCOPED_TRACE(hideGate ? "hidden trigger" : "hidden body");
        Scene local;
        local.Begin();
        std::vector<std::string> log;
        SceneObject& gate = local.Create("gate");
        Collider::AddBox(gate, {20, 20}, {}, true);
        auto& gateLog = gate.Add<TriggerLog>();
        gateLog.log = &log;
        SceneObject& ball = local.Create("ball");
        ball.transform().SetPosition({-50, 0, 0});
        RigidBody proto;
        proto.gravityScale = 0;
        auto& rb = ball.Add<RigidBody>(proto);
        Collider::AddCircle(ball, 2);
        auto& ballLog = ball.Add<TriggerLog>();
        ballLog.log = &log;
        local.RunFrame(kFrame, {});
        // Without the hiding, this speed would carry the ball from -50 right through the gate in
        // 30 frames, so the empty logs mean something in both rounds.
        rb.SetVelocity({300, 0});
        (hideGate ? gate : ball).SetActive(false);
        for (int i = 0; i < 30; ++i) local.RunFrame(kFrame, {});
        EXPECT_TRUE(gateLog.others.empty());
        EXPECT_TRUE(ballLog.others.empty());
        EXPECT_TRUE(local.Physics().CollidersAt(hideGate ? Vec2{0, 0} : ball.transform().Position().xy()).empty());
        if (!hideGate) {
            EXPECT_EQ(ball.transform().Position().x, -50.0f) << "a hidden body does not move";
        }
    }

    // A hidden floor lets a body fall through it.
    Ground({0, -5}, {400, 10}).SetActive(false);
    // At gravity 20 the crate drops about 100 units in a second; a solid floor would have held it
    // near y = 5.
    auto& crate = Body("crate", {0, 8}, {1, 20});
    Frames(60);
    EXPECT_LT(crate.transform().Position().y, -10.0f);
}

TEST_F(PhysicsTest, UndampedSpringReachesFullSpeedAfterAQuarterPeriod) {
    struct Case {
        float frequency;
        float mass;
    };
    for (Case c : {Case{1.67f, 1}, Case{1.0f, 4}, Case{2.5f, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << c.frequency << " Hz, mass " << c.mass);
        Scene local;
        local.Begin();
        SceneObject& hook = local.Create("hook");
        hook.transform().SetPosition({100, 50, 0});
        RigidBody anchorProto;
        anchorProto.type = BodyType::Kinematic;
        auto& anchor = hook.Add<RigidBody>(anchorProto);
        SceneObject& mouse = local.Create("mouse");
        mouse.transform().SetPosition({140, 50, 0});
        RigidBody proto;
        proto.mass = c.mass;
        proto.gravityScale = 0;
        auto& rb = mouse.Add<RigidBody>(proto);
        Collider::AddCircle(mouse, 3);
        auto& spring = mouse.Add<eng::SpringJoint>();
        // The anchor is kinematic, so the spring cannot pull the hook along; the body swings about
        // a fixed point, starting at rest 40 units away.
        spring.connectedBody = &anchor;
        spring.frequency = c.frequency;
        spring.dampingRatio = 0;

        float best = 0;
        int bestStep = 0;
        Vec2 atBest;
        const int period = static_cast<int>(std::lround(60 / c.frequency));
        // Half a period holds a single speed peak, as the body passes the anchor. For 1.67 Hz the
        // period is 36 steps, so 18 are run and the peak is due near step 9.
        for (int i = 1; i <= period / 2; ++i) {
            local.RunFrame(kFrame, {});
            if (rb.Velocity().Length() > best) {
                best = rb.Velocity().Length();
                bestStep = i;
                atBest = rb.Position();
            }
        }
        // The peak speed of a harmonic swing is its amplitude times 2 pi f, about 420 units/s for
        // 40 units at 1.67 Hz. The mass is absent from the formula, so the cases vary it to show
        // that frequency alone sets the motion.
        const float expected = 40 * 2 * kPi * c.frequency;
        EXPECT_NEAR(best, expected, expected * 0.03f);
        EXPECT_NEAR(bestStep, 60 / (4 * c.frequency), 2);
        // Positions are seen only at step ends. At 2.5 Hz the body covers about 10.5 units a step
        // at its peak, so the fastest sample may lie some 5 units from the anchor.
        EXPECT_NEAR(atBest.x, 100, 6);  // passing the anchor
        EXPECT_NEAR(atBest.y, 50, 1e-3);
        EXPECT_EQ(hook.transform().Position().x, 100.0f);
    }
}

TEST_F(PhysicsTest, CollidersAtFindsTheShapeUnderAPoint) {
    SceneObject& turned = scene.Create("turned");
    turned.transform().SetPosition({100, 50, 0});
    turned.transform().SetRotation(90);
    Collider& box = Collider::AddBox(turned, {20, 10});  // after the turn: 10 wide, 20 tall
    SceneObject& ring = scene.Create("ring");
    Collider& circle = Collider::AddCircle(ring, 5, {10, 0});
    SceneObject& big = scene.Create("big");
    big.transform().SetPosition({-100, 0, 0});
    big.transform().SetLocalScale({2, 2, 1});
    Collider& scaled = Collider::AddBox(big, {10, 10});
    SceneObject& parent = scene.Create("parent");
    SceneObject& child = scene.Create("child", &parent);
    child.transform().SetLocalPosition({0, 200, 0});
    Collider& childBox = Collider::AddBox(child, {4, 4});
    auto& bodyObject = Body("body", {300, 300}, {1, 0});
    Collider& bodyBox = *bodyObject.Get<Collider>();

    struct Case {
        Vec2 point;
        Collider* expected;  // nullptr: nothing there
    };
    auto check = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            auto hits = scene.Physics().CollidersAt(c.point);
            SCOPED_TRACE(::testing::Message() << "at " << c.point.x << ", " << c.point.y);
            if (c.expected) {
                // Exactly one hit is required, so a shape reported where it does not belong fails
                // as well. A failed assert leaves this lambda and skips the remaining points of
                // its list, but the test itself goes on.
                ASSERT_EQ(hits.size(), 1u);
                EXPECT_EQ(hits[0], c.expected);
            } else {
                EXPECT_TRUE(hits.empty());
            }
        }
    };
    // clang-format off
    check({{{100, 59}, &box},     {{104, 50}, &box},    {{107, 50}, nullptr}, {{100, 62}, nullptr},
           {{10, 0}, &circle},    {{14, 0}, &circle},   {{0, 0}, nullptr},    {{13, 4.5f}, nullptr},
           {{-91, 9}, &scaled},   {{-89, 0}, nullptr},  {{0, 201}, &childBox}, {{302, 303}, &bodyBox}});
    // clang-format on

    // Shapes follow their objects, and a body its simulation.
    turned.transform().SetPosition({0, -100, 0});
    parent.transform().SetPosition({50, 0, 0});
    // One step at 600 units/s moves the box 10 units, from x 295..305 to 305..315, which is why
    // 302 is now empty and 312 is hit.
    bodyObject.Get<RigidBody>()->SetVelocity({600, 0});
    Frames(1);
    // clang-format off
    check({{{100, 59}, nullptr}, {{0, -91}, &box}, {{0, 201}, nullptr}, {{50, 201}, &childBox},
           {{302, 303}, nullptr}, {{312, 300}, &bodyBox}});
    // clang-format on
}

}  // namespace

namespace {

// Values that once reached Box2D and aborted the game: each is refused at the way in, the body keeps
// its last good state, and the world goes on stepping.
TEST_F(PhysicsTest, ValuesTheWorldCannotHoldNeverReachTheEngine) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Ground();
    SceneObject& o = Body("box", {0, 100});
    auto* rb = o.Get<RigidBody>();
    // This small sideways speed is the good state to be kept: after each refused value it must
    // still read about 3.
    rb->SetVelocity({3, 0});
    struct Case {
        const char* what;
        void (*apply)(RigidBody&, float);
        float value;
    } cases[] = {
        {"position inf",
         [](RigidBody& b, float v) {
             b.SetPosition({v, 0});
         },
         inf},
        {"position 1e37",
         [](RigidBody& b, float v) {
             b.SetPosition({0, v});
         },
         1e37f},
        {"velocity nan",
         [](RigidBody& b, float v) {
             b.SetVelocity({v, 0});
         },
         nan},
        {"force inf",
         [](RigidBody& b, float v) {
             b.AddForce({0, v});
         },
         -inf},
        {"impulse 1e30",
         [](RigidBody& b, float v) {
             b.AddImpulse({v, v});
         },
         1e30f},
        {"turn rate nan", [](RigidBody& b, float v) { b.SetAngularVelocity(v); }, nan},
    };
    // One body goes through all the cases in turn, so a bad value that slipped in would also upset
    // the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 before = rb->Position();
        c.apply(*rb, c.value);
        Frames(1);
        EXPECT_TRUE(std::isfinite(rb->Position().x) && std::isfinite(rb->Position().y));
        // At 3 units/s a step moves the body 0.05 units, so a limit of 1 catches a jump. The y is
        // checked only for being finite, since gravity keeps changing it.
        EXPECT_LT(std::fabs(rb->Position().x - before.x), 1.0f);
        EXPECT_NEAR(rb->Velocity().x, 3, 0.5f);
    }
    EXPECT_TRUE(scene.Physics().CollidersAt({inf, 0}).empty());
    EXPECT_TRUE(scene.Physics().CollidersAt({nan, nan}).empty());

    // A box without area on a moving body would weigh nothing; it is left out and the body falls.
    SceneObject& flat = Body("flat", {50, 100}, {}, {0, 0});
    Collider::AddBox(flat, {10, 0});
    Frames(10);
    EXPECT_LT(flat.Get<RigidBody>()->Velocity().y, 0);
    EXPECT_TRUE(std::any_of(eng::Log::Recent().begin(), eng::Log::Recent().end(),
                            [](const std::string& l) { return l.find("'flat' has no area") != std::string::npos; }));
}

}  // namespace
