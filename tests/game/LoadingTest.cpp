// The loading scene: its percentage rule, and a headless load that ends in the game scene's menu
// within a second, the same way every time.
#include <gtest/gtest.h>

#include <vector>

#include "game/launch/Launch.h"
#include "game/presentation/CanvasHelper.h"
#include "game/presentation/LoadScene.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoadingScene.h"
#include "game/state/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneDirector.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"

TEST(Loading, PercentIsTheProgressOver091RoundedUp) {
    // Progress is divided by 0.91 and rounded up: 0.5 / 0.91 is 54.9…, shown as 55, and 0.001
    // already shows 1. At 0.9 the result is 98.9…, so 99 is the highest figure in these rows.
    struct Case {
        float progress;
        int percent;
    };
    for (Case c : {Case{0, 0}, Case{0.5f, 55}, Case{0.9f, 99}, Case{0.091f, 10}, Case{0.45f, 50}, Case{0.001f, 1}})
        EXPECT_EQ(LoadScene::Percent(c.progress), c.percent) << c.progress;
}

TEST(Loading, TheGameSceneTakesOverWithinSixtyFramesShowingItsProgress) {
    eng::Log::SetEcho(false);
    auto store = eng::KeyValueStore::InMemory();
    eng::Prefs::Use(store.get());
    // The game's state, the helper list and the random generator are static and outlive a test, so
    // they are put back to a known start before any scene is built.
    GameManager::ResetToInitial();
    CanvasHelper::helpers.clear();
    eng::Random::Seed(5);

    std::vector<std::string> texts;
    int frames = 0;
    {
        eng::SceneDirector director;
        director.SetLockstep(true);
        // Set only when the game scene's builder runs, so a null pointer after the loop means that
        // the scene was never built.
        Launch* launch = nullptr;
        director.Add("Loading", [](eng::Scene& s, const eng::SceneDirector::Progress&) { BuildLoadingScene(s); });
        director.Add("Game", [&](eng::Scene& s, const eng::SceneDirector::Progress& p) {
            launch = BuildGameScene(s, p).launch;
        });
        director.Load("Loading");
        // The limit of 600 frames turns a load that never finishes into a failed check below
        // instead of an endless loop.
        while (director.Current().Name() == "Loading" && frames < 600) {
            director.Update();
            director.Current().RunFrame(eng::Scene::kFixedStep, {});
            ++frames;
            // The update may already have switched scenes, so the label can be absent. A text is
            // stored only when it differs from the last one, which leaves one entry for each
            // change.
            if (auto* t = director.Current().FindAnyByName("loadingText"))
                if (texts.empty() || texts.back() != t->Get<eng::Text>()->text)
                    texts.push_back(t->Get<eng::Text>()->text);
        }
        EXPECT_LE(frames, 60);
        ASSERT_NE(launch, nullptr);
        EXPECT_EQ(director.Current().Name(), "Game");
        EXPECT_FALSE(launch->spawnItemList.empty()) << "the field was laid out while loading";
        EXPECT_TRUE(launch->MainMenuCamera->ActiveInHierarchy());
    }
    // 0% during the first 0.1 s, then rising, never past 99.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), "0%");
    EXPECT_EQ(texts.back(), "99%");
    // The director's block has closed by now, so its scenes were torn down with the store still in
    // place. The pointer is cleared here before the store itself is destroyed.
    eng::Prefs::Use(nullptr);
}
