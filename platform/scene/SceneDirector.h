#pragma once
// Runs one scene at a time and replaces it by another, at once or after loading it on a thread of
// its own while the running scene goes on (a loading screen reads the load's progress). Where there
// are no threads (a web page), an asynchronous load is built in the Update after the frame that asked
// for it: the loading screen shows, then waits for the build.
//
// A builder makes a scene's objects. When loaded asynchronously it runs off the game thread, so it
// must only touch the scene it is given (and the shared random generator, which nothing else uses
// while a scene loads). It does not end the building: the director runs the created hooks
// (Scene::Begin) on the game thread when it puts the new scene in place.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene/Scene.h"

namespace eng {

// One load in progress, as a loading screen sees it.
class SceneLoad {
public:
    // 0 to 0.9 while the scene is being built (0.9: built, about to be shown), 1 once it has
    // replaced the running scene.
    float Progress() const { return shown_.load(); }
    bool IsDone() const { return done_.load(); }
    const std::string& SceneName() const { return name_; }

private:
    friend class SceneDirector;
    std::string name_;
    std::atomic<float> shown_{0};
    std::atomic<bool> done_{false};
};

class SceneDirector {
public:
    // `progress` takes the fraction built so far, 0 to 1, as the builder goes.
    using Progress = std::function<void(float)>;
    using Builder = std::function<void(Scene& scene, const Progress& progress)>;

    SceneDirector() = default;
    SceneDirector(const SceneDirector&) = delete;
    SceneDirector& operator=(const SceneDirector&) = delete;
    ~SceneDirector();

    void Add(const std::string& name, Builder build);
    // Builds `name` now and makes it the running scene (the previous one is destroyed).
    void Load(const std::string& name);
    // Starts building `name` on its own thread; Update puts it in place when it is ready. A second
    // call while a load runs returns the running load.
    std::shared_ptr<SceneLoad> LoadAsync(const std::string& name);
    // Between frames, before the next one: moves the visible progress on and, once the new scene
    // is built, makes it the running scene. True when the scene changed.
    bool Update();

    // Runs a scene that someone else owns and builds (a test's, a tool's) as the running one.
    void Adopt(Scene& scene);

    Scene& Current() { return *current_; }
    bool HasScene() const { return current_ != nullptr; }
    const std::shared_ptr<SceneLoad>& Loading() const { return load_; }

    // In lockstep the visible progress takes one of the builder's reports a frame, waiting for the
    // builder where it is behind: a headless run or a test sees the same frames every time.
    void SetLockstep(bool lockstep) { lockstep_ = lockstep; }
    // A replay decides when a loaded scene takes over, at the frame where it did in the recorded
    // run: held, Update moves the progress on but never puts the new scene in place; TakeOverNow
    // waits for the build and does (false when no load is running).
    void SetHeld(bool held) { held_ = held; }
    bool TakeOverNow();
    // The screen size a new scene starts with (the front end keeps it up to date).
    void SetScreenSize(int w, int h);
    // Told after a new scene has taken over (the old one is gone).
    std::function<void(Scene&)> onSceneChanged;

private:
    std::unique_ptr<Scene> Build(const std::string& name, const Progress& progress);
    void Install(std::unique_ptr<Scene> scene);
    // Builds `name` and hands it to Update (on the load's thread, or where there are no threads, on
    // the game thread in Update itself).
    void BuildNext(const std::string& name);
    // With the built scene taken from under the lock: puts it in place, or keeps the loading screen
    // when the build failed. True when the scene changed.
    bool TakeOver(std::unique_ptr<Scene> scene);
    void Join();

    std::vector<std::pair<std::string, Builder>> builders_;
    Scene* current_ = nullptr;
    std::unique_ptr<Scene> owned_;  // the running scene, when the director made it
    int screenW_ = 640, screenH_ = 1136;
    bool lockstep_ = false;
    bool held_ = false;

    // The running load: the builder's thread and what it has reported.
    std::shared_ptr<SceneLoad> load_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable reported_;
    std::vector<float> reports_;
    std::size_t reportsShown_ = 0;
    bool built_ = false;
    std::unique_ptr<Scene> next_;
    std::string deferred_;  // without threads: the scene the next Update builds
};

}  // namespace eng
