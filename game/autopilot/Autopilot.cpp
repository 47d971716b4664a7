// The autopilot's hands and eyes: it reads the screen the way a player does and presses where a
// player would, one frame at a time, through the same input collector the window fills.
#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "game/launch/Launch.h"
#include "game/scene/Tuning.h"
#include "game/state/GameManager.h"
#include "game/upgrades/ItemManager.h"
#include "game/world/Bounce.h"
#include "platform/core/Format.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/replay/Recorder.h"

namespace autopilot {

namespace {
constexpr double kStep = eng::Scene::kFixedStep;
// A flight that has not ended after this long never will; nor does any screen take this long.
constexpr int kMaxFlightFrames = 60 * 60 * 20;
constexpr int kMaxWaitFrames = 60 * 30;
// A player reads the payout as it counts up before pressing Collect: five figures of 0.5 s.
constexpr int kReadPayoutFrames = 60 * 3;
// Below this height the mouse is on the ground.
constexpr float kGroundHeight = 4;
// A full drag pulls this much past the band's reach, straight down, so the band is at its limit.
constexpr float kOverPull = 1.5f;
// Safety net for a shop that lets the policy buy forever.
constexpr int kMaxPurchasesPerDay = 200;

eng::Camera* MainCamera(const Launch& launch) { return launch.MainCam ? launch.MainCam->Get<eng::Camera>() : nullptr; }

bool Shown(const eng::SceneObject* o) { return o && o->ActiveInHierarchy(); }

std::string Money(double v) { return eng::fmt::Money(v); }
// A figure of the record as a table's whole number, whatever a save held.
int WholeCount(double v) {
    return eng::WholeIn<int>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
}  // namespace

Autopilot::Autopilot(eng::SceneDirector& director, std::function<Launch*()> launch, Options options)
    : director_(director), launch_(std::move(launch)), options_(options) {}

void Autopilot::Frame() {
    if (director_.Update() && recorder) recorder->SceneSwitch();
    const eng::InputState input = input_.NextFrame();
    S().RunFrame(kStep, input);
    if (recorder) recorder->Frame(kStep, S().LastFrameSteps(), input);
}

bool Autopilot::WaitFor(const std::function<bool()>& ready, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (ready()) return true;
        Frame();
    }
    return ready();
}

bool Autopilot::PressAt(eng::Vec2 p) {
    input_.PointerMove(p);
    input_.PointerDown(p);
    Frame();
    input_.PointerUp(p);
    Frame();
    return true;
}

bool Autopilot::Press(eng::SceneObject& object) {
    auto* rt = object.Get<eng::RectTransform>();
    eng::Vec2 p;
    if (!rt || !PressPoint(rt->ScreenRect(), S().ScreenWidth(), S().ScreenHeight(), p)) return false;
    return PressAt(p);
}

bool Autopilot::StartGame() {
    // The loading screen, then the game scene, whose first frame loads the saved game; then the
    // main menu wants a choice: go on with a saved game, or start one.
    if (!WaitFor([&] { return launch_() != nullptr; }, kMaxWaitFrames)) return false;
    for (int i = 0; i < 30; ++i) Frame();
    for (const char* name : {"btnContinueGame", "btnNewGame"}) {
        eng::SceneObject* o = S().Find(name);
        auto* b = o ? o->Get<eng::Button>() : nullptr;
        if (Shown(o) && b && b->interactable) {
            Press(*o);
            break;
        }
    }
    return WaitFor([&] { return L().notLaunched && !L().collecting && Shown(L().MainCam); }, kMaxWaitFrames);
}

void Autopilot::Drag() {
    eng::Camera* cam = MainCamera(L());
    const eng::Vec2 mouse = L().GetTransform().Position().xy();
    const eng::Vec2 at = cam ? cam->WorldToScreen(mouse) : eng::Vec2{};
    eng::Vec2 to = cam ? cam->WorldToScreen(mouse - eng::Vec2{0, L().DragReach() * kOverPull}) : at;
    to.y = std::max(to.y, 1.0f);
    input_.PointerMove(at);
    input_.PointerDown(at);
    Frame();
    // Pulled in a few moves, as a hand does, then held a moment and let go.
    for (int i = 1; i <= 4; ++i) {
        input_.PointerMove(at + (to - at) * (static_cast<float>(i) / 4));
        Frame();
    }
    Frame();
    input_.PointerUp(to);
    Frame();
}

FlightView Autopilot::LookAtFlight(eng::Vec2& lastMouse) {
    FlightView v;
    v.mouse = L().GetTransform().Position().xy();
    eng::Vec2 moved = v.mouse - lastMouse;
    // The world wraps at its sides; a jump across it is no motion.
    if (std::fabs(moved.x) > 1000) moved.x = 0;
    v.velocity = moved * static_cast<float>(1 / kStep);
    lastMouse = v.mouse;
    if (L().fuelBar) v.fuel = L().fuelBar->NormalizedValue();
    v.gliders = L().gliderThisRound;
    v.boosts = L().eBoostThisRound;
    v.gliding = Shown(L().glider);
    eng::Camera* cam = MainCamera(L());
    if (!cam) return v;
    const eng::Vec2 centre = cam->Object().transform().Position().xy();
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * static_cast<float>(S().ScreenWidth()) / static_cast<float>(S().ScreenHeight());
    // Mars, seen when its disc reaches into the view.
    const eng::Vec2 near{std::clamp(tuning::kMarsPosition.x, centre.x - halfW, centre.x + halfW),
                         std::clamp(tuning::kMarsPosition.y, centre.y - halfH, centre.y + halfH)};
    if ((near - tuning::kMarsPosition).Length() < tuning::kMarsRadius) {
        v.goalSeen = true;
        v.goal = tuning::kMarsPosition;
    }
    for (eng::SceneObject* item : L().spawnItemList) {
        if (!item || !item->ActiveSelf() || item->IsMarkedForDestroy()) continue;
        const eng::Vec2 p = item->transform().Position().xy();
        if (std::fabs(p.x - centre.x) > halfW || std::fabs(p.y - centre.y) > halfH) continue;
        v.items.push_back({p, item->Get<Bounce>() != nullptr});
    }
    return v;
}

void Autopilot::Steer(int side) {
    const float w = static_cast<float>(S().ScreenWidth()), h = static_cast<float>(S().ScreenHeight());
    if (side == 0) {
        if (held_) input_.PointerUp({heldSide_ < 0 ? w * 0.25f : w * 0.75f, h * 0.5f});
        held_ = false;
        heldSide_ = 0;
        return;
    }
    const eng::Vec2 p{side < 0 ? w * 0.25f : w * 0.75f, h * 0.5f};
    input_.PointerMove(p);
    if (!held_) input_.PointerDown(p);
    held_ = true;
    heldSide_ = side;
}

void Autopilot::Swipe(bool up) {
    // A quick stroke through the middle of the screen, where a press steers neither way, three
    // times the detector's length so that no hand would doubt it. A steering finger lifts first.
    const bool wasHeld = held_;
    Steer(0);
    if (wasHeld) Frame();
    const float w = static_cast<float>(S().ScreenWidth()), h = static_cast<float>(S().ScreenHeight());
    const float length = std::min(L().SWIPE_THRESHOLD * 3, h * 0.3f);
    const eng::Vec2 from{std::floor(w / 2), h * 0.5f};
    const eng::Vec2 to{from.x, from.y + (up ? length : -length)};
    input_.PointerMove(from);
    input_.PointerDown(from);
    Frame();
    input_.PointerMove(to);
    input_.PointerUp(to);
}

bool Autopilot::MarsReached() const {
    // The flight is over without a landing, and Tobin is in Mars: the ending has begun.
    const eng::Vec2 m = L().GetTransform().Position().xy();
    return L().collecting && (m - tuning::kMarsPosition).Length() < tuning::kMarsRadius + tuning::kMouseBox.y;
}

bool Autopilot::Fly(DayRow& row) {
    using G = GameManager;
    const double coins0 = G::totalCoinsCollected, platforms0 = G::totalPlatformsHit;
    Drag();
    eng::Vec2 last = L().GetTransform().Position().xy();
    bool touched = false;
    for (int f = 0; f < kMaxFlightFrames; ++f) {
        if (L().collecting || MarsReached()) break;
        const bool flying = !L().notLaunched;
        if (flying && !touched && L().GetTransform().Position().y < kGroundHeight) {
            touched = true;
            row.airS = L().currentTime;
        }
        const FlightView view = LookAtFlight(last);
        if (flying && !touched) {
            const FlightAction a = DecideFlight(view);
            if (a.swipeDown || a.swipeUp)
                Swipe(a.swipeUp);
            else
                Steer(a.steer);
        } else {
            Steer(0);
        }
        Frame();
    }
    Steer(0);
    Frame();
    row.mars = MarsReached();
    if (!L().collecting && !row.mars) return false;
    if (!touched) row.airS = L().currentTime;
    row.apexFt = L().maxHeightReached;
    row.groundS = std::max(0.0, static_cast<double>(L().currentTime) - row.airS);
    row.coins = WholeCount(G::totalCoinsCollected - coins0);
    row.platforms = WholeCount(G::totalPlatformsHit - platforms0);
    return true;
}

bool Autopilot::Collect(DayRow& row, double moneyBefore) {
    // The payout is paid as the panel opens; the panel's last figure says how much.
    for (int i = 0; i < kReadPayoutFrames; ++i) Frame();
    eng::Button* collect = L().collectButton;
    if (!collect || !WaitFor([&] { return Shown(&collect->Object()) && collect->interactable; }, kMaxWaitFrames))
        return false;
    row.earned = GameManager::money - moneyBefore;
    Press(collect->Object());
    return WaitFor([&] { return Shown(L().UpgradeCam); }, kMaxWaitFrames);
}

ShopView Autopilot::LookAtShop() const {
    ShopView v;
    v.cash = GameManager::money;
    v.screenW = S().ScreenWidth();
    v.screenH = S().ScreenHeight();
    for (const ItemManager* item : L().items) {
        ShopCard c;
        c.object = item->Object().name;
        c.price = item->cost;
        c.atMax = item->count >= item->max;
        c.usable = item->button && item->button->interactable;
        if (auto* rt = item->Object().Get<eng::RectTransform>()) c.rect = rt->ScreenRect();
        v.cards.push_back(c);
    }
    return v;
}

bool Autopilot::Shop(DayRow& row) {
    Frame();  // the cards light up in their first frame on the screen
    for (int n = 0; n < kMaxPurchasesPerDay; ++n) {
        const ShopView view = LookAtShop();
        const int pick = ChooseCard(options_.strategy, view, turn_);
        if (pick < 0) break;
        ItemManager* item = L().items[static_cast<std::size_t>(pick)];
        const int before = item->count;
        if (!Press(item->Object())) break;
        Frame();
        if (item->count == before) break;  // the press bought nothing: stop rather than loop
        row.purchases.push_back(item->Object().name);
    }
    row.cash = GameManager::money;
    eng::Button* go = L().LaunchButton;
    if (!go || !WaitFor([&] { return go->interactable && Shown(&go->Object()); }, kMaxWaitFrames)) return false;
    Press(go->Object());
    return WaitFor([&] { return L().notLaunched && !L().collecting && Shown(L().MainCam); }, kMaxWaitFrames);
}

std::string Autopilot::Csv(const std::vector<DayRow>& rows) {
    std::ostringstream out;
    out << "day,apex_ft,air_s,ground_s,coins,platforms,earned,cash,purchases\n";
    for (const DayRow& r : rows) {
        char line[256];
        std::snprintf(line, sizeof line, "%d,%.1f,%.2f,%.2f,%d,%d,%.2f,%.2f,", r.day, r.apexFt, r.airS, r.groundS,
                      r.coins, r.platforms, r.earned, r.cash);
        out << line;
        for (std::size_t i = 0; i < r.purchases.size(); ++i) out << (i ? ";" : "") << r.purchases[i];
        out << "\n";
    }
    return out.str();
}

bool Autopilot::Run(std::FILE* out) {
    if (!StartGame()) {
        std::fprintf(out, "autopilot: the launch site never came up\n");
        return false;
    }
    for (int d = 0; d < options_.days; ++d) {
        DayRow row;
        row.day = WholeCount(GameManager::days);
        const char* stuck = nullptr;
        const double moneyBefore = GameManager::money;
        const bool flown = Fly(row);
        if (flown && afterFlight) afterFlight(row);
        if (!flown)
            stuck = "the flight did not end";
        else if (!row.mars && !Collect(row, moneyBefore))
            stuck = "the payout's Collect never came";
        else if (!row.mars && !Shop(row))
            stuck = "the shop's Launch never came";
        if (row.mars) row.cash = GameManager::money;
        if (stuck) {
            std::fprintf(out, "autopilot: day %d: %s\n", row.day, stuck);
            return false;
        }
        rows_.push_back(row);
        std::string bought;
        for (const std::string& p : row.purchases) bought += (bought.empty() ? "" : " ") + p;
        std::fprintf(
            out, "day %d: apex %.0f ft, air %.1f s, ground %.1f s, %d coins, %d platforms, earned %s, cash %s%s%s\n",
            row.day, row.apexFt, row.airS, row.groundS, row.coins, row.platforms, Money(row.earned).c_str(),
            Money(row.cash).c_str(), bought.empty() ? "" : ", bought ", bought.c_str());
        if (row.mars) {
            std::fprintf(out, "Mars reached on day %d\n", row.day);
            return true;
        }
    }
    std::fprintf(out, "Mars not reached in %d days\n", options_.days);
    return true;
}

}  // namespace autopilot
