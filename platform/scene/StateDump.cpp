#include "platform/scene/StateDump.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTransition.h"
#include "platform/store/Prefs.h"
#include "platform/ui/PadFocus.h"
#include "platform/ui/UI.h"

namespace eng {

namespace {

// Pixels to a hundredth, which reads better than a widened float and is finer than any press.
double Px(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

void DumpUiElements(JsonWriter& w, SceneObject& o, std::map<std::string, int>& seen) {
    if (!o.ActiveInHierarchy() || o.IsMarkedForDestroy()) return;
    if (auto* rt = o.Get<RectTransform>(); rt && !o.name.empty() && !o.Get<Canvas>()) {
        const int n = ++seen[o.name];
        const Rect r = rt->ScreenRect();
        const Button* button = o.Get<Button>();
        w.Key(n == 1 ? o.name : o.name + "#" + std::to_string(n)).BeginObject();
        w.Key("rect").Vec({Px(r.x), Px(r.y), Px(r.w), Px(r.h)});
        w.Field("usable", button != nullptr && button->interactable);
        // A text: where its lines are drawn and how tall its letters are.
        if (const Text* t = o.Get<Text>(); t && !t->text.empty()) {
            const TextLayout& layout = t->Layout(r);
            const Rect& ink = layout.ink;
            w.Key("ink").Vec({Px(ink.x), Px(ink.y), Px(ink.w), Px(ink.h)});
            w.Field("px", static_cast<double>(layout.px));
        }
        w.EndObject();
    }
    for (Transform* child : o.transform().Children()) {
        if (child->Object().Get<Canvas>()) continue;  // a canvas inside is listed on its own
        DumpUiElements(w, child->Object(), seen);
    }
}

}  // namespace

// Every named element of the canvases that are shown, itself shown, by name ("#2", "#3", ... for a
// repeated name): its rectangle in screen pixels with the origin at the bottom left and y up (the
// space of script positions, so a script can press its middle) and whether it is a usable button;
// for a text that is not empty, also the rectangle its lines take as drawn ("ink", same pixels) and
// the height of its letters as drawn ("px").
void DumpUi(JsonWriter& w, Scene& scene) {
    w.Key("ui").BeginObject();
    std::map<std::string, int> seen;
    for (Canvas* canvas : scene.Canvases())
        if (canvas->IsShown()) DumpUiElements(w, canvas->Object(), seen);
    w.EndObject();
    // The gamepad's focus: the element it rests on and whether its ring shows.
    const PadFocus& focus = scene.Focus();
    w.Key("focus").BeginObject();
    if (const SceneObject* f = focus.Focused())
        w.Field("object", f->name);
    else
        w.Key("object").Null();
    w.Field("ring", focus.Ring() != nullptr);
    w.EndObject();
}

void DumpBegin(JsonWriter& w, const Scene& scene) {
    w.BeginObject();
    w.Field("frame", static_cast<long long>(scene.FrameCount()));
    w.Field("time", scene.Time());
    w.Field("scene", scene.Name());
}

namespace {

// The running camera transitions of the scene.
std::vector<const CameraTransition*> Transitions(const Scene& scene) {
    std::vector<const CameraTransition*> out;
    for (auto& o : scene.Objects())
        if (auto* t = o->Get<CameraTransition>(); t && t->IsRunning()) out.push_back(t);
    return out;
}

void DumpAudio(JsonWriter& w, const Scene& scene) {
    const MusicPlayer* player = nullptr;
    for (auto& o : scene.Objects())
        if ((player = o->Get<MusicPlayer>())) break;
    w.Key("audio").BeginObject();
    w.Key("clip");
    if (player && player->clip)
        w.String(player->clip->name);
    else
        w.Null();
    w.Field("playing", player && player->IsPlaying());
    w.Field("loop", player && player->loop);
    w.Field("paused", Audio::Paused());
    // The looping effect voices that are on (the rocket packs while they push), by object.
    w.Key("loopsOn").BeginArray();
    for (auto& o : scene.Objects())
        if (auto* l = o->Get<EffectLoop>(); l && l->IsOn()) w.String(o->name);
    w.EndArray();
    w.EndObject();
}

void DumpCanvases(JsonWriter& w, const Scene& scene) {
    w.Key("canvases").BeginObject();
    for (const Canvas* c : const_cast<Scene&>(scene).Canvases()) {
        w.Key(c->Object().name).BeginObject();
        w.Field("mode", std::string(c->scaleMode == ScaleMode::Expand ? "expand" : "matchWidthOrHeight"));
        w.Key("reference").Vec({c->referenceResolution.x, c->referenceResolution.y});
        w.EndObject();
    }
    w.EndObject();
}

}  // namespace

void DumpEnd(JsonWriter& w, Scene& scene, const std::vector<const TextMesh*>& worldTexts) {
    w.Key("cameras").BeginArray();
    for (Camera* c : scene.ActiveCameras()) {
        Vec3 p = c->GetTransform().Position();
        w.BeginObject().Field("name", c->Object().name);
        w.Key("position").Vec({p.x, p.y, p.z});
        for (const CameraTransition* t : Transitions(scene)) {
            if (t->From() != c && t->To() != c) continue;
            w.Key("wipe").BeginObject();
            w.Field("from", t->From()->Object().name).Field("to", t->To()->Object().name);
            w.Field("progress", t->Progress());
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    DumpAudio(w, scene);
    DumpCanvases(w, scene);

    // Texts by object name; a repeated name gets "#2", "#3", ... in creation order.
    w.Key("texts").BeginObject();
    std::map<std::string, int> seen;
    for (auto& o : scene.Objects()) {
        if (o->IsMarkedForDestroy()) continue;
        for (auto& c : o->Components()) {
            auto* t = dynamic_cast<Text*>(c.get());
            if (!t) continue;
            int n = ++seen[o->name];
            std::string key = n == 1 ? o->name : o->name + "#" + std::to_string(n);
            w.Key(key).BeginObject().Field("text", t->text).Field("shown", o->ActiveInHierarchy()).EndObject();
        }
    }
    for (const TextMesh* t : worldTexts) {
        const SceneObject& o = t->Object();
        w.Key(o.name).BeginObject().Field("text", t->text).Field("shown", o.ActiveInHierarchy()).EndObject();
    }
    w.EndObject();

    DumpUi(w, scene);

    w.Key("store");
    DumpStore(w, Prefs::Store());

    w.Key("log").BeginArray();
    for (const std::string& line : Log::Recent()) w.String(line);
    w.EndArray();
    w.EndObject();
}

void DumpStore(JsonWriter& w, KeyValueStore& store) {
    w.BeginObject();
    for (const auto& e : store.All()) {
        w.Key(e.key);
        if (e.isInt)
            w.Int(e.number);
        else
            w.String(e.text);
    }
    w.EndObject();
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    return WriteWholeFile(path, text, error);
}

}  // namespace eng
