// Every text a player reads fits its box and reads at the three window shapes the game is tried at:
// the shop's cards at their highest prices and levels, and every screen with its longest texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/ScreenLayout.h"
#include "game/state/GameManager.h"
#include "game/upgrades/ItemManager.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

struct Size {
    int w, h;
    float floorPx;  // the least height of a text there
};
const Size kSizes[] = {{640, 1136, 14}, {1136, 640, 14}, {480, 800, 12}};

std::string Name(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

bool Inside(const eng::Rect& in, const eng::Rect& out, float slack = 0.5f) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
           in.y + in.h <= out.y + out.h + slack;
}

std::string Show(const eng::Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "]";
}

// The nearest shown ancestor that draws a box (a card, a panel, a button), or nullptr.
const eng::SceneObject* Frame(const eng::SceneObject& o) {
    for (const eng::Transform* t = o.transform().Parent(); t; t = t->Parent()) {
        const eng::SceneObject& p = t->Object();
        if (p.Get<eng::Canvas>()) return nullptr;
        if (const auto* image = p.Get<eng::Image>(); image && image->color.a > 0 && p.Get<eng::RectTransform>())
            return &p;
    }
    return nullptr;
}

// Every shown, non-empty text under `root`: drawn at least `floorPx` tall, its lines inside its own
// box, its box inside the box that frames it and inside the screen. Returns how many it checked.
int ExpectTextsFit(const eng::SceneObject& root, const Size& size, const std::string& where) {
    int checked = 0;
    const eng::Rect screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
    std::vector<const eng::SceneObject*> open{&root};
    while (!open.empty()) {
        const eng::SceneObject* o = open.back();
        open.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        for (const eng::Transform* c : o->transform().Children()) open.push_back(&c->Object());
        const auto* text = o->Get<eng::Text>();
        const auto* rt = o->Get<eng::RectTransform>();
        if (!text || !rt || text->text.empty() || text->color.a <= 0) continue;
        ++checked;
        const eng::Rect box = rt->ScreenRect();
        const eng::TextLayout& l = text->Layout(box);
        const std::string what = where + " " + o->name + " \"" + text->text + "\"";
        EXPECT_GE(l.px, size.floorPx) << what;
        EXPECT_TRUE(l.fits) << what << ": lines " << Show(l.ink) << " in " << Show(box) << " at " << l.px << " px";
        EXPECT_TRUE(Inside(box, screen)) << what << " " << Show(box);
        if (const eng::SceneObject* frame = Frame(*o)) {
            const eng::Rect outer = frame->Get<eng::RectTransform>()->ScreenRect();
            EXPECT_TRUE(Inside(l.ink, outer))
                << what << ": lines " << Show(l.ink) << " outside " << frame->name << " " << Show(outer);
        }
    }
    return checked;
}

void Resize(GameHarness& h, const Size& s) {
    h.scene().SetScreenSize(s.w, s.h);
    h.Frames(1);
}

}  // namespace

TEST(ShopScreen, EveryCardsTextsFitItsCardAtTheTopPricesAndLevels) {
    for (const Size& size : kSizes) {
        GameHarness h;
        h.Build();
        h.Frames(1);
        Resize(h, size);
        h.launch().TransistionToUpgradeScreen();
        GameManager::money = 99999999.99;  // the header's longest cash
        GameManager::days = 1234;
        h.Frames(1);
        for (bool top : {false, true}) {
            // The highest price is shown one level below the top; the top shows "Max" and the
            // highest level text.
            for (ItemManager* item : h.launch().items) {
                item->count = top ? item->max : item->max - 1;
                item->cost = item->PriceAfter(item->max - 1);
                item->UpdateDisplayText();
            }
            h.Frames(1);
            const std::string where = Name(size) + (top ? " at the top level" : " at the top price");
            for (ItemManager* item : h.launch().items) {
                // Name, description, price and level text (none yet at level 0).
                const int texts = top || item->max > 1 ? 4 : 3;
                EXPECT_EQ(ExpectTextsFit(item->Object(), size, where), texts) << item->Object().name;
                if (!top) EXPECT_NE(item->itemCostText->text, "Max");
            }
            ExpectTextsFit(*h.scene().FindAnyByName("UpgradeHeader"), size, where);
            ExpectTextsFit(*h.scene().FindAnyByName("LaunchButton"), size, where);
        }
    }
}
