#include "platform/scene/SceneDirector.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Tasks.h"

namespace eng {
namespace {
// A built scene reads as 0.9 until it is shown: the last tenth of a loading bar is the switch to
// the new scene, so the bar never stands full over a scene that has not appeared yet.
constexpr float kBuiltProgress = 0.9f;
}  // namespace

SceneDirector::~SceneDirector() {
    Join();
    next_.reset();
    current_ = nullptr;
    owned_.reset();
}

void SceneDirector::Adopt(Scene& scene) {
    current_ = &scene;
    owned_.reset();
    screenW_ = scene.ScreenWidth();
    screenH_ = scene.ScreenHeight();
}

void SceneDirector::Add(const std::string& name, Builder build) { builders_.emplace_back(name, std::move(build)); }

void SceneDirector::SetScreenSize(int w, int h) {
    screenW_ = w;
    screenH_ = h;
    if (current_) current_->SetScreenSize(w, h);
}

std::unique_ptr<Scene> SceneDirector::Build(const std::string& name, const Progress& progress) {
    auto scene = std::make_unique<Scene>();
    scene->SetName(name);
    scene->SetDirector(this);
    scene->SetScreenSize(screenW_, screenH_);
    for (auto& [n, build] : builders_) {
        if (n != name) continue;
        build(*scene, progress);
        return scene;
    }
    Log::Write("no scene named '" + name + "'");
    return scene;
}

void SceneDirector::Install(std::unique_ptr<Scene> scene) {
    scene->SetScreenSize(screenW_, screenH_);
    // Created hooks run here, on the game thread, before the old scene goes: the new scene's
    // objects meet a world in which the running scene's shared state still stands.
    if (!scene->HasBegun()) scene->Begin();
    current_ = scene.get();
    owned_ = std::move(scene);
    RoutineScheduler::SetCurrent(&current_->Routines());
    if (onSceneChanged) onSceneChanged(*current_);
}

void SceneDirector::Load(const std::string& name) {
    Join();
    load_.reset();
    Install(Build(name, {}));
}

std::shared_ptr<SceneLoad> SceneDirector::LoadAsync(const std::string& name) {
    if (load_ && !load_->IsDone()) return load_;
    Join();
    load_ = std::make_shared<SceneLoad>();
    load_->name_ = name;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.clear();
        reportsShown_ = 0;
        built_ = false;
        next_.reset();
    }
    if constexpr (kHasThreads) {
        worker_ = std::thread([this, name] { BuildNext(name); });
    } else {
        // No threads (a web page): the next Update builds it, after this frame has been shown.
        deferred_ = name;
    }
    return load_;
}

void SceneDirector::BuildNext(const std::string& name) {
    Progress report = [this](float fraction) {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(std::clamp(fraction, 0.0f, 1.0f));
        reported_.notify_all();
    };
    std::unique_ptr<Scene> scene;
    try {
        scene = Build(name, report);
    } catch (const std::exception& e) {
        Log::Write("loading '" + name + "' failed: " + e.what());
    } catch (...) {
        Log::Write("loading '" + name + "' failed");
    }
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = std::move(scene);
    built_ = true;
    reported_.notify_all();
}

void SceneDirector::Join() {
    if (worker_.joinable()) worker_.join();
}

bool SceneDirector::Update() {
    if (!load_ || load_->IsDone()) return false;
    if (!deferred_.empty()) BuildNext(std::exchange(deferred_, std::string()));
    std::unique_lock<std::mutex> lock(mutex_);
    if (lockstep_) {
        // One report a frame; where the builder has not got so far yet, wait for it.
        reported_.wait(lock, [this] { return built_ || reports_.size() > reportsShown_; });
        if (reports_.size() > reportsShown_) {
            load_->shown_ = reports_[reportsShown_++] * kBuiltProgress;
            return false;
        }
    } else if (!reports_.empty()) {
        reportsShown_ = reports_.size();
        load_->shown_ = reports_.back() * kBuiltProgress;
    }
    if (!built_ || held_) return false;
    std::unique_ptr<Scene> scene = std::move(next_);
    lock.unlock();
    return TakeOver(std::move(scene));
}

bool SceneDirector::TakeOverNow() {
    if (!load_ || load_->IsDone()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    reported_.wait(lock, [this] { return built_; });
    std::unique_ptr<Scene> scene = std::move(next_);
    lock.unlock();
    return TakeOver(std::move(scene));
}

bool SceneDirector::TakeOver(std::unique_ptr<Scene> scene) {
    Join();
    if (!scene) {
        // The game cannot go on without the scene; the failure is in the log. Keep the loading
        // screen rather than show a broken one.
        load_->done_ = true;
        return false;
    }
    load_->shown_ = 1.0f;
    load_->done_ = true;
    Install(std::move(scene));
    return true;
}

}  // namespace eng
