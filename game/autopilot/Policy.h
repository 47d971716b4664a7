#pragma once
// The autopilot's decisions, from what a player sees: the mouse and the items on the screen, the
// fuel bar and the counters during a flight; the cards, their prices and the cash in the shop. It
// knows nothing of the game's record, so what it does a player could do.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UI.h"

namespace autopilot {

enum class Strategy { Greedy, BandFirst, Balanced };
// "greedy", "band-first", "balanced"; false for any other name.
bool StrategyFromName(const std::string& name, Strategy& out);
const char* StrategyName(Strategy s);

// How quick the hands are in flight: `Quick` looks and acts every frame; `Casual` looks every
// quarter of a second and acts a fifth of a second after each look, holding what it did until the
// next act, as an unhurried player does.
enum class Hands { Quick, Casual };
// "quick", "casual"; false for any other name.
bool HandsFromName(const std::string& name, Hands& out);
struct HandsTiming {
    int lookFrames;   // frames from one look at the screen to the next
    int delayFrames;  // frames from a look to the act it leads to
};
HandsTiming TimingOf(Hands hands);

// --- the flight --------------------------------------------------------------------------------------
struct SeenItem {
    eng::Vec2 position;  // world units
    bool platform = false;
};

struct FlightView {
    eng::Vec2 mouse;     // world units
    eng::Vec2 velocity;  // units per second, as the player reads it off the motion on screen
    float fuel = 0;      // the fuel bar, 0 (empty) to 1 (full)
    int gliders = 0;     // the counters in the top right
    int boosts = 0;
    bool gliding = false;         // the glider is open over the mouse
    std::vector<SeenItem> items;  // the items on the screen
    bool goalSeen = false;        // some of Mars is on the screen, or its glow on the edge
    eng::Vec2 goal;               // its centre, world units, as far as the player can tell
    // The radar, once bought: the way its arrow points and the distance it reads.
    bool radar = false;
    eng::Vec2 radarDirection;  // unit vector from the mouse toward Mars
    float radarDistance = 0;   // ft
};

struct FlightAction {
    int steer = 0;           // -1: hold the left half of the screen, +1: the right half, 0: let go
    bool swipeUp = false;    // open a glider
    bool swipeDown = false;  // fire an e-boost
};

FlightAction DecideFlight(const FlightView& view);

// --- the shop ----------------------------------------------------------------------------------------
struct ShopCard {
    std::string object;  // the card's scene object, e.g. "BandItem"
    double price = 0;
    bool atMax = false;   // the card says "Max"
    bool usable = false;  // the card is lit: the next level is affordable
    eng::Rect rect;       // on the screen, pixels
};

struct ShopView {
    double cash = 0;
    int screenW = 0, screenH = 0;
    std::vector<ShopCard> cards;  // in card order
};

// The index of the card to buy next, or -1 to stop shopping. `turn` is the balanced strategy's
// place in the round of cards, kept from one purchase to the next.
int ChooseCard(Strategy strategy, const ShopView& view, int& turn);

// Where to press to hit `rect`: its centre, pulled inside the screen, or false when no part of it
// is on the screen.
bool PressPoint(const eng::Rect& rect, int screenW, int screenH, eng::Vec2& out);

}  // namespace autopilot
