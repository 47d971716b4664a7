// A shop item: its price rule, what a level adds to the record, and its card's texts.
#include "game/upgrades/ItemManager.h"

#include <algorithm>
#include <cmath>

#include "game/launch/Launch.h"
#include "game/presentation/Sfx.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"

namespace {

eng::KeyValueStore& Store() { return eng::Prefs::Store(); }

void SetText(eng::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// The bar's fill: the first shown image named "Fill" on the bar or below it, in hierarchy order.
eng::Image* FindFill(eng::SceneObject& o) {
    if (!o.ActiveInHierarchy()) return nullptr;
    if (o.name == "Fill")
        if (auto* image = o.Get<eng::Image>()) return image;
    for (eng::Transform* child : o.transform().Children())
        if (eng::Image* image = FindFill(child->Object())) return image;
    return nullptr;
}

// A bought level shows in green.
constexpr eng::Color kLevelGreen{0, 1, 0, 1};

}  // namespace

const std::string& ItemManager::Key() const { return Object().name; }

const std::array<ItemManager::ItemEffect, 12>& ItemManager::Effects() {
    using G = GameManager;
    static const std::array<ItemEffect, 12> effects{{
        {&ItemManager::bandMultiplier, &G::bandLevel, false},
        {&ItemManager::heightMultiplier, &G::heightMultiplier, false},
        {&ItemManager::magnetLevel, &G::magnetLevel, false},
        {&ItemManager::cheeselevel, &G::cheeseLevel, false},
        {&ItemManager::radarlevel, &G::radar, false},
        {&ItemManager::platformFuelBonus, &G::platformFuelBonus, false},
        {&ItemManager::fuelPack, &G::fuelPack, false},
        {&ItemManager::leftRocketPack, &G::leftRocketPackReduction, true},
        {&ItemManager::rightRocketPack, &G::rightRocketPackReduction, true},
        {&ItemManager::eboost, &G::eBoost, false},
        {&ItemManager::glider, &G::glider, false},
        {&ItemManager::googles, &G::googles, false},
    }};
    return effects;
}

void ItemManager::Started() {
    SetText(itemDescText, itemDesc);
    SetText(itemNameText, itemName);
    count = Store().GetInt(Key(), 0);
    cost = GetDouble(Key() + "c", 0);
    KeepStoredLevelInRange();
    UpdateDisplayText();
}

void ItemManager::KeepStoredLevelInRange() {
    // The game only ever stores levels 0..max and prices it made itself; anything else was edited
    // by hand or damaged, and taken as it is it would sell a level for negative money or hide "Max".
    if (count < 0 || count > max) {
        const int stored = count;
        count = std::clamp(count, 0, max);
        eng::Log::Write("stored level " + std::to_string(stored) + " of '" + Key() + "' is outside 0-" +
                        std::to_string(max) + "; using " + std::to_string(count));
    }
    // Prices only grow from the base price; 0 is a price not yet made, which the display refresh
    // takes as the base price.
    if (!std::isfinite(cost) || (cost < baseCost && cost != 0)) {
        const double stored = cost;
        cost = baseCost;  // as for a price that is missing
        eng::Log::Write("stored price " + eng::fmt::RoundTrip(stored) + " of '" + Key() + "' is not a price; using " +
                        eng::fmt::RoundTrip(cost));
    }
}

double ItemManager::PriceAfter(int level) const {
    // The power is taken in single precision and only then widened: saved prices were always made
    // this way, so 100 after one level is 114.99999761581421, not 115.
    return baseCost * static_cast<double>(std::pow(costMultiplier, static_cast<float>(level)));
}

void ItemManager::ShowPrice() { SetText(itemCostText, count == max ? "Max" : moneyIcon + eng::fmt::Fixed2(cost)); }

void ItemManager::ShowBar() {
    if (!slider) return;
    if (slider->maxValue != static_cast<float>(max)) slider->SetMax(static_cast<float>(max));
    slider->SetValue(static_cast<float>(count));
    if (eng::Image* fill = FindFill(slider->Object())) fill->color = kLevelGreen;
}

void ItemManager::PurchasedItem(bool /*ignoreCost*/) {
    using G = GameManager;
    if (!(G::money < cost || count >= max)) {
        sfx::Play(sfx::Effect::Purchase);
        // A purchase is a save point: the item's three keys and the whole record go into the store
        // in one transaction, so that after a crash at any moment the item's level, its effect in
        // the record and the money left agree. One short transaction; holding a card makes one
        // every ten frames.
        eng::KeyValueStore::Batch batch(Store());
        G::money -= cost;
        count += 1;
        Store().SetInt(Key(), count);
        Store().SetInt(Key() + "IsUnlocked", 1);
        cost = PriceAfter(count);
        ShowPrice();
        ShowBar();

        for (const ItemEffect& e : Effects()) {
            const double step = this->*e.step;
            if (step > 0) *e.field += e.lowers ? -step : step;
        }
        if (googles > 0 && G::googles == 4 && mouseLaunch) mouseLaunch->CheckAchievement("LookingCool", 100, 100);

        Store().SetString(Key() + "c", DoubleToString(cost));

        if (mouseLaunch) {
            int total = 0;
            for (const ItemManager* item : mouseLaunch->items)
                if (item) total += item->count;
            if (mouseLaunch->MaxResearchCount <= total) mouseLaunch->CheckAchievement("Research", 100, 100);
            mouseLaunch->saveGame();
        }
    }
    SetText(itemCount, PurchaseLevelText());
}

void ItemManager::UpdateDisplayText() {
    IsUnlocked = Store().GetInt(Key() + "IsUnlocked") == 1;
    if (cost == 0) cost = baseCost;
    ShowPrice();
    ShowBar();
    SetText(itemCount, RefreshLevelText());
}

void ItemManager::FrameStep() {
    using G = GameManager;
    if (count >= max || !(G::money >= cost)) {
        IsUnlocked = false;
        if (button) button->interactable = false;
        return;
    }
    IsUnlocked = true;
    if (button) button->interactable = true;
    // While the card is held, one more level every touchHoldCount frames in which it is buyable.
    if (touchHold) {
        if (touchCount == touchHoldCount) {
            PurchasedItem(false);
            touchCount = 0;
        }
        touchCount += 1;
    }
}

void ItemManager::onPointerDownRaceButton() { touchHold = true; }

void ItemManager::onPointerUpRaceButton() {
    touchCount = 0;
    touchHold = false;
}

// --- level texts ----------------------------------------------------------------------------------------

namespace {

// The first row whose step is set decides the text. The text right after a purchase has always
// differed from the redrawn one in two ways: the band row says "Str", and the cheese row comes
// before the magnet row.
std::string LevelText(const ItemManager& m, bool afterPurchase) {
    using eng::fmt::General;
    const int n = m.count;
    if (n < 1) return "";
    if (m.bandMultiplier > 0) return "+" + General(m.bandMultiplier * n * 20) + (afterPurchase ? "% Str" : "% str");
    if (m.heightMultiplier > 0) return "+" + General(m.heightMultiplier * n * 15) + "ft";
    if (m.fuelPack > 0) return "+" + General(m.fuelPack * n) + " fuel";
    if (m.leftRocketPack > 0) return "-" + std::to_string(static_cast<int>(m.leftRocketPack * n * 100)) + "% fuel cost";
    if (m.rightRocketPack > 0)
        return "-" + std::to_string(static_cast<int>(m.rightRocketPack * n * 100)) + "% fuel cost";
    if (m.eboost > 0) return "+" + General(m.eboost * n) + " Rocket Boosts";
    if (m.glider > 0) return "+" + General(m.glider * n) + " Glider Deploys";
    if (m.googles > 0) return ItemManager::GetGoogleTextByLevel(static_cast<int>(m.googles * n));
    if (afterPurchase && m.cheeselevel > 0)
        return ItemManager::GetCheeseTextByLevel(static_cast<int>(m.cheeselevel * n));
    if (m.magnetLevel > 0) return "Level " + std::to_string(n);
    if (m.cheeselevel > 0) return ItemManager::GetCheeseTextByLevel(static_cast<int>(m.cheeselevel * n));
    if (m.radarlevel > 0) return "Active";
    if (m.platformFuelBonus > 0) return ItemManager::GetFuelBonusText(static_cast<int>(m.platformFuelBonus * n));
    return std::to_string(n) + " unknown";
}

}  // namespace

std::string ItemManager::RefreshLevelText() const { return LevelText(*this, false); }
std::string ItemManager::PurchaseLevelText() const { return LevelText(*this, true); }

std::string ItemManager::GetGoogleTextByLevel(int level) {
    switch (level) {
        case 1: return "Helmet";
        case 2: return "Aviators";
        case 3: return "Protective";
        case 4: return "High Tech";
        default: return "Level Unknown Googles";
    }
}

std::string ItemManager::GetCheeseTextByLevel(int level) {
    switch (level) {
        case 0: return "American";
        case 1: return "Swiss";
        case 2: return "Lindberg";
        case 3: return "Whole";
        case 4: return "Star";
        default: return "Level Unknown Cheese";
    }
}

std::string ItemManager::GetFuelBonusText(int level) {
    switch (level) {
        case 1: return "+5%";
        case 2: return "+10%";
        case 3: return "+15%";
        default: return "Unknown";
    }
}

// --- store helpers ---------------------------------------------------------------------------------------

double ItemManager::GetDouble(const std::string& key, double defaultValue) {
    return Launch::GetDouble(key, defaultValue);
}
double ItemManager::GetDouble(const std::string& key) { return GetDouble(key, 0); }
void ItemManager::SetDouble(const std::string& key, double value) { Launch::SetDouble(key, value); }
std::string ItemManager::DoubleToString(double target) { return Launch::DoubleToString(target); }
double ItemManager::StringToDouble(const std::string& target) { return Launch::StringToDouble(target); }
