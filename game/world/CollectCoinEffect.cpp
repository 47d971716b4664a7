#include "game/world/CollectCoinEffect.h"

#include "platform/core/Format.h"

void CollectCoinEffect::Created() {
    // A copy still points at the template's text (Instantiate copies pointers as they are); the
    // label to write is the copy's own.
    if (auto* own = Object().GetInChildren<eng::TextMesh>(true)) valueText = own;
}

void CollectCoinEffect::Started() { StartRoutine(DestoryAfterSeconds(1)); }

eng::Routine CollectCoinEffect::DestoryAfterSeconds(float seconds) {
    co_await eng::Seconds(seconds);
    GetScene().Destroy(Object());
}

void ShowValueLabel(const eng::SceneObject* effect, eng::Vec3 position, double value) {
    if (!effect) return;
    eng::SceneObject& label = effect->GetScene().Instantiate(*effect, position, 0);
    if (auto* fx = label.Get<CollectCoinEffect>(); fx && fx->valueText) fx->valueText->text = eng::fmt::Money(value);
}
