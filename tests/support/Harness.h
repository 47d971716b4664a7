#pragma once
// Builds the full game scene headless, with a fresh record and an in-memory store, and steps it
// frame by frame with scripted input.
#include <memory>
#include <string>
#include <vector>

#include "game/launch/Launch.h"
#include "game/scene/GameScene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/services/LocalGameServices.h"
#include "platform/store/Store.h"

class GameHarness {
public:
    GameHarness();
    ~GameHarness();

    // Builds the scene (the first frame starts it). Set record fields or store keys before this.
    // Flight: the flight view, as after the continue button (no reset); Menu: the main menu, as
    // the game opens.
    enum class View { Flight, Menu };
    void Build(View view = View::Flight);
    void Frames(int n);
    // Pointer in world units, through the main camera.
    void PointerDown(eng::Vec2 world);
    void PointerMove(eng::Vec2 world);
    void PointerUp(eng::Vec2 world);
    // The mouse launched and floating at `at`, at rest, upright, with gravity and the band off, so
    // that only the rules under test move it.
    void FloatLaunched(eng::Vec2 at = {0, 500});
    // Press on the mouse, drag to `world` over a few frames, release, and run `after` frames.
    void DragAndRelease(eng::Vec2 world, int after = 0);
    // A click of the pointer (or a finger's tap) in the middle of the shown UI element `name`, and
    // a key pressed and let go: one frame down, one frame up.
    void Tap(const std::string& name);
    void FingerTap(const std::string& name, int finger = 3);
    void Key(eng::Key k);

    eng::Scene& scene() { return *scene_; }
    Launch& launch() { return *refs_.launch; }
    eng::SceneObject& mouse() { return *refs_.mouse; }
    eng::Camera& camera() { return *refs_.mainCam->Get<eng::Camera>(); }
    eng::KeyValueStore& store() { return *store_; }
    eng::InputCollector& input() { return input_; }
    // The game services: a local back end in memory with the game's console, signed in at the
    // first frame; unlock and score times are 1000000 + the frame.
    eng::LocalGameServices& services() { return *services_; }

    // What the game reported to the services since the journal was last cleared, in order: "KEY" for an
    // achievement, "KEY N" for a score.
    static std::vector<std::string> Reports();

private:
    eng::Vec2 ToScreen(eng::Vec2 world);
    std::unique_ptr<eng::KeyValueStore> store_;
    std::unique_ptr<eng::LocalGameServices> services_;
    std::unique_ptr<eng::Scene> scene_;
    GameSceneRefs refs_;
    eng::InputCollector input_;
};
