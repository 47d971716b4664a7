/*
 * Writes a snapshot of a scene as one JSON object and saves text to disk. DumpBegin opens the root
 * object and DumpEnd closes it, so both need the same writer, in that order; a caller can add its
 * own fields in between.
 */
#include "platform/StateDump.h"

#include <cstdio>
#include <map>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace eng {

void DumpBegin(JsonWriter& w, const Scene& scene) {
    w.BeginObject();
    w.Field("frame", static_cast<long long>(scene.FrameCount()));
    w.Field("time", scene.Time());
}

void DumpEnd(JsonWriter& w, Scene& scene) {
    w.Key("cameras").BeginArray();
    for (Camera* c : scene.ActiveCameras()) {
        Vec3 p = c->GetTransform().Position();
        w.BeginObject().Field("name", c->Object().name);
        w.Key("position").Vec({p.x, p.y, p.z});
        w.EndObject();
    }
    w.EndArray();

    // Texts by object name; a repeated name gets "#2", "#3", ... in creation order.
    w.Key("texts").BeginObject();
    std::map<std::string, int> seen;
    for (auto& o : scene.Objects()) {
        if (o->IsMarkedForDestroy()) continue;
        for (auto& c : o->Components()) {
            auto* t = dynamic_cast<Text*>(c.get());
            if (!t) continue;
            // Hidden texts are counted too, so toggling visibility doesn't renumber the others.
            // Two Text components on one object "Score" become "Score" and "Score#2".
            int n = ++seen[o->name];
            std::string key = n == 1 ? o->name : o->name + "#" + std::to_string(n);
            w.Key(key).BeginObject().Field("text", t->text).Field("shown", o->ActiveInHierarchy()).EndObject();
        }
    }
    w.EndObject();

    w.Key("store").BeginObject();
    for (const auto& e : Prefs::Store().All()) {
        w.Key(e.key);
        if (e.isInt)
            w.Int(e.number);
        else
            w.String(e.text);
    }
    w.EndObject();

    w.Key("log").BeginArray();
    for (const std::string& line : Log::Recent()) w.String(line);
    w.EndArray();
    w.EndObject();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    // Binary mode keeps line endings as given; an existing file is truncated.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Write("cannot write '" + path + "'");
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may only fail to reach the disk at close, so its result counts. fclose stands
    // first so that a short write can't skip it and leak the handle.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Log::Write("writing '" + path + "' failed");
    return ok;
}

}  // namespace eng
