#pragma once
// Every tunable value of the game scene, in one place. Tuning the game is editing this file.
#include <cstddef>

#include "platform/core/Math.h"

namespace tuning {

// --- the slingshot -----------------------------------------------------------------------------
// Where the band's anchor sits; the mouse hangs in the pouch just below it.
inline constexpr eng::Vec2 kAnchor{0, 55};
// How far the mouse can be pulled from the anchor. A reach the player sees and feels: at 38 units
// and 1.67 Hz the band throws at about 400 units/s before the launch impulse.
inline constexpr float kMaxDragDistance = 38;
// Each Height level lets the band stretch this much further: about 13 units/s more throw, some
// 120 ft more climb on day one. Ten levels reach 50, as far as the pouch goes straight down before
// the mouse's body touches the ground (rest point 54.5, half the body 3.3 and the skins 0.64).
inline constexpr float kReachPerHeightLevel = 1.2f;
// A quarter period of the band's spring equals the 0.15 s the band pulls before the launch
// impulse, so the mouse leaves the band at its fastest. No damping: none of the pull is lost.
inline constexpr float kBandFrequency = 1.67f;
inline constexpr float kBandDamping = 0;
// The pouch springs back to the anchor on its own after the release, stiff and well damped.
inline constexpr float kPouchFrequency = 4.0f;
inline constexpr float kPouchDamping = 0.9f;
// Where the posts of the slingshot stand, either side of the anchor, and how tall they are.
inline constexpr float kPostOffsetX = 24;
inline constexpr float kPostTop = 62;

// A press this close to the resting mouse's centre grabs it: 1.5 times the drawn mouse's height
// (18.9 units from the rocket's fin to the ears), so a press well above its head or beside it
// takes. The circle holds the whole press box below.
inline constexpr float kGrabRadius = 28.4f;
// A press that misses shows a ring around the mouse that grows and fades for this long.
inline constexpr float kGrabPulseSeconds = 0.45f;
// The first-screen drag hint: a hand pulls from the mouse to this offset and back, once a cycle.
inline constexpr eng::Vec2 kDragHintPull{-12, -36};
inline constexpr float kDragHintCycle = 1.8f;

// A gamepad's stick within a fifth of its travel from the centre counts as centred: sticks at rest
// lean by up to a tenth on worn pads, and the pouch must not creep while the player only holds A.
inline constexpr float kPadDeadZone = 0.2f;

// --- the mouse --------------------------------------------------------------------------------
// The mouse is drawn this much larger than its art's own units (10.8 tall from the rocket's fin to
// the ears), so that he reads as the hero: 18.9 units, which is 119 px tall at 640 x 1136, 67 px at
// 1136 x 640 and 84 px at 480 x 800 with the camera below, and taller than every coin and the
// spaceman. His body cannot grow as much (kMouseBox): the ears, the tail and the rocket's fin
// reach past it, as a cartoon's do.
inline constexpr float kMouseArtScale = 1.75f;
// Mass 5: every impulse (the launch's, a boost's 2000, a pad's) moves the mouse by a fifth of it.
// A day-one launch impulse of -350 takes 70 units/s off the band's throw; a boost gives 400 units/s,
// some 1600 ft of climb, so Mars takes a strong band and cheese as well as the boosts.
inline constexpr float kMouseMass = 5;
// The mouse's gravity scale in flight: -49 units/s^2, about 1.5 g in feet. Set when the mouse is
// made, at every new day and whenever a glider folds away.
inline constexpr float kMouseGravityScale = 5;
// The body's box, as large as the ground rule allows: standing or lying, the pivot rests at 3.93
// above the ground (half the box, 3.3, plus the physics skins of body and ground, 0.32 each, less the
// contact's slop), below the 4 units at which the flight rules switch to the ground. It holds the
// drawn torso.
inline constexpr eng::Vec2 kMouseBox{6.6f, 6.6f};
// Where a press grabs the mouse, in its local units: everything drawn of it in the pouch, from the
// tail's tip (-6.7) to the rocket's fin (4.2) across and from the fin (-4.6) to the ears' tops (6.2)
// up in the art's own units, drawn kMouseArtScale larger, with 2.5 more all round for a finger that
// lands on the edge. The body above stays smaller.
inline constexpr eng::Vec2 kMousePressMin{-6.7f * kMouseArtScale - 2.5f, -4.6f * kMouseArtScale - 2.5f};
inline constexpr eng::Vec2 kMousePressMax{4.2f * kMouseArtScale + 2.5f, 6.2f * kMouseArtScale + 2.5f};
// Sideways force of one rocket pack (mass x units/s^2): 125 units/s^2, about 2.5 g, on a mass of 5.
inline constexpr float kSpeedLeftRight = 625;

// --- the launch ---------------------------------------------------------------------------------
// The band pulls for this long after the release before the launch impulse (see kBandFrequency).
inline constexpr float kReleaseTime = 0.15f;
// Part of every launch impulse, beside the band's and the cheese's: on day one (band 0, cheese 50)
// the impulse is -350, a throw the first band and cheese levels soon outgrow.
inline constexpr float kBandReductionForce = -400;

// --- fuel ----------------------------------------------------------------------------------------
// The tank before any Fuel Tank level (each adds its own amount), and what one rocket pack burns
// in each physics step it fires, times the pack's reduction (1, less with every pack level bought):
// 50000 / 300 is 167 steps, 2.8 s of one pack on day one.
inline constexpr float kBaseFuel = 50000;
inline constexpr float kBaseFuelReduction = 300;

// --- touches and swipes -------------------------------------------------------------------------
// A finger that moves still steers while its position, in fractions of the screen, lies within
// this distance of the bottom-left corner: 2 holds the whole screen (1.41 at most), so a finger
// steers wherever it slides.
inline constexpr float kTouchStationaryLeeway = 2;
// A finger's stroke is a swipe once it runs this many pixels up or down, more than sideways (half
// as far on a landscape screen, which is shorter).
inline constexpr float kSwipeThreshold = 80;
// A pointer's stroke, from where the button went down to where it went up, shorter than this many
// pixels is a press, not a swipe.
inline constexpr float kMinSwipeLength = 9;

// --- the glider and the e-boost ------------------------------------------------------------------
// An open glider: gravity at a fifth of the flying value, for five seconds.
inline constexpr float kGliderGravityScale = 1;
inline constexpr float kGliderTime = 5;
// The e-boost's kick, straight up (400 units/s on the mass of 5), and how long it blocks the next.
inline constexpr float kEboostImpulse = 2000;
inline constexpr double kEboostLock = 2;

// --- dialogue -------------------------------------------------------------------------------------
// Seconds between two typed characters of Tobin's story.
inline constexpr float kLetterPause = 0.2f;

// --- the flight report -------------------------------------------------------------------------
// After a crash or an upside-down landing the report tells how the landing factor is earned: the
// first three times, then every fifth time, so that it teaches without nagging.
inline constexpr int kLandingTipFirstTimes = 3;
inline constexpr int kLandingTipEvery = 5;

// --- milestones ------------------------------------------------------------------------------------
// A milestone's banner shows this long (a short read of a name), fading in and out at its ends.
inline constexpr float kMilestoneSeconds = 3;
inline constexpr float kMilestoneFadeSeconds = 0.25f;

// --- camera and screen -------------------------------------------------------------------------
// Half the view's height: 180 units tall. Close enough that the mouse (kMouseArtScale) is 67 px tall
// on a landscape screen of 640 px; far enough that at the camera's lowest height (75) the ground
// still shows (15 units of it) and the whole drag fits, and that a falling mouse sees 94 units below
// his pivot: the next 1.5 s of a fall from the top of his flight (55 units) and more.
inline constexpr float kCameraSize = 90;
inline constexpr int kDefaultScreenW = 640;
inline constexpr int kDefaultScreenH = 1136;

// --- screens and texts -------------------------------------------------------------------------
// In a window wider than tall the canvases scale by width and height alike: a canvas then holds
// as many reference units as the 640 x 1136 reference (1136 x 640 at 1136 x 640 pixels), so a
// text's reference size is about its size in pixels there.
inline constexpr float kLandscapeMatch = 0.5f;
// No text a player reads is drawn smaller than this (pixels), on screens whose shorter side is at
// least kSmallScreenSide; smaller screens allow a little less. A text too big for its box shrinks
// down to the floor, then wraps.
inline constexpr float kTextFloorPx = 14;
inline constexpr float kSmallScreenTextFloorPx = 12;
inline constexpr float kSmallScreenSide = 640;

// --- the ground --------------------------------------------------------------------------------
// The ground's top is y = 0, wide enough for the whole wrapped world (x = +-4300).
inline constexpr float kGroundHalfWidth = 4600;
inline constexpr float kGroundDepth = 60;

// --- the goals ----------------------------------------------------------------------------------
// The Moon stands in the middle of the item field, straight above the slingshot: a strong day's
// flight passes through it on the way up. Radius in world units (feet).
inline constexpr eng::Vec2 kMoonPosition{0, 5000};
inline constexpr float kMoonRadius = 220;
// Mars floats far above the top of the item field (9500): its lower edge at 14500 takes a full
// band, the finest cheese and all five boosts, most of the shop. It is wide, so a flight that
// drifts a few hundred feet sideways still gets in.
inline constexpr eng::Vec2 kMarsPosition{0, 15400};
inline constexpr float kMarsRadius = 900;
// The end-of-game camera frames the whole of Mars with some space round it.
inline constexpr float kGameCompleteCameraSize = 1150;

// --- the saved game -----------------------------------------------------------------------------
// The largest amount a stored record may hold (cash, and the statistics: seconds in the air, coins,
// platforms, landings); past it the value was edited or damaged on disk and falls back to its
// initial value. A day pays at most some hundred thousand dollars (the autopilot's best days pay
// about $90,000), so no game comes near a thousand million million, and below 2^53 (about 9e15) a
// double still counts every whole dollar exactly.
inline constexpr double kMaxStoredAmount = 1e15;
// The latest day a stored record may be on: a day is a flight of several seconds at least, so a
// million days is years of play without a break, and the HUD still shows it ("1,000,000").
inline constexpr double kMaxStoredDays = 1e6;

// --- colours ---------------------------------------------------------------------------------------
inline constexpr eng::Color kSkyColor = eng::Color::Rgb(120, 190, 245);
inline constexpr eng::Color kSpaceColor = eng::Color::Rgb(8, 10, 30);

// --- sound effect levels (0..1 of the effects volume; every effect clip peaks alike) ------------
// Dozens of coins ring in one flight: under the music, or they tire the ear.
inline constexpr float kCoinSoundLevel = 0.35f;
// The spaceman is found once a day at most: it may stand out.
inline constexpr float kSpacemanSoundLevel = 0.7f;
// A bounce is the flight's big event, heard over the roar of the packs.
inline constexpr float kBounceSoundLevel = 0.6f;
// Hold-to-buy repeats the till several times a second; a little lower than a single purchase
// would need.
inline constexpr float kPurchaseSoundLevel = 0.45f;
// The press of every button: felt rather than heard.
inline constexpr float kClickSoundLevel = 0.4f;
// The glider and the e-boost answer a swipe: the player must hear that it took.
inline constexpr float kGliderSoundLevel = 0.6f;
inline constexpr float kEBoostSoundLevel = 0.65f;
// The packs roar as long as a finger is down: a bed under the music, not over it.
inline constexpr float kThrustSoundLevel = 0.3f;

// --- the ghost of the best flight -------------------------------------------------------------------
// Its path is kept at 15 points a second of flight: between them it moves on a straight line, which
// at the mouse's size and speed cannot be told from the flight itself.
inline constexpr float kGhostSampleSeconds = 1.0f / 15.0f;
// A long flight (gliders, a chain of bounces) keeps at most this many points; past it every other
// point goes and the rest are kept twice as far apart. 6000 points are 400 s of flight at full
// rate, about 30 KB in the recording.
inline constexpr std::size_t kGhostMaxSamples = 6000;
// Faint: a pale blue copy that lets the mouse, the coins and the sky show through.
inline constexpr eng::Color kGhostTint{0.7f, 0.85f, 1.0f, 0.38f};
// Off the screen its marker stands this far inside the edge nearest to it (a fraction of the view's
// height; at the top and the bottom, a letter clear of the flight's displays), its height in letters
// of this share of the view's height.
inline constexpr float kGhostMarkerInset = 0.07f;
inline constexpr float kGhostMarkerTextHeight = 0.03f;
inline constexpr eng::Color kGhostMarkerColor{1, 1, 1, 0.9f};
// The marker comes only once the whole ghost has left the screen: the mouse's art (packs, ears,
// tail) reaches about this far from its pivot, in feet.
inline constexpr float kGhostArtReach = 7;
inline constexpr eng::Color kGhostMarkerOutline{0.1f, 0.2f, 0.4f, 0.6f};

}  // namespace tuning
