// The ghost of the best flight: its note comes back within its steps and refuses damage, it flies
// the best flight's path during the next flight, a higher flight takes its place, a new game
// forgets it, and switched off it makes nothing at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/presentation/Ghost.h"
#include "game/presentation/Settings.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"
#include "platform/render/Render.h"
#include "support/Harness.h"

namespace {

// Samples come 15 to the second. The angle jumps by 37.1 degrees a point and passes the turn from
// 180 to -180 on the way: point 9 is at 153.9, point 10 at -169.
GhostFlight SomeFlight() {
    GhostFlight f;
    f.apex = 1234.5f;
    for (int i = 0; i < 200; ++i) {
        const float t = i / 15.0f;
        f.samples.push_back({t, -4299.9f + i * 3.3f, 54.5f + i * i * 0.7f, std::fmod(i * 37.1f, 360.0f) - 180});
    }
    return f;
}

TEST(GhostNote, ComesBackWithinItsSteps) {
    const GhostFlight f = SomeFlight();
    GhostFlight back;
    ASSERT_TRUE(DecodeGhostFlight(EncodeGhostFlight(f), back));
    EXPECT_EQ(back.apex, f.apex);
    ASSERT_EQ(back.samples.size(), f.samples.size());
    for (std::size_t i = 0; i < f.samples.size(); ++i) {
        // The margins are what rounding to the nearest 0.001 s, 1/16 unit and 1/8 degree would
        // leave, while the apex above must come back exactly.
        EXPECT_NEAR(back.samples[i].t, f.samples[i].t, 0.0005f) << i;
        EXPECT_NEAR(back.samples[i].x, f.samples[i].x, 1 / 32.0f) << i;
        EXPECT_NEAR(back.samples[i].y, f.samples[i].y, 1 / 32.0f) << i;
        EXPECT_NEAR(back.samples[i].rotation, f.samples[i].rotation, 1 / 16.0f) << i;
    }
    // The limit is 1600 bytes for 200 points; four plain floats a point would take 3200.
    EXPECT_LT(EncodeGhostFlight(f).size(), 200u * 8) << "a few bytes a point";
}

TEST(GhostNote, RefusesWhatNoFlightLeaves) {
    const std::string good = EncodeGhostFlight(SomeFlight());
    std::string wrongLayout = good;
    wrongLayout[0] = 2;
    GhostFlight back;
    // Both bad flights go through the encoder, so it is the decoder that has to turn them down.
    GhostFlight goingBack;
    goingBack.samples = {{1, 0, 0, 0}, {0.5f, 0, 0, 0}};
    GhostFlight farOut;
    farOut.samples = {{0, 2e6f, 0, 0}};
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"another layout", wrongLayout},
        {"cut short", good.substr(0, good.size() - 1)},
        {"more after its end", good + "x"},
        {"time running back", EncodeGhostFlight(goingBack)},
        {"a point beyond the world", EncodeGhostFlight(farOut)},
        {"more points than a flight keeps", std::string("\x01\0\0\0\0\xff\xff\xff\x0f", 9)},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeGhostFlight(c.bytes, back)) << c.what;
}

TEST(GhostAt, GoesStraightBetweenPointsAndNotAcrossTheWrap) {
    GhostFlight f;
    // The first step turns 20 degrees through 180, not 340 back through 0. The step from 4290 to
    // -4290 is the wrap, where a straight line would sweep the ghost over the whole field.
    f.samples = {{0, 0, 0, 170}, {1, 10, 20, -170}, {2, 4290, 30, 0}, {3, -4290, 40, 0}};
    const struct {
        float t;
        GhostSample want;
    } cases[] = {
        {-1, {0, 0, 0, 170}},        // before the release: where it began
        {0.5f, {0.5f, 5, 10, 180}},  // half way, turning the short way round through 180
        {2.5f, {2, 4290, 30, 0}},    // across the wrap: it stays on its side until the next point
        {9, {3, -4290, 40, 0}},      // after its flight: where it came to rest
    };
    for (const auto& c : cases) {
        const GhostSample g = GhostAt(f, c.t);
        EXPECT_NEAR(g.x, c.want.x, 1e-3f) << c.t;
        EXPECT_NEAR(g.y, c.want.y, 1e-3f) << c.t;
        // Adding 360 before the remainder makes 180 and -180 the same angle, so either form
        // passes. The sample's own t is not compared.
        EXPECT_NEAR(std::fmod(g.rotation + 360, 360.0f), std::fmod(c.want.rotation + 360, 360.0f), 1e-3f) << c.t;
    }
}

// A built game with its ghost and settings at hand. Both pointers belong to the scene inside `h`
// and are good only as long as it lives.
class GhostGame {
public:
    GhostGame() {
        h.Build();
        h.Frames(1);
        ghost = h.scene().FindAnyByName("GhostOfTheBestFlight")->Get<Ghost>();
        settings = h.scene().FindAnyByName("PauseCanvas")->Get<Settings>();
    }
    // A round flown with a pull of `pull` below the band, to its report.
    void Fly(eng::Vec2 pull) {
        Launch& l = h.launch();
        h.DragAndRelease(l.hook->Position() + pull);
        // At most 7200 frames, two minutes at 60 a second, so a flight that never ends fails
        // instead of hanging. A failed ASSERT leaves only this method; the calling test goes on.
        for (int f = 0; f < 60 * 120 && !l.collecting; ++f) h.Frames(1);
        ASSERT_TRUE(l.collecting) << "the mouse never came to rest";
    }
    // Call it only once the round has reached its report, since it clicks the collect button first
    // and the launch button after it.
    void NextDay() {
        h.Frames(30);
        ASSERT_TRUE(h.scene().ClickUi(h.launch().collectButton->Object()));
        h.Frames(30);
        ASSERT_TRUE(h.scene().ClickUi(h.launch().LaunchButton->Object()));
        h.Frames(120);
    }
    GameHarness h;
    Ghost* ghost = nullptr;
    Settings* settings = nullptr;
};

TEST(Ghost, TheNextFlightShowsTheBestAndAHigherOneTakesItsPlace) {
    GhostGame g;
    Launch& l = g.h.launch();
    g.Fly({-8, -40});
    ASSERT_TRUE(g.ghost->Best());
    const float firstApex = g.ghost->Best()->apex;
    // Exact on purpose: the best's apex has to be the very height the launch recorded, not one
    // worked out again from the samples.
    EXPECT_EQ(firstApex, l.maxHeightReached);
    EXPECT_EQ(g.ghost->Body(), nullptr) << "nothing is made before it first shows";

    g.NextDay();
    g.h.DragAndRelease(l.hook->Position() + eng::Vec2{-2, -10}, 30);
    ASSERT_TRUE(g.ghost->Shown());
    // The body is checked against the path at the flight's own clock, so a ghost running early or
    // late fails here.
    const GhostSample at = GhostAt(*g.ghost->Best(), l.currentTime);
    const eng::Vec3 p = g.ghost->Body()->transform().Position();
    EXPECT_NEAR(p.x, at.x, 1e-3f);
    EXPECT_NEAR(p.y, at.y, 1e-3f);
    EXPECT_GT(g.ghost->Body()->Get<eng::ShapeRenderer>()->parts.size(), 10u) << "a copy of the mouse";
    EXPECT_LT(g.ghost->Body()->Get<eng::ShapeRenderer>()->tint.a, 0.5f) << "faint";
    for (int f = 0; f < 60 * 120 && !l.collecting; ++f) g.h.Frames(1);
    ASSERT_TRUE(l.collecting);
    EXPECT_FALSE(g.ghost->Shown()) << "gone once the flight is over";
    EXPECT_EQ(g.ghost->Best()->apex, firstApex) << "a weak pull does not beat the first flight";

    // The first flight flew high above this one: off the screen, its marker says how high it is.
    g.NextDay();
    g.h.DragAndRelease(l.hook->Position() + eng::Vec2{-1, -6}, 100);
    ASSERT_TRUE(g.ghost->Shown());
    const float ghostY = g.ghost->Body()->transform().Position().y;
    // More than a whole view height lies between them, so the ghost cannot be on the screen while
    // the mouse is.
    ASSERT_GT(ghostY - l.GetTransform().Position().y, g.h.camera().ViewSize().y) << "the ghost is far above";
    ASSERT_TRUE(g.ghost->Marker()->ActiveSelf());
    // The marker gives the ghost's own height, not its distance above the mouse.
    EXPECT_EQ(g.ghost->MarkerText()->text, eng::fmt::Count(ghostY) + " ft");
    const eng::Vec2 marker = g.ghost->Marker()->transform().Position().xy();
    const eng::Vec2 view = g.h.camera().ViewSize(), centre = g.h.camera().GetTransform().Position().xy();
    EXPECT_LT(std::fabs(marker.y - centre.y), view.y * 0.5f) << "on the screen";
    EXPECT_GT(marker.y, centre.y) << "at the top, toward the ghost";
    // The round is flown out to its report because NextDay needs the collect button.
    for (int f = 0; f < 60 * 120 && !l.collecting; ++f) g.h.Frames(1);
    g.NextDay();
    g.Fly({-10, -60});
    ASSERT_GT(l.maxHeightReached, firstApex) << "a harder pull flies higher";
    EXPECT_EQ(g.ghost->Best()->apex, l.maxHeightReached);

    Ghost::ForgetBest();
    g.h.Frames(1);
    EXPECT_FALSE(g.ghost->Best()) << "a new game forgets the last one's best";
}

TEST(Ghost, SwitchedOffItMakesNothing) {
    GhostGame g;
    g.settings->ToggleGhost();
    // The default of -1 tells a stored "off" from a setting that was never written.
    EXPECT_EQ(g.h.store().GetInt(Settings::kGhostKey, -1), 0);
    // The same first two pulls as in the test above, where the ghost does show in the second
    // flight, so only the switch can account for its absence.
    g.Fly({-8, -40});
    g.NextDay();
    g.h.DragAndRelease(g.h.launch().hook->Position() + eng::Vec2{-2, -10}, 60);
    EXPECT_FALSE(g.ghost->Shown());
    EXPECT_EQ(g.ghost->Body(), nullptr);
    EXPECT_EQ(g.h.scene().FindAnyByName("Ghost"), nullptr);
}

}  // namespace
