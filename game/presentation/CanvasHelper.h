#pragma once
// On every UI canvas: fits the canvas's "SafeArea" child to the screen's safe area, gives every
// canvas the same reference resolution, and watches the screen: when its shape changes (on the
// desktop, a window resize), the main UI scales by matching width or height in landscape and by
// expanding in portrait.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class CanvasHelper : public eng::Behaviour {
public:
    // --- shared by every canvas ---------------------------------------------------------------
    static inline std::vector<CanvasHelper*> helpers;  // live instances, in creation order
    static inline std::vector<std::function<void()>> onOrientationChange;
    static inline std::vector<std::function<void()>> onResolutionChange;
    static inline bool isLandscape = false;
    static inline bool screenChangeVarsInitialized = false;
    static inline eng::Vec2 lastResolution{0, 0};
    static inline eng::Vec2 lastSafeArea{0, 0};
    static inline eng::Vec2 wantedReferenceResolution{640, 1136};
    static inline eng::Canvas* MainUIScaler = nullptr;  // the one created last

    // --- this canvas ---------------------------------------------------------------------------------
    eng::Canvas* canvas = nullptr;
    eng::Canvas* scaler = nullptr;  // the canvas carries its own scaling
    eng::RectTransform* rectTransform = nullptr;
    eng::RectTransform* safeAreaTransform = nullptr;

    void Created() override;
    void Started() override;
    void FrameStep() override;
    void OnDestroyed() override;

    // Fits the "SafeArea" child, if there is one, to the safe area (the whole window here).
    void ApplySafeArea();

    // The screen's safe area in pixels: position and size. A desktop window has no cut-outs.
    static eng::Vec2 SafeAreaPosition() { return {0, 0}; }
    eng::Vec2 SafeAreaSize() const;

private:
    void ResolutionChanged();
};
