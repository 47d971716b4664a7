#pragma once
// The engine's part of the state dump: frame, time, the cameras that are on, every UI text, the
// shown UI elements, the store and the recent log. The game adds its own parts between Begin and End.
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"

namespace eng {

// Opens the dump object and writes "frame" and "time".
void DumpBegin(JsonWriter& w, const Scene& scene);
// Writes "cameras", "texts", "ui", "store" and "log", and closes the object. "texts" holds every UI
// text, and the world texts in `worldTexts` by their objects' names.
void DumpEnd(JsonWriter& w, Scene& scene, const std::vector<const TextMesh*>& worldTexts = {});
// Writes "ui": the shown elements of the shown canvases, {"rect": [x, y, w, h], "usable": bool}; and
// "focus": the gamepad's {"object": name or null, "ring": bool}.
void DumpUi(JsonWriter& w, Scene& scene);
// Writes the store's keys as one object: whole numbers as numbers, the rest as texts.
void DumpStore(JsonWriter& w, KeyValueStore& store);
// Writes `text` to `path` whole or not at all (see WriteWholeFile); false with the system's reason
// in `error` on failure.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace eng
