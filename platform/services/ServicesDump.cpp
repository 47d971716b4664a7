/*
 * Writes the services section of the state dump as one nested JSON object. The global
 * ServicesJournal supplies the reports, the current GameServices client supplies the sign-in
 * state, achievements and boards, and the scene is asked only which screens show. Every object or
 * array opened on the writer has to be ended in the reverse order, or the keys that follow land in
 * the wrong parent.
 */
#include "platform/services/ServicesDump.h"

#include <limits>

#include "platform/core/Math.h"
#include "platform/services/GameServices.h"

namespace eng {

void DumpServices(JsonWriter& w, const Scene& scene) {
    const GameServicesClient& client = GameServices::Client();
    w.Key("services").BeginObject();
    w.Field("signedIn", client.IsSignedIn());

    w.Key("reports").BeginArray();
    for (const ServicesJournal::Entry& e : ServicesJournal::Entries()) {
        const bool score = e.kind == ServicesJournal::Kind::Score;
        w.BeginObject().Field("kind", std::string(score ? "score" : "achievement"));
        w.Field("key", ServicesJournal::Name(e.key)).Field("id", ServicesJournal::Name(e.id));
        // The journal keeps a score as a double, exact up to 2^53; the ends of the 64-bit range
        // (a figure no score could hold, clamped when it was reported) read back as themselves.
        if (score)
            w.Field("score", WholeIn<long long>(e.value, std::numeric_limits<long long>::min(),
                                                std::numeric_limits<long long>::max()));
        else
            w.Field("progress", e.value);
        w.Field("frame", static_cast<long long>(e.frame)).EndObject();
    }
    w.EndArray();
    w.Field("reportsDropped", static_cast<long long>(ServicesJournal::Dropped()));

    w.Key("achievements").BeginObject();
    for (const AchievementState& a : client.Achievements()) {
        w.Key(a.id).BeginObject().Field("unlocked", a.unlocked).Key("first");
        // A locked achievement gets null, so a reader need not tell a real time from a placeholder
        // number.
        if (a.unlocked)
            w.Int(a.firstUnlock);
        else
            w.Null();
        w.EndObject();
    }
    w.EndObject();

    w.Key("leaderboards").BeginObject();
    for (const LeaderboardState& b : client.Leaderboards()) {
        w.Key(b.id).BeginObject().Key("best");
        // Null keeps a board without scores distinct from one whose best is 0.
        if (b.hasBest)
            w.Int(b.best);
        else
            w.Null();
        w.Key("recent").BeginArray();
        for (const ScoreRecord& r : b.recent) w.Int(r.score);
        w.EndArray().EndObject();
    }
    w.EndObject();

    w.Key("screens").BeginObject();
    // The names must match those ServicesScreens::Build gives its two roots. A screen that is not
    // found gets no key, so "screens" can be an empty object.
    for (const char* name : {"AchievementsScreen", "LeaderboardsScreen"})
        if (const SceneObject* o = scene.FindAnyByName(name)) w.Field(name, o->ActiveInHierarchy());
    w.EndObject();
    w.EndObject();
}

}  // namespace eng
