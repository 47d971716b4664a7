#pragma once
// Plays whole games headless, through the player's own input: a full drag on the slingshot,
// holding a half of the screen to steer, swipes for the glider and the e-boost, the payout's
// Collect, the shop's cards and Launch, all pressed at their places on the screen. The decisions
// are the policy's (Policy.h); this side only looks at the screen for it and moves the pointer.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/autopilot/Policy.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDirector.h"

class Launch;

namespace eng::replay {
class Recorder;
}

namespace autopilot {

struct DayRow {
    int day = 0;
    double apexFt = 0;                   // the flight's height record
    double airS = 0;                     // seconds from the release to the first touchdown
    double groundS = 0;                  // seconds from the first touchdown to the end of the flight
    int coins = 0;                       // coins and spaceman picked up
    int platforms = 0;                   // bounce pads hit
    double earned = 0;                   // the day's payout
    double cash = 0;                     // money after the day's purchases
    std::vector<std::string> purchases;  // card object names, in order
    bool mars = false;                   // the flight reached Mars
};

struct Options {
    int days = 40;
    Strategy strategy = Strategy::Greedy;
};

class Autopilot {
public:
    // `launch` gives the game scene's controller, or null while another scene runs (the loading
    // screen).
    Autopilot(eng::SceneDirector& director, std::function<Launch*()> launch, Options options);

    // Plays up to `days` days or until Mars; prints one line a day and the closing line to `out`.
    // Returns false if the game stopped answering (a flight that never ends, a button that never
    // comes), after saying so on `out`.
    bool Run(std::FILE* out);
    const std::vector<DayRow>& Rows() const { return rows_; }
    // Called when a day's flight has ended and been paid, before the shop (e.g. to dump the state).
    std::function<void(const DayRow&)> afterFlight;
    // Hears every frame it plays (the run's recording), if set.
    eng::replay::Recorder* recorder = nullptr;

    // The table, with its header line.
    static std::string Csv(const std::vector<DayRow>& rows);

private:
    void Frame();
    bool WaitFor(const std::function<bool()>& ready, int maxFrames);
    bool Press(eng::SceneObject& object);
    bool PressAt(eng::Vec2 screen);
    bool StartGame();
    void Drag();
    bool Fly(DayRow& row);
    bool Collect(DayRow& row, double moneyBefore);
    bool Shop(DayRow& row);
    FlightView LookAtFlight(eng::Vec2& lastMouse);
    ShopView LookAtShop() const;
    void Steer(int side);
    void Swipe(bool up);
    bool MarsReached() const;

    eng::Scene& S() { return director_.Current(); }
    const eng::Scene& S() const { return director_.Current(); }
    Launch& L() const { return *launch_(); }

    eng::SceneDirector& director_;
    std::function<Launch*()> launch_;
    Options options_;
    eng::InputCollector input_;
    bool held_ = false;
    int heldSide_ = 0;
    int turn_ = 0;
    std::vector<DayRow> rows_;
};

}  // namespace autopilot
