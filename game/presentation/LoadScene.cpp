#include "game/presentation/LoadScene.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace {
// A loaded scene stands at 0.9 until it is shown; dividing by a little more keeps the figure under
// 100 until the game appears.
constexpr double kLoadedProgress = 0.91;
// A moment for the loading screen to show itself before the load takes the machine's attention.
constexpr double kWaitBeforeLoading = 0.1;
}  // namespace

int LoadScene::Percent(float progress) {
    // The progress is a float: 0.5f is 0.5 exactly, but 0.9f is a shade above 0.9. Rounding the
    // quotient to 9 decimals first keeps such shades from lifting a whole number to the next.
    const double q = static_cast<double>(progress) / kLoadedProgress * 100.0;
    return static_cast<int>(std::ceil(std::round(q * 1e9) / 1e9));
}

void LoadScene::Created() { GetScene().SetTargetFrameRate(60); }

void LoadScene::Started() { StartRoutine(LoadAfterAMoment()); }

eng::Routine LoadScene::LoadAfterAMoment() {
    co_await eng::Seconds(kWaitBeforeLoading);
    if (eng::SceneDirector* director = GetScene().Director()) {
        async = director->LoadAsync("Game");
    } else {
        eng::Log::Write("loading: no scene director; the game scene cannot be loaded");
    }
}

void LoadScene::FrameStep() {
    if (!async) return;
    const int percent = Percent(async->Progress());
    if (loadingBar) loadingBar->SetValue(static_cast<float>(percent));
    if (loadingText) loadingText->text = eng::fmt::General(percent) + "%";
}
