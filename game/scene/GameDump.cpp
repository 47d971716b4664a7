#include "game/scene/GameDump.h"

#include <cmath>
#include <functional>
#include <map>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "game/upgrades/ShopDump.h"
#include "game/world/ItemDump.h"
#include "platform/StateDump.h"

namespace {

// Every field of the record by name, for the dump and for `set`: the saved ones and the round's cash.
struct FieldRef {
    std::string name;
    double* number;
    bool* flag;
};
std::vector<FieldRef> AllRecordFields() {
    std::vector<FieldRef> out;
    out.push_back({"moneyCollectedThisRound", &GameManager::moneyCollectedThisRound, nullptr});
    for (const RecordField& f : SavedRecordFields()) out.push_back({std::string(f.field), f.number, f.flag});
    return out;
}

float SignedAngle(float deg) { return deg > 180 ? deg - 360 : deg; }

}  // namespace

std::string DumpGameState(eng::Scene& scene, Launch& launch) {
    eng::JsonWriter w;
    eng::DumpBegin(w, scene);

    w.Key("record").BeginObject();
    for (const FieldRef& f : AllRecordFields()) {
        if (f.number)
            w.Field(f.name, *f.number);
        else
            w.Field(f.name, *f.flag);
    }
    w.EndObject();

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
        .Field("gliderThisRound", launch.gliderThisRound);
    w.EndObject();

    w.Key("mouse").BeginObject();
    eng::Vec3 p = launch.GetTransform().Position();
    eng::Vec2 v = launch.rb ? launch.rb->Velocity() : eng::Vec2{};
    w.Key("position").Vec({p.x, p.y});
    w.Key("velocity").Vec({v.x, v.y});
    w.Field("rotation", SignedAngle(launch.GetTransform().Rotation()));
    w.Field("gravityScale", launch.rb ? launch.rb->GravityScale() : 0.0f);
    w.Field("atRest", v.SqrLength() < 1e-10f);
    w.EndObject();

    DumpItems(w, launch);
    DumpShop(w, launch);
    eng::DumpEnd(w, scene);
    return w.Str();
}

void AddGameScriptCommands(eng::ScriptRunner& runner, Launch& launch) {
    runner.AddCommand(
        "set",
        [](const std::vector<std::string>& a) -> std::string {
            if (a.size() != 2) return "'set' takes a field name and a value";
            for (const FieldRef& f : AllRecordFields()) {
                if (f.name != a[0]) continue;
                if (f.flag) return a[1] == "true" || a[1] == "false" ? "" : "'" + a[0] + "' takes true or false";
                return eng::ScriptRunner::Number(a[1]) ? "" : "'" + a[0] + "' takes a number";
            }
            return "no record field named '" + a[0] + "'";
        },
        [](const std::vector<std::string>& a) {
            for (const FieldRef& f : AllRecordFields()) {
                if (f.name != a[0]) continue;
                if (f.flag)
                    *f.flag = a[1] == "true";
                else
                    *f.number = *eng::ScriptRunner::Number(a[1]);
            }
        });
    runner.AddCommand(
        "place-mouse",
        [](const std::vector<std::string>& a) -> std::string {
            if (a.size() != 2 && a.size() != 4) return "'place-mouse' takes X Y [VX VY]";
            for (const std::string& s : a)
                if (!eng::ScriptRunner::Number(s)) return "'place-mouse' takes numbers";
            return "";
        },
        [&launch](const std::vector<std::string>& a) {
            auto num = [&](std::size_t i) { return static_cast<float>(*eng::ScriptRunner::Number(a[i])); };
            if (!launch.rb) return;
            launch.rb->SetPosition({num(0), num(1)});
            if (a.size() == 4) launch.rb->SetVelocity({num(2), num(3)});
            launch.rb->WakeUp();
        });
}
