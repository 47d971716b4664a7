/*
 * Each instance joins a shared list when created and leaves it when destroyed; the front one alone
 * compares the screen size each frame with the last size stored. On a change it updates the shared
 * state, refits the safe area of every listed canvas and then calls the listeners.
 */
#include "game/presentation/CanvasHelper.h"

#include <algorithm>

namespace {
eng::Vec2 ScreenSize(const eng::Scene& scene) {
    return {static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight())};
}
}  // namespace

eng::Vec2 CanvasHelper::SafeAreaSize() const { return ScreenSize(GetScene()); }

void CanvasHelper::Created() {
    if (std::find(helpers.begin(), helpers.end(), this) == helpers.end()) helpers.push_back(this);
    canvas = Object().Get<eng::Canvas>();
    scaler = canvas;
    rectTransform = Object().Get<eng::RectTransform>();
    if (scaler) MainUIScaler = scaler;

    if (scaler && (scaler->referenceResolution.x != wantedReferenceResolution.x ||
                   scaler->referenceResolution.y != wantedReferenceResolution.y))
        scaler->referenceResolution = wantedReferenceResolution;

    eng::SceneObject* safe = Object().FindChild("SafeArea");
    safeAreaTransform = safe ? safe->Get<eng::RectTransform>() : nullptr;

    // Only the first instance stores the starting size, so that the first frame step does not take
    // it for a change.
    if (!screenChangeVarsInitialized) {
        lastResolution = ScreenSize(GetScene());
        lastSafeArea = SafeAreaSize();
        screenChangeVarsInitialized = true;
    }
}

void CanvasHelper::Started() { ApplySafeArea(); }

void CanvasHelper::ApplySafeArea() {
    if (!safeAreaTransform) return;
    const eng::Vec2 pixels = ScreenSize(GetScene());
    // A window with no area keeps its earlier anchors, since the divisions below need sizes above
    // zero.
    if (pixels.x <= 0 || pixels.y <= 0) return;
    const eng::Vec2 pos = SafeAreaPosition(), size = SafeAreaSize();
    safeAreaTransform->anchorMin = {pos.x / pixels.x, pos.y / pixels.y};
    safeAreaTransform->anchorMax = {(pos.x + size.x) / pixels.x, (pos.y + size.y) / pixels.y};
}

void CanvasHelper::FrameStep() {
    // One canvas is enough to watch the screen for all of them.
    if (helpers.empty() || helpers.front() != this) return;
    // A desktop window has no orientation of its own and no cut-outs: its changes are changes of
    // resolution.
    const eng::Vec2 now = ScreenSize(GetScene());
    if (now.x != lastResolution.x || now.y != lastResolution.y) ResolutionChanged();
}

void CanvasHelper::ResolutionChanged() {
    lastResolution = ScreenSize(GetScene());
    isLandscape = lastResolution.x > lastResolution.y;
    if (MainUIScaler)
        MainUIScaler->scaleMode = isLandscape ? eng::ScaleMode::MatchWidthOrHeight : eng::ScaleMode::Expand;
    // The safe area is the whole window, so it changed with it.
    lastSafeArea = SafeAreaSize();
    for (CanvasHelper* h : helpers) h->ApplySafeArea();
    // Runs after every canvas is refitted, so listeners find the new anchors in place.
    for (auto& listener : onResolutionChange)
        if (listener) listener();
}

void CanvasHelper::OnDestroyed() {
    helpers.erase(std::remove(helpers.begin(), helpers.end(), this), helpers.end());
    // The erase has to come first: back() is then the newest canvas still listed, not this one.
    // Destroying a canvas that isn't the main scaler leaves it unchanged.
    if (MainUIScaler == scaler) MainUIScaler = helpers.empty() ? nullptr : helpers.back()->scaler;
}
