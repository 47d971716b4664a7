// What the engine does to touch only what is near: the uniform grid, static triggers found through
// it (with the swept check for fast bodies), idle animations run only near a camera or a trigger
// test, and drawing between physics steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/UniformGrid.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Interpolation.h"
#include "platform/scene/IdleAnimation.h"
#include "platform/scene/Scene.h"

namespace {

using eng::Collider;
using eng::Scene;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;

constexpr double kFrame = Scene::kFixedStep;

TEST(UniformGrid, FindsEachEntryOnceWhereverItIsAndForgetsWhatLeft) {
    eng::UniformGrid grid(10);
    grid.Set(0, {{0, 0}, {1, 1}});
    grid.Set(1, {{5, 5}, {35, 25}});  // spans many cells: still reported once
    grid.Set(2, {{-100, -100}, {-99, -99}});
    const float inf = std::numeric_limits<float>::infinity();
    grid.Set(3, {{0, 0}, {inf, 1}});  // not finite: kept out
    std::vector<std::uint32_t> ids;
    grid.QuerySorted({{-1, -1}, {40, 40}}, ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1}));
    grid.QuerySorted({{-1e30f, -1e30f}, {1e30f, 1e30f}}, ids);  // a huge box walks only occupied cells
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 2}));

    grid.Set(0, {{-95, -95}, {-94, -94}});  // moved to another cell
    grid.Remove(2);
    grid.QuerySorted({{-1, -1}, {40, 40}}, ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1}));
    grid.QuerySorted({{-200, -200}, {-90, -90}}, ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(grid.Size(), 2u);
}

// Thousands of moves, removals and a clear against a plain list: cells that empty leave the table,
// and the cells probed after them must still be found (a small cell size crowds the table).
TEST(UniformGrid, AgreesWithAPlainListThroughManyMovesRemovalsAndAClear) {
    eng::UniformGrid grid(4);
    struct Entry {
        bool in = false;
        eng::UniformGrid::Box box;
    };
    std::vector<Entry> model(300);
    std::uint32_t state = 12345;
    auto next = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    auto check = [&](eng::UniformGrid::Box q) {
        std::vector<std::uint32_t> got, want;
        grid.QuerySorted(q, got);
        for (std::uint32_t id = 0; id < model.size(); ++id) {
            const Entry& e = model[id];
            // The grid reports what shares a cell with the query: compare on whole cells.
            auto cell = [](float v) { return static_cast<int>(std::floor(v / 4)); };
            if (e.in && cell(e.box.min.x) <= cell(q.max.x) && cell(q.min.x) <= cell(e.box.max.x) &&
                cell(e.box.min.y) <= cell(q.max.y) && cell(q.min.y) <= cell(e.box.max.y))
                want.push_back(id);
        }
        ASSERT_EQ(got, want);
    };
    for (int round = 0; round < 6000; ++round) {
        const auto id = static_cast<std::uint32_t>(next(300));
        if (next(5) == 0) {
            grid.Remove(id);
            model[id].in = false;
        } else {
            Vec2 min{static_cast<float>(next(400) - 200), static_cast<float>(next(400) - 200)};
            Vec2 size{static_cast<float>(next(12)), static_cast<float>(next(12))};
            model[id] = {true, {min, min + size}};
            grid.Set(id, model[id].box);
        }
        if (round % 50 == 0) {
            Vec2 min{static_cast<float>(next(400) - 220), static_cast<float>(next(400) - 220)};
            check({min, min + Vec2{40, 40}});
        }
        if (round == 3000) {
            grid.Clear();
            for (Entry& e : model) e.in = false;
            EXPECT_EQ(grid.Size(), 0u);
        }
    }
    check({{-1000, -1000}, {1000, 1000}});
    std::size_t in = 0;
    for (const Entry& e : model) in += e.in;
    EXPECT_EQ(grid.Size(), in);
}

// Counts the entries of the trigger it sits on, and the frame of each.
class EntryLog : public eng::Behaviour {
public:
    ENG_CLONEABLE(EntryLog)
    std::vector<std::int64_t> frames;
    void TriggerEntered(Collider&) override { frames.push_back(GetScene().FrameCount()); }
};

// The game's mouse (a 5.4 x 6.6 box) at 2000 units/s, the fastest the game flies, moves 33 units
// a step: a coin of radius 6 can lie wholly between two of its steps.
TEST(StaticTriggers, ACoinCrossedWithinOneStepAt2000IsStillCollected) {
    struct Case {
        const char* what;
        Vec2 coin;             // relative to where the box starts; it moves straight up
        std::int64_t entryAt;  // frames after the push; 0: never
    } cases[] = {
        {"jumped through the middle", {0, 16}, 1},
        {"grazed by the side", {7.5f, 16}, 1},
        {"overlapping at the end: seen by the next step's test", {0, 33}, 2},
        {"beside the path", {12, 16}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Log::SetEcho(false);
        Scene scene;
        scene.Begin();
        SceneObject& mouse = scene.Create("mouse");
        mouse.transform().SetPosition({100, 1000, 0});
        eng::RigidBody proto;
        proto.gravityScale = 0;
        auto& rb = mouse.Add<eng::RigidBody>(proto);
        Collider::AddBox(mouse, {5.4f, 6.6f});
        SceneObject& coin = scene.Create("coin");
        coin.transform().SetPosition({100 + c.coin.x, 1000 + c.coin.y, 0});
        Collider::AddCircle(coin, 6, {}, true);
        auto& log = coin.Add<EntryLog>();
        scene.RunFrame(kFrame, {});
        rb.SetVelocity({0, 2000});
        const std::int64_t pushed = scene.FrameCount();
        for (int i = 0; i < 6; ++i) scene.RunFrame(kFrame, {});
        EXPECT_NEAR(mouse.transform().Position().y, 1000 + 6 * 2000 * kFrame, 0.5);
        if (c.entryAt == 0) {
            EXPECT_TRUE(log.frames.empty());
        } else {
            ASSERT_EQ(log.frames.size(), 1u) << "entered once";
            EXPECT_EQ(log.frames[0] - pushed, c.entryAt);
        }
    }
}

// A pad that bobs: the same rest pose in two scenes, one watched by a camera all along.
struct IdleScene {
    Scene scene;
    SceneObject* camera;
    SceneObject* pad;
    eng::IdleAnimation* idle;
    IdleScene(Vec3 padAt, Vec3 cameraAt) {
        eng::Log::SetEcho(false);
        camera = &scene.Create("cam");
        camera->Add<eng::Camera>().orthographicSize = 100;
        camera->transform().SetPosition(cameraAt);
        pad = &scene.Create("pad");
        pad->transform().SetPosition(padAt);
        idle = &pad->Add<eng::IdleAnimation>();
        scene.Begin();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kFrame, {});
    }
    eng::PoseInterpolator::Pose Pose() const {
        const eng::Transform& t = pad->transform();
        return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    }
};

TEST(IdleAnimation, FarFromEveryCameraItRestsAndIsExactlyPosedWhenItComesNear) {
    const Vec3 far{0, 5000, 0};
    IdleScene watched(far, {0, 5000, -2});  // the camera always on it
    IdleScene lazy(far, {0, 0, -2});        // the camera 5000 units away
    const auto rest = lazy.Pose();
    for (int f = 0; f < 90; ++f) {
        watched.Frames(1);
        lazy.Frames(1);
        ASSERT_EQ(lazy.Pose(), rest) << "not animated while nothing is near, frame " << f;
    }
    EXPECT_FALSE(watched.Pose() == rest) << "the watched one moves";

    // The camera comes near: at the end of that frame it holds the very pose it would have had.
    lazy.camera->transform().SetPosition({0, 4950, -2});
    watched.Frames(1);
    lazy.Frames(1);
    EXPECT_EQ(lazy.Pose(), watched.Pose());
    watched.Frames(7);
    lazy.Frames(7);
    EXPECT_EQ(lazy.Pose(), watched.Pose());

    // Moved away again and re-based twice without a frame between (a new day's rearrangement, a
    // far pad): the wobble it last had is not taken for its rest.
    lazy.camera->transform().SetPosition({0, 0, -2});
    lazy.Frames(30);
    for (Vec3 to : {Vec3{300, 2000, 0}, Vec3{-300, 4000, 0}}) {
        eng::Transform& t = lazy.pad->transform();
        t.SetPosition(to);
        lazy.idle->SetRestPose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    }
    EXPECT_EQ(lazy.idle->RestRotation(), 0);
    EXPECT_EQ(lazy.idle->RestScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(lazy.idle->RestPosition(), (Vec3{-300, 4000, 0}));
}

// A copy of a pad that is already in play (not of a hidden template) takes a place of its own:
// freeing the copy leaves the original bobbing.
TEST(IdleAnimation, ACopyOfAPadInPlayHasItsOwnPlace) {
    IdleScene copied({0, 0, 0}, {0, 0, -2});
    SceneObject& copy = copied.scene.Instantiate(*copied.pad, {40, 0, 0});
    copied.Frames(1);
    copied.scene.Destroy(copy);
    copied.Frames(1);
    const auto before = copied.Pose();
    copied.Frames(30);
    EXPECT_FALSE(copied.Pose() == before) << "the original still bobs";
}

TEST(IdleAnimation, ATriggerTestBringsAFarPadToItsPoseFirst) {
    const Vec3 far{0, 5000, 0};
    IdleScene watched(far, {0, 5000, -2});
    IdleScene lazy(far, {0, 0, -2});
    for (IdleScene* s : {&watched, &lazy}) Collider::AddBox(*s->pad, {30, 6}, {}, true);
    watched.Frames(40);
    lazy.Frames(40);
    const auto watchedBefore = watched.Pose();
    // A body wakes next to the pad, far from the camera: the trigger test looks there first.
    SceneObject& ball = lazy.scene.Create("ball");
    ball.transform().SetPosition({0, 5020, 0});
    eng::RigidBody proto;
    proto.gravityScale = 0;
    ball.Add<eng::RigidBody>(proto);
    Collider::AddCircle(ball, 2);
    lazy.Frames(1);
    EXPECT_EQ(lazy.Pose(), watchedBefore) << "the pose of the frame before, as a frame step would have left it";
}

TEST(Interpolation, DrawsBetweenTheLastTwoStepsAndPutsTheTruePoseBack) {
    eng::Log::SetEcho(false);
    Scene scene;
    scene.SetInterpolation(true);
    scene.Begin();
    SceneObject& ball = scene.Create("ball");
    eng::RigidBody proto;
    proto.gravityScale = 0;
    auto& rb = ball.Add<eng::RigidBody>(proto);
    Collider::AddCircle(ball, 2);
    scene.RunFrame(kFrame, {});
    rb.SetVelocity({600, 0});  // 10 units a step
    scene.RunFrame(kFrame, {});
    scene.RunFrame(kFrame, {});
    const float now = ball.transform().Position().x;

    // A frame half a step long runs no step: the display moves on by half a step all the same.
    scene.RunFrame(kFrame / 2, {});
    eng::PoseInterpolator& between = *scene.Interpolator();
    between.Apply(scene.DisplayTime());
    EXPECT_NEAR(ball.transform().Position().x, now - 5, 1e-3f);
    EXPECT_NEAR(rb.Position().x, now, 1e-3f) << "the body never sees the drawn pose";
    between.Restore();
    EXPECT_EQ(ball.transform().Position().x, now);

    // A teleport is shown at once.
    ball.transform().SetPosition({5000, 0, 0});
    scene.RunFrame(kFrame, {});
    between.Apply(scene.DisplayTime());
    EXPECT_NEAR(ball.transform().Position().x, 5010, 1e-2f);
    between.Restore();
}

}  // namespace
