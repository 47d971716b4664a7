// Tobin to Mars as a web page: the same game as the desktop window, its frames called by the browser,
// its save, settings and game services in the browser's local storage. The page (web/index.html)
// starts it; tobin_dump and tobin_world_to_screen let a test read the game as the headless dump does.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "game/launch/Launch.h"
#include "game/scene/GameDump.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoadingScene.h"
#include "game/scene/Tuning.h"
#include "game/services/ServicesConsole.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneDirector.h"
#include "platform/services/LocalGameServices.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "platform/window/Window.h"

namespace {

// The names of the page's items in the browser's storage: those of the desktop's files, under the
// game's own prefix, since a site's storage is shared by all of its pages.
constexpr const char* kSaveName = "tobin-to-mars/save.db";
constexpr const char* kServicesName = "tobin-to-mars/services.db";

// Everything the page runs on; it lives as long as the page, since the browser calls the frames
// after main has returned.
struct Page {
    eng::KeyValueStore store{kSaveName};
    eng::LocalGameServices services{GameServicesConsole(), kServicesName};
    eng::SceneDirector director;
    GameSceneRefs game;
    std::string dump;  // the last text tobin_dump gave out

    Launch* launch() { return director.HasScene() && director.Current().Name() == "Game" ? game.launch : nullptr; }
};
Page* g_page = nullptr;

}  // namespace

extern "C" {

// The state as JSON, as `--dump` writes it; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tobin_dump() {
    if (!g_page || !g_page->director.HasScene()) return "{}";
    g_page->dump = DumpGameState(g_page->director.Current(), g_page->launch());
    return g_page->dump.c_str();
}

// A world point in screen pixels (origin at the bottom left, y up), by the game's main camera, as
// "[x, y]"; "null" before the game scene runs.
EMSCRIPTEN_KEEPALIVE const char* tobin_world_to_screen(double x, double y) {
    static char text[64];
    Launch* launch = g_page ? g_page->launch() : nullptr;
    eng::Camera* cam = launch && launch->MainCam ? launch->MainCam->Get<eng::Camera>() : nullptr;
    if (!cam) return "null";
    const eng::Vec2 p = cam->WorldToScreen({static_cast<float>(x), static_cast<float>(y)});
    std::snprintf(text, sizeof text, "[%.3f, %.3f]", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

}  // extern "C"

int main() {
    eng::Random::Seed(std::random_device{}());
    g_page = new Page();  // never freed: the page ends with the tab
    Page& page = *g_page;
    eng::Prefs::Use(&page.store);
    eng::GameServices::Use(&page.services);

    page.director.SetScreenSize(tuning::kDefaultScreenW, tuning::kDefaultScreenH);
    page.director.Add("Loading",
                      [](eng::Scene& scene, const eng::SceneDirector::Progress&) { BuildLoadingScene(scene); });
    page.director.Add("Game", [&page](eng::Scene& scene, const eng::SceneDirector::Progress& progress) {
        page.game = BuildGameScene(scene, progress);
    });
    page.director.Load("Loading");
    eng::WindowOptions w;
    w.width = tuning::kDefaultScreenW;
    w.height = tuning::kDefaultScreenH;
    return eng::RunWindow(page.director, w);
}
