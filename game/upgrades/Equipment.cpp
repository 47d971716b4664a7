// The equipment on the mouse follows the record: headgear, cheese flames, radar and magnet.
#include "game/launch/Launch.h"
#include "platform/core/Math.h"

namespace {
void Show(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void Launch::SetGooglesActive(double level) {
    // Level 1 is the helmet alone; each higher level adds one of three headgear pieces to it.
    bool h = false, one = false, two = false, three = false;
    if (level == 1) {
        h = true;
    } else if (level == 2) {
        h = one = true;
    } else if (level == 3) {
        h = two = true;
    } else if (level == 4) {
        h = three = true;
    }
    Show(helmet, h);
    Show(googleOne, one);
    Show(googleTwo, two);
    Show(googleThree, three);
}

void Launch::SetCheeseActive(double level) {
    // Entry (level, fraction dropped); a level beyond the list (or not a number) keeps the look.
    const int count = static_cast<int>(cheese.size());
    const int index = eng::WholeIn<int>(level, -1, count);
    if (index < 0 || index >= count) return;
    if (rightRocketParticle) rightRocketParticle->material = cheese[index];
    if (leftRocketParticle) leftRocketParticle->material = cheese[index];
}

void Launch::SetRadarActive(double level) { Show(radarGameObject, level > 0); }

void Launch::SetMagnetActive(double level) { Show(magnetGameObject, level > 0); }
