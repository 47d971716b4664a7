#include "game/scene/ObjectDump.h"

#include <utility>

#include "game/launch/Launch.h"
#include "platform/ui/UI.h"

namespace {

// One line per object: the field's name and the field. A field that is not set is left out.
// clang-format off
const std::pair<const char*, eng::SceneObject* Launch::*> kObjects[] = {
    {"glider", &Launch::glider},
    {"rocket", &Launch::rocket},
    {"mainRocket", &Launch::mainRocket},
    {"leftHand", &Launch::leftHand},
    {"rightHand", &Launch::rightHand},
    {"swipeDownHand", &Launch::swipeDownHand},
    {"swipeUpHand", &Launch::swipeUpHand},
    {"LowFuelWarningGameObject", &Launch::LowFuelWarningGameObject},
    {"ChatBox", &Launch::ChatBox},
    {"ChatBoxEndGame", &Launch::ChatBoxEndGame},
    {"helmet", &Launch::helmet},
    {"googleOne", &Launch::googleOne},
    {"googleTwo", &Launch::googleTwo},
    {"googleThree", &Launch::googleThree},
    {"radarGameObject", &Launch::radarGameObject},
    {"magnetGameObject", &Launch::magnetGameObject},
    {"collectingDisplay", &Launch::collectingDisplay},
    {"PerfectLandingGameObject", &Launch::PerfectLandingGameObject},
    {"Holder", &Launch::Holder},
    {"springLocation", &Launch::springLocation},
    {"MainUI", &Launch::MainUI},
    {"MainCam", &Launch::MainCam},
    {"UpgradeCam", &Launch::UpgradeCam},
    {"MainMenuCamera", &Launch::MainMenuCamera},
    {"GameCompleteCamera", &Launch::GameCompleteCamera},
    {"soundOn", &Launch::soundOn},
    {"soundOff", &Launch::soundOff},
    {"gameCompleteSummary", &Launch::gameCompleteSummary},
};
// clang-format on

// Objects found by name: the goals and the buttons of the views, each button with whether it can
// be pressed.
// clang-format off
constexpr const char* kByName[] = {"Moon", "Mars", "btnNewGame", "btnContinueGame", "SoundButton",
                                   "HomeButton", "SummaryButton", "LaunchButton", "collectButton",
                                   // the game services' screens and the buttons that open them
                                   "AchievementsScreen", "LeaderboardsScreen", "AchievementsButton",
                                   "LeaderboardsButton"};
// clang-format on

}  // namespace

void DumpObjects(eng::JsonWriter& w, Launch& launch) {
    w.Key("objects").BeginObject();
    for (const auto& [name, field] : kObjects) {
        const eng::SceneObject* o = launch.*field;
        if (!o) continue;
        eng::Vec3 p = o->transform().Position();
        eng::Vec3 l = o->transform().LocalPosition();
        w.Key(name).BeginObject().Field("shown", o->ActiveInHierarchy());
        w.Key("position").Vec({p.x, p.y});
        w.Key("local").Vec({l.x, l.y});
        w.EndObject();
    }
    for (const char* name : kByName) {
        const eng::SceneObject* o = launch.GetScene().FindAnyByName(name);
        if (!o) continue;
        eng::Vec3 p = o->transform().Position();
        eng::Vec3 l = o->transform().LocalPosition();
        w.Key(name).BeginObject().Field("shown", o->ActiveInHierarchy());
        w.Key("position").Vec({p.x, p.y});
        w.Key("local").Vec({l.x, l.y});
        if (const auto* b = o->Get<eng::Button>()) w.Field("usable", b->interactable);
        w.EndObject();
    }
    w.EndObject();
}
