/*
 * Writes the game's state as one JSON text and gives the script runner two commands that change
 * that state, "set" and "place-mouse". DumpGameState opens the text, passes one writer through the
 * section functions in turn and closes it, so the sections come out in call order. Each command is
 * a pair of functions: the first checks the arguments and returns an error or an empty string, the
 * second applies them. The second dereferences parsed values without testing them, so it must only
 * run on arguments that the first has accepted. The record fields come from one list that serves
 * both the dump and "set".
 */
#include "game/scene/GameDump.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "game/launch/Launch.h"
#include "game/presentation/LoadScene.h"
#include "game/presentation/Settings.h"
#include "game/round/FlightPlot.h"
#include "game/scene/ObjectDump.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "game/upgrades/ShopDump.h"
#include "game/world/ItemDump.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/StateDump.h"
#include "platform/services/ServicesDump.h"
#include "platform/ui/UI.h"

namespace {

// Every field of the record by name, for the dump and for `set`: the saved ones and the round's cash.
struct FieldRef {
    std::string name;
    // One of the two pointers has to be set. DumpRecord tests number and "set" tests flag, and
    // each dereferences the other pointer when its own test fails.
    double* number;
    bool* flag;
};
// The entries point at the live values of GameManager, so writing through one changes the game at
// once. The list is built anew on each call; the round's cash is put in by hand because it is not
// among the saved fields.
std::vector<FieldRef> AllRecordFields() {
    std::vector<FieldRef> out;
    out.push_back({"moneyCollectedThisRound", &GameManager::moneyCollectedThisRound, nullptr});
    for (const RecordField& f : SavedRecordFields()) out.push_back({std::string(f.field), f.number, f.flag});
    return out;
}

// The controller's numeric and bool fields that `set launch.FIELD` may change.
using LaunchField = std::variant<bool Launch::*, int Launch::*, float Launch::*, double Launch::*>;
// clang-format off
const std::pair<const char*, LaunchField> kLaunchFields[] = {
    {"notLaunched", &Launch::notLaunched},
    {"startedLaunch", &Launch::startedLaunch},
    {"isPressed", &Launch::isPressed},
    {"collecting", &Launch::collecting},
    {"usingEboost", &Launch::usingEboost},
    {"currentTime", &Launch::currentTime},
    {"maxHeightReached", &Launch::maxHeightReached},
    {"currentfuel", &Launch::currentfuel},
    {"eBoostThisRound", &Launch::eBoostThisRound},
    {"gliderThisRound", &Launch::gliderThisRound},
    {"MaxResearchCount", &Launch::MaxResearchCount},
    {"maxDragDistance", &Launch::maxDragDistance},
    {"releaseTime", &Launch::releaseTime},
    {"bandReductionForce", &Launch::bandReductionForce},
    {"speedLeftRight", &Launch::speedLeftRight},
    {"baseFuel", &Launch::baseFuel},
    {"BaseFuelReduction", &Launch::BaseFuelReduction},
    {"touchStationaryLeway", &Launch::touchStationaryLeway},
    {"SWIPE_THRESHOLD", &Launch::SWIPE_THRESHOLD},
    {"minSwipeLength", &Launch::minSwipeLength},
    {"detectSwipeOnlyAfterRelease", &Launch::detectSwipeOnlyAfterRelease},
    {"gliderTime", &Launch::gliderTime},
    {"letterPause", &Launch::letterPause},
    {"countDownTime", &Launch::countDownTime},
};
// clang-format on

const LaunchField* FindLaunchField(const std::string& name) {
    // Compares the text of the names, case included. The result points into the static table, so
    // it stays valid after the return; null means the name is unknown.
    for (const auto& [n, field] : kLaunchFields)
        if (name == n) return &field;
    return nullptr;
}

// An error for a bad value of a controller field, or "".
std::string CheckLaunchValue(const std::string& name, const LaunchField& field, const std::string& value) {
    // Only these two words pass, because SetLaunchValue would turn anything else, such as "1",
    // into false without a word.
    if (std::holds_alternative<bool Launch::*>(field))
        return value == "true" || value == "false" ? "" : "'launch." + name + "' takes true or false";
    // Infinity and NaN are refused first, so the checks below and the later cast see only finite
    // numbers. For an int field 2.5 fails because its floor is 2, and 3000000000 fails because it
    // lies beyond the int range, where the cast would be undefined. A double field needs no
    // further check.
    auto v = eng::ScriptRunner::Number(value);
    if (!v || !std::isfinite(*v)) return "'launch." + name + "' takes a number";
    if (std::holds_alternative<int Launch::*>(field) &&
        (*v != std::floor(*v) || *v < -2147483648.0 || *v > 2147483647.0))
        return "'launch." + name + "' takes a whole number";
    // A float field cannot hold what a double can; converting 1e300 would be undefined.
    if (std::holds_alternative<float Launch::*>(field) && std::fabs(*v) > std::numeric_limits<float>::max())
        return "'launch." + name + "' takes a number within the float range";
    return "";
}

// The value must have passed CheckLaunchValue for the same field: the parse result is dereferenced
// here without a test.
void SetLaunchValue(Launch& launch, const LaunchField& field, const std::string& value) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(launch.*member)>;
            // The lambda is compiled once for each member type in the variant. The compile-time
            // branch keeps the number conversion out of the bool version, where any nonzero number
            // would become true.
            if constexpr (std::is_same_v<T, bool>)
                launch.*member = value == "true";
            else
                launch.*member = static_cast<T>(*eng::ScriptRunner::Number(value));
        },
        field);
}

// Takes off one turn at most, so it expects degrees from 0 to 360: 350 becomes -10, while 180
// stays 180.
float SignedAngle(float deg) { return deg > 180 ? deg - 360 : deg; }

// The loading scene's figures, while it runs.
void DumpLoading(eng::JsonWriter& w, eng::Scene& scene) {
    for (auto& o : scene.Objects()) {
        auto* loader = o->Get<LoadScene>();
        if (!loader) continue;
        // Reads 0 until the loading operation exists.
        float progress = loader->async ? loader->async->Progress() : 0.0f;
        w.Key("loading").BeginObject();
        w.Field("progress", progress);
        w.Field("text", loader->loadingText ? loader->loadingText->text : std::string());
        w.EndObject();
        // Only the first loader found is written. With none in the scene the "loading" key is left
        // out altogether.
        return;
    }
}

// Every field of the record.
void DumpRecord(eng::JsonWriter& w) {
    w.Key("record").BeginObject();
    for (const FieldRef& f : AllRecordFields()) {
        if (f.number)
            w.Field(f.name, *f.number);
        else
            w.Field(f.name, *f.flag);
    }
    w.EndObject();
}

// The round's flags and flight figures, and the swipe's points.
void DumpLaunch(eng::JsonWriter& w, const Launch& launch) {
    // This list is separate from kLaunchFields and shorter: baseFuel, for one, can be set but is
    // not written here. A new field has to be added in both places to be both set and read back.
    w.Key("launch").BeginObject();
    w.Field("notLaunched", launch.notLaunched)
        .Field("startedLaunch", launch.startedLaunch)
        .Field("isPressed", launch.isPressed)
        .Field("collecting", launch.collecting)
        .Field("usingEboost", launch.usingEboost)
        .Field("currentTime", launch.currentTime)
        .Field("maxHeightReached", launch.maxHeightReached)
        .Field("currentfuel", launch.currentfuel)
        .Field("eBoostThisRound", launch.eBoostThisRound)
        .Field("gliderThisRound", launch.gliderThisRound)
        .Field("letterPause", launch.letterPause);
    w.Key("fingerUp").Vec({launch.fingerUp.x, launch.fingerUp.y});
    w.Key("fingerDown").Vec({launch.fingerDown.x, launch.fingerDown.y});
    w.Key("firstClickPos").Vec({launch.firstClickPos.x, launch.firstClickPos.y});
    w.Key("secondClickPos").Vec({launch.secondClickPos.x, launch.secondClickPos.y});
    w.EndObject();
}

// The mouse's body and its animation flags.
void DumpMouse(eng::JsonWriter& w, Launch& launch) {
    w.Key("mouse").BeginObject();
    eng::Vec3 p = launch.GetTransform().Position();
    // Without a body the velocity counts as zero, so atRest below reads true and gravityScale
    // reads 0.
    eng::Vec2 v = launch.rb ? launch.rb->Velocity() : eng::Vec2{};
    w.Key("position").Vec({p.x, p.y});
    w.Key("velocity").Vec({v.x, v.y});
    w.Field("rotation", SignedAngle(launch.GetTransform().Rotation()));
    w.Field("gravityScale", launch.rb ? launch.rb->GravityScale() : 0.0f);
    // Compares the squared length, which saves a square root: 1e-10 squared-speed means a speed
    // below 0.00001.
    w.Field("atRest", v.SqrLength() < 1e-10f);
    w.Key("flags").BeginObject();
    for (const char* flag : {"NoFeet", "NoHands"})
        w.Field(flag, launch.mouseAnimator ? launch.mouseAnimator->GetBool(flag) : false);
    w.EndObject();
    w.EndObject();
}

// The pause menu's settings, once the pause canvas is built.
void DumpSettings(eng::JsonWriter& w, eng::Scene& scene) {
    eng::SceneObject* o = scene.FindAnyByName("PauseCanvas");
    // A missing canvas, or one without Settings, leaves the whole key out, so a reader must allow
    // for its absence.
    if (!o || !o->Get<Settings>()) return;
    const Settings& s = *o->Get<Settings>();
    w.Key("settings").BeginObject();
    w.Field("music", s.musicVolume).Field("effects", s.effectsVolume).Field("fullscreen", s.fullscreen);
    w.EndObject();
}

// The flight report's plot: the flight's points, its bounces and its pickups.
void DumpReport(eng::JsonWriter& w, eng::Scene& scene) {
    eng::SceneObject* o = scene.FindAnyByName("FlightPlot");
    if (!o || !o->Get<FlightPlot>()) return;
    const FlightPlot& plot = *o->Get<FlightPlot>();
    // Writes one named array of pairs, flight time first and height second. An empty list still
    // gives an empty array.
    auto points = [&](const char* key, const std::vector<eng::Vec2>& pts) {
        w.Key(key).BeginArray();
        for (eng::Vec2 pt : pts) w.Vec({pt.x, pt.y});
        w.EndArray();
    };
    w.Key("report").BeginObject();
    points("plot", plot.points);
    points("bounces", plot.bounces);
    points("pickups", plot.pickups);
    w.EndObject();
}

}  // namespace

// With a null running, as before the game scene is up, only the loading figures, the record and
// what DumpBegin and DumpEnd add are written; the sections that need the controller are skipped.
std::string DumpGameState(eng::Scene& scene, Launch* running) {
    eng::JsonWriter w;
    eng::DumpBegin(w, scene);
    DumpLoading(w, scene);
    DumpRecord(w);
    if (running) {
        Launch& launch = *running;
        DumpLaunch(w, launch);
        DumpMouse(w, launch);
        DumpObjects(w, launch);
        w.Field("paused", scene.Paused());
        DumpSettings(w, scene);
        DumpReport(w, scene);
        DumpItems(w, launch);
        DumpShop(w, launch);
        eng::DumpServices(w, scene);
    }
    // The radar's distance is drawn in the world, beside its arrow; scripts read it with the texts.
    std::vector<const eng::TextMesh*> worldTexts;
    // If the object or its text is missing, the list stays empty and DumpEnd still gets it.
    if (eng::SceneObject* o = scene.FindAnyByName("RadarDistance"))
        if (auto* t = o->Get<eng::TextMesh>()) worldTexts.push_back(t);
    eng::DumpEnd(w, scene, worldTexts);
    return w.Str();
}

// Both commands keep their own copy of running and call it each time they execute, so they can be
// registered before a controller exists and pick up whichever one is current then.
void AddGameScriptCommands(eng::ScriptRunner& runner, std::function<Launch*()> running) {
    runner.AddCommand(
        "set",
        [](const std::vector<std::string>& a) -> std::string {
            // The check reads only names and text and never asks for the controller, so a "set
            // launch." line can be checked before the game scene runs.
            if (a.size() != 2) return "'set' takes a field name and a value";
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test. The prefix is 7 characters long, so "launch.currentTime" leaves
            // "currentTime".
            if (a[0].rfind("launch.", 0) == 0) {
                std::string name = a[0].substr(7);
                const LaunchField* field = FindLaunchField(name);
                if (!field) return "no controller field named '" + name + "'";
                return CheckLaunchValue(name, *field, a[1]);
            }
            for (const FieldRef& f : AllRecordFields()) {
                if (f.name != a[0]) continue;
                if (f.flag) return a[1] == "true" || a[1] == "false" ? "" : "'" + a[0] + "' takes true or false";
                return eng::fmt::ParseDouble(a[1]) ? "" : "'" + a[0] + "' takes a number";
            }
            return "no record field named '" + a[0] + "'";
        },
        [running](const std::vector<std::string>& a) {
            if (a[0].rfind("launch.", 0) == 0) {
                // An empty function counts as no controller, so the command logs a line and
                // changes nothing.
                Launch* launch = running ? running() : nullptr;
                if (!launch) {
                    eng::Log::Write("set: the game scene is not running yet");
                    return;
                }
                // The lookup is dereferenced untested because the check above has already refused
                // unknown names.
                SetLaunchValue(*launch, *FindLaunchField(a[0].substr(7)), a[1]);
                return;
            }
            // Record fields are written straight into GameManager, so this part works without a
            // running controller. Nothing is saved here.
            for (const FieldRef& f : AllRecordFields()) {
                if (f.name != a[0]) continue;
                if (f.flag)
                    *f.flag = a[1] == "true";
                else
                    *f.number = *eng::fmt::ParseDouble(a[1]);  // also Infinity, -Infinity, NaN, as stored
            }
        });
    runner.AddCommand(
        "place-mouse",
        [](const std::vector<std::string>& a) -> std::string {
            // Three arguments are refused, since a velocity needs both of its parts.
            if (a.size() != 2 && a.size() != 4) return "'place-mouse' takes X Y [VX VY]";
            for (const std::string& s : a)
                if (!eng::ScriptRunner::Coordinate(s)) return "'place-mouse' takes numbers within +-1000000";
            return "";
        },
        [running](const std::vector<std::string>& a) {
            // The check has parsed every argument, so the dereference holds for each index used
            // below.
            auto num = [&](std::size_t i) { return static_cast<float>(*eng::ScriptRunner::Coordinate(a[i])); };
            Launch* launch = running ? running() : nullptr;
            if (!launch || !launch->rb) {
                eng::Log::Write("place-mouse: the game scene is not running yet");
                return;
            }
            // Only the body is moved; the flight flags stay as they were. With two arguments the
            // mouse also keeps the velocity he had, while "place-mouse 10 200 5 0" replaces it
            // with 5 across and 0 up.
            launch->rb->SetPosition({num(0), num(1)});
            if (a.size() == 4) launch->rb->SetVelocity({num(2), num(3)});
            // The mouse may be lying asleep, so he is woken for the physics to act on him from his
            // new place.
            launch->rb->WakeUp();
        });
}
