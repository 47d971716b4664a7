#include "game/world/CoinMagnet.h"

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "game/world/CollectMoney.h"

void CoinMagnet::FrameStep() {
    // The coins' own rule decides everything; this only skips the coins it cannot move. A coin
    // further than the reach is never pulled, so a box of the reach around the mouse (with room
    // for a coin's shape off its centre) holds every coin that can be.
    if (GameManager::magnetLevel <= 0 || !launch || launch->notLaunched) return;
    constexpr float kShapeRoom = 16;
    const float reach = static_cast<float>(GameManager::magnetLevel) + kShapeRoom;
    const eng::Vec2 at = launch->GetTransform().Position().xy();
    GetScene().Physics().TriggersIn(at - eng::Vec2{reach, reach}, at + eng::Vec2{reach, reach}, near_);
    for (eng::Collider* c : near_) {
        eng::SceneObject& o = c->Object();
        if (o.IsMarkedForDestroy()) continue;
        if (auto* coin = o.Get<CollectMoney>(); coin && coin->HasStarted()) coin->FrameStep();
    }
}
