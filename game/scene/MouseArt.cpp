/*
 * Draws the mouse and its gear as separate child objects under one scaled holder, and stores
 * pointers to the parts that get switched in Launch, so that the game can show or hide each one
 * alone. Depth comes from the sorting order given to each part, from the glider at 18 up to the
 * hands at 23, while inside a part later shapes cover earlier ones. The rocket pack is left on;
 * the flame, glider, headgear and magnet start hidden. Last, an Animator on the mouse ties two
 * named flags to the pairs of feet and hands.
 */
#include "game/scene/MouseArt.h"

#include "game/launch/Launch.h"
#include "game/scene/Tuning.h"
#include "platform/render/Render.h"
#include "platform/scene/Animator.h"

namespace {
using eng::Color;
using eng::Vec2;

constexpr Color kFur = Color::Rgb(160, 160, 172);
constexpr Color kFurDark = Color::Rgb(118, 118, 130);
constexpr Color kBelly = Color::Rgb(222, 218, 226);
constexpr Color kEarInside = Color::Rgb(240, 160, 175);
constexpr Color kNose = Color::Rgb(230, 90, 120);
// Also colours the whiskers and the glider's frame, so a change here reaches beyond the eyes.
constexpr Color kEye = Color::Rgb(20, 20, 28);
constexpr Color kSuit = Color::Rgb(235, 120, 40);
constexpr Color kMetal = Color::Rgb(190, 196, 210);

// Returns the renderer so that the caller can add shapes; its Object() is what gets stored in
// Launch or bound to the animator.
eng::ShapeRenderer& Part(eng::SceneObject& parent, const char* name, int order) {
    eng::SceneObject& o = parent.GetScene().Create(name, &parent);
    auto& s = o.Add<eng::ShapeRenderer>();
    s.sortingOrder = order;
    return s;
}
}  // namespace

// Meant to run once for a mouse: a second call would add another full set of parts and point
// `launch` at the new ones, leaving the first set in the scene.
void BuildMouseArt(eng::SceneObject& mouse, Launch& launch) {
    // Every part hangs from one holder drawn larger than the parts' own units; the body's collider
    // on the mouse itself keeps its own size.
    const float scale = tuning::kMouseArtScale;
    eng::SceneObject& art = mouse.GetScene().Create("MouseArt", &mouse);
    // Depth keeps a scale of 1, so the small z offsets used below are not enlarged with the
    // drawing.
    art.transform().SetLocalScale({scale, scale, 1});

    // Sorting orders: 20 rocket behind the body, 21 body, 22 face and gear, 23 hands in front.
    auto& rocketPack = Part(art, "Rocket", 20);
    rocketPack.AddPolygon({{-2.2f, -3.2f}, {2.2f, -3.2f}, {2.2f, 3.0f}, {0, 4.4f}, {-2.2f, 3.0f}}, kMetal);
    rocketPack.AddPolygon({{-2.2f, -3.2f}, {-4.2f, -4.6f}, {-2.2f, -1.0f}}, Color::Rgb(210, 60, 50));
    rocketPack.AddPolygon({{2.2f, -3.2f}, {2.2f, -1.0f}, {4.2f, -4.6f}}, Color::Rgb(210, 60, 50));
    rocketPack.Object().transform().SetLocalPosition({0, 0.3f, 0.1f});
    launch.rocket = &rocketPack.Object();

    // The flame hangs from the holder and not from the rocket pack, so each can be shown without
    // the other. Order 19 puts it behind the pack.
    auto& flame = Part(art, "MainRocket", 19);
    flame.AddPolygon({{-1.6f, -3.4f}, {1.6f, -3.4f}, {0, -9.5f}}, Color::Rgb(255, 150, 30));
    flame.AddPolygon({{-0.8f, -3.4f}, {0.8f, -3.4f}, {0, -6.8f}}, Color::Rgb(255, 240, 140));
    flame.Object().SetActive(false);
    launch.mainRocket = &flame.Object();

    // The order of these calls matters. The ears come before the head so that its fur covers their
    // lower part, and the muzzle comes before the nose that lies on it.
    auto& body = Part(art, "Body", 21);
    body.AddEllipse({0, -0.6f}, {2.9f, 3.2f}, 0, kSuit);
    body.AddEllipse({0, -0.9f}, {1.7f, 2.2f}, 0, kBelly);
    body.AddLine({-2.6f, -2.2f}, {-5.2f, -3.6f}, 0.7f, kFurDark);  // tail
    body.AddLine({-5.2f, -3.6f}, {-6.4f, -2.4f}, 0.6f, kFurDark);
    body.AddEllipse({-2.4f, 4.6f}, {1.6f, 1.6f}, 0, kFur);  // ears
    body.AddEllipse({2.4f, 4.6f}, {1.6f, 1.6f}, 0, kFur);
    body.AddEllipse({-2.4f, 4.6f}, {0.95f, 0.95f}, 0, kEarInside);
    body.AddEllipse({2.4f, 4.6f}, {0.95f, 0.95f}, 0, kEarInside);
    body.AddEllipse({0, 2.7f}, {2.5f, 2.1f}, 0, kFur);    // head
    body.AddEllipse({0, 1.9f}, {1.2f, 0.8f}, 0, kBelly);  // muzzle
    body.AddCircle({-0.9f, 3.2f}, 0.42f, kEye);
    body.AddCircle({0.9f, 3.2f}, 0.42f, kEye);
    // Both glints are shifted by the same (0.15, 0.15) from their eye's centre, not mirrored, so
    // the light seems to come from one side.
    body.AddCircle({-0.75f, 3.35f}, 0.13f, {1, 1, 1, 1});
    body.AddCircle({1.05f, 3.35f}, 0.13f, {1, 1, 1, 1});
    body.AddCircle({0, 2.2f}, 0.36f, kNose);
    body.AddLine({0.4f, 1.9f}, {2.3f, 2.2f}, 0.08f, kEye);  // whiskers
    body.AddLine({-0.4f, 1.9f}, {-2.3f, 2.2f}, 0.08f, kEye);

    // Feet down when flying, tucked up on the ground ("NoFeet").
    auto& feet = Part(art, "FeetDown", 21);
    feet.AddEllipse({-1.3f, -3.6f}, {1.1f, 0.5f}, 0, kFurDark);
    feet.AddEllipse({1.3f, -3.6f}, {1.1f, 0.5f}, 0, kFurDark);
    auto& tucked = Part(art, "FeetTucked", 21);
    tucked.AddEllipse({-1.6f, -2.7f}, {0.9f, 0.45f}, 20, kFurDark);
    tucked.AddEllipse({1.6f, -2.7f}, {0.9f, 0.45f}, -20, kFurDark);

    // Hands at the sides, or out holding the glider ("NoHands").
    auto& hands = Part(art, "HandsDown", 23);
    hands.AddEllipse({-2.9f, -0.6f}, {0.55f, 0.9f}, 15, kFur);
    hands.AddEllipse({2.9f, -0.6f}, {0.55f, 0.9f}, -15, kFur);
    auto& handsOut = Part(art, "HandsOut", 23);
    // The arms end at (-4.6, 3.4) and (4.6, 3.4), exactly the ends of the glider's control bar.
    // Move them together or the hands will miss the bar.
    handsOut.AddLine({-2.4f, 0.4f}, {-4.6f, 3.4f}, 0.9f, kFur);
    handsOut.AddLine({2.4f, 0.4f}, {4.6f, 3.4f}, 0.9f, kFur);

    // A hang glider: a striped delta wing over the head, its A-frame held in the raised hands.
    auto& gliderArt = Part(art, "Glider", 18);
    const Vec2 nose{0, 11.5f}, keel{0, 7.4f};
    const Color wingA = Color::Rgb(230, 60, 60), wingB = Color::Rgb(255, 205, 60);
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // `mid` is the halfway point of the trailing edge from keel to tip: x is 13.5 / 2 = 6.75
        // and y is (7.4 + 5.6) / 2 = 6.5. Both stripes share the line from the nose to it, so it
        // has to be worked out again if keel or tip moves.
        const Vec2 tip{13.5f * s, 5.6f}, mid{6.75f * s, 6.5f};
        gliderArt.AddPolygon({nose, keel, mid}, wingA);
        gliderArt.AddPolygon({nose, mid, tip}, wingB);
        gliderArt.AddLine(nose, tip, 0.45f, kEye);                 // leading edge
        gliderArt.AddLine(keel, tip, 0.2f, kEye.WithAlpha(0.6f));  // trailing edge
        gliderArt.AddLine(keel, {4.6f * s, 3.4f}, 0.3f, kEye);     // A-frame down to the hands
    }
    // The centre line is drawn after both halves so that it covers the seam where the two inner
    // stripes meet.
    gliderArt.AddLine(nose, keel, 0.35f, kEye);
    gliderArt.AddLine({-4.6f, 3.4f}, {4.6f, 3.4f}, 0.3f, kEye);  // control bar
    gliderArt.Object().SetActive(false);
    launch.glider = &gliderArt.Object();

    auto& helmet = Part(art, "Helmet", 22);
    helmet.AddEllipse({0, 3.4f}, {2.7f, 1.6f}, 0, Color::Rgb(240, 240, 245));
    helmet.AddPolygon({{-2.7f, 3.1f}, {2.7f, 3.1f}, {2.7f, 3.6f}, {-2.7f, 3.6f}}, Color::Rgb(200, 40, 40));
    helmet.Object().SetActive(false);
    launch.helmet = &helmet.Object();
    // The three kinds of eyewear share one sorting order and cover the same strip of the face, so
    // showing two at once would overlap them. These lenses use the eyes' own centres, (-0.9, 3.2)
    // and (0.9, 3.2).
    auto& aviators = Part(art, "Aviators", 22);
    aviators.AddEllipse({-0.9f, 3.2f}, {0.8f, 0.6f}, 0, Color::Rgb(120, 80, 30));
    aviators.AddEllipse({0.9f, 3.2f}, {0.8f, 0.6f}, 0, Color::Rgb(120, 80, 30));
    aviators.Object().SetActive(false);
    launch.googleOne = &aviators.Object();
    auto& protective = Part(art, "Protective", 22);
    protective.AddPolygon({{-2.0f, 2.7f}, {2.0f, 2.7f}, {2.0f, 3.8f}, {-2.0f, 3.8f}},
                          Color::Rgb(80, 200, 120).WithAlpha(0.85f));
    protective.Object().SetActive(false);
    launch.googleTwo = &protective.Object();
    auto& highTech = Part(art, "HighTech", 22);
    highTech.AddPolygon({{-2.2f, 2.8f}, {2.2f, 2.8f}, {2.0f, 3.8f}, {-2.0f, 3.8f}},
                        Color::Rgb(40, 230, 255).WithAlpha(0.9f));
    highTech.AddLine({-2.2f, 3.3f}, {2.2f, 3.3f}, 0.15f, {1, 1, 1, 1});
    highTech.Object().SetActive(false);
    launch.googleThree = &highTech.Object();

    auto& magnet = Part(art, "Magnet", 22);
    magnet.AddLine({-1.2f, -1.2f}, {-1.2f, 0.8f}, 0.8f, Color::Rgb(220, 40, 40));
    magnet.AddLine({1.2f, -1.2f}, {1.2f, 0.8f}, 0.8f, Color::Rgb(220, 40, 40));
    magnet.AddLine({-1.2f, 0.8f}, {1.2f, 0.8f}, 0.8f, Color::Rgb(220, 40, 40));
    // The metal tips are a little wider than the red legs, 0.82 against 0.8, so that no red edge
    // shows beside them.
    magnet.AddLine({-1.2f, -1.2f}, {-1.2f, -0.6f}, 0.82f, kMetal);
    magnet.AddLine({1.2f, -1.2f}, {1.2f, -0.6f}, 0.82f, kMetal);
    magnet.Object().transform().SetLocalPosition({0, -0.8f, 0});
    magnet.Object().SetActive(false);
    launch.magnetGameObject = &magnet.Object();

    // The two side packs' flames: particle streams whose material follows the cheese level. They
    // hang from the main flame, so they burn exactly while it does: in flight, while the mouse
    // pushes or climbs, never while it rests in the pouch or is dragged.
    for (int side = -1; side <= 1; side += 2) {
        eng::SceneObject& o =
            mouse.GetScene().Create(side < 0 ? "LeftRocketParticle" : "RightRocketParticle", &flame.Object());
        // The position is local, so the holder's scale already applies to it. The speed and the
        // particle sizes below are multiplied by `scale` by hand to match the enlarged drawing.
        o.transform().SetLocalPosition({side * 3.4f, -4.4f, 0.2f});
        auto& ps = o.Add<eng::ParticleSystem>();
        ps.sortingOrder = 19;
        ps.emitting = true;
        ps.rate = 40;
        ps.emitVelocity = Vec2{0, -30} * scale;
        ps.spread = 12;
        ps.startSize = 1.4f * scale;
        ps.endSize = 0.3f * scale;
        // With a speed of 30 before scaling, a particle travels about 30 * 0.25 = 7.5 units before
        // it dies. At a rate of 40 about ten are alive at once on each side.
        ps.lifetime = 0.25f;
        ps.startColor = {1, 1, 1, 0.9f};
        // The colour stays white and only the alpha falls, from 0.9 to 0, so the stream fades out
        // instead of ending sharply.
        ps.endColor = {1, 1, 1, 0};
        (side < 0 ? launch.leftRocketParticle : launch.rightRocketParticle) = &ps;
    }

    // The last argument is the flag value at which the part shows. Setting "NoFeet" to true
    // therefore swaps the lowered feet for the tucked ones, and "NoHands" swaps the hands at the
    // sides for the raised ones, so one flag keeps a pair from showing together.
    auto& animator = mouse.Add<eng::Animator>();
    animator.Bind("NoFeet", feet.Object(), false);
    animator.Bind("NoFeet", tucked.Object(), true);
    animator.Bind("NoHands", hands.Object(), false);
    animator.Bind("NoHands", handsOut.Object(), true);
    launch.mouseAnimator = &animator;
}
