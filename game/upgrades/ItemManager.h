#pragma once
// One shop item: an upgrade kind with a level from 0 to its maximum, its price, its card texts and
// the record fields a purchase raises. It lives on the item's card (a button of the upgrade screen);
// its scene object's name is the item's store key.
#include <array>
#include <string>

#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class Launch;

class ItemManager : public eng::Behaviour {
public:
    // --- the card ------------------------------------------------------------------------------------
    eng::Text* itemCount = nullptr;  // the level the item gives ("+40% str", "Swiss", ...)
    eng::Text* itemDescText = nullptr;
    eng::Text* itemNameText = nullptr;
    eng::Text* itemCostText = nullptr;  // the next price, or "Max"
    std::string moneyIcon = "$";
    eng::Slider* slider = nullptr;  // the level bar

    // --- level and price --------------------------------------------------------------------------------
    double cost = 0;  // the next level's price; 0 until the card has read its store keys
    int count = 0;    // levels bought
    std::string itemName;
    std::string itemDesc;
    bool IsUnlocked = false;  // whether the next level can be bought now
    int max = 0;
    float costMultiplier = 1.15f;  // each level costs 15% more than the one before
    double baseCost = 0;

    // --- repeat buying while the card is held ---------------------------------------------------------
    bool touchHold = false;
    int touchCount = 0;
    int touchHoldCount = 10;  // frames between two repeat purchases

    // --- what one level adds to the record (0 = this item does not touch that field) ------------------
    double bandMultiplier = 0;
    double heightMultiplier = 0;
    double fuelPack = 0;
    double leftRocketPack = 0;   // taken off the left pack's burn factor
    double rightRocketPack = 0;  // taken off the right pack's burn factor
    double eboost = 0;
    double glider = 0;
    double googles = 0;
    double magnetLevel = 0;
    double cheeselevel = 0;
    double radarlevel = 0;
    double platformFuelBonus = 0;

    // One of the record fields a level raises: the item's step for it, and whether the step comes
    // off the field (the rocket packs' burn factors) rather than onto it.
    struct ItemEffect {
        double ItemManager::*step;
        double* field;
        bool lowers;
    };
    static const std::array<ItemEffect, 12>& Effects();

    Launch* mouseLaunch = nullptr;
    eng::Button* button = nullptr;  // the card's own button: usable while the next level is affordable

    void Started() override;
    void FrameStep() override;

    // Buys the next level if the player has the cash and the item is not at its top, and saves the
    // item and the record together. Every caller passes false: the price always applies.
    void PurchasedItem(bool ignoreCost);
    // Reads the unlocked flag back and redraws the price, the bar and the level text.
    void UpdateDisplayText();

    // The card's hold: from the hold handler once a press has lasted long enough, and when it ends.
    void onPointerDownRaceButton();
    void onPointerUpRaceButton();

    // Puts a level read from the store back into 0..max, and a price that is below the base price
    // or not a number back to the base price (as a missing one), with a log line.
    void KeepStoredLevelInRange();

    // The price of the level after `level` bought ones.
    double PriceAfter(int level) const;

    static std::string GetGoogleTextByLevel(int level);
    static std::string GetCheeseTextByLevel(int level);
    static std::string GetFuelBonusText(int level);

    // The level text of the card when it is redrawn, and right after a purchase. The two tables
    // differ (see the .cpp); both are what players have always seen.
    std::string RefreshLevelText() const;
    std::string PurchaseLevelText() const;

    // The save store's number helpers, as the controller has them.
    static double GetDouble(const std::string& key, double defaultValue);
    static double GetDouble(const std::string& key);
    static void SetDouble(const std::string& key, double value);
    static std::string DoubleToString(double target);
    static double StringToDouble(const std::string& target);

private:
    const std::string& Key() const;
    void ShowPrice();
    void ShowBar();
};
