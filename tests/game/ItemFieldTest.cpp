// The item field: what is spawned where, the kind picks, the rearrangement between rounds, the
// idle motion of the pads, clearing the field, the dump and the cost of it all.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/scene/ItemTemplates.h"
#include "game/world/Bounce.h"
#include "game/world/CollectMoney.h"
#include "game/world/CollectSpaceman.h"
#include "game/world/ItemDump.h"
#include "platform/core/Json.h"
#include "platform/core/Random.h"
#include "platform/scene/IdleAnimation.h"
#include "support/Harness.h"

namespace {

constexpr int kCoins = 3400, kPads = 270, kItems = kCoins + kPads + 1;

const char* KindOf(const eng::SceneObject* o) {
    const auto* k = o ? o->Get<ItemKind>() : nullptr;
    return k ? k->name : "";
}

bool IsCoinKind(const std::string& k) {
    return k == "bronzeCoin" || k == "silverCoin" || k == "goldCoin" || k == "goldBag";
}
bool IsPadKind(const std::string& k) {
    return k == "extraLargePlatform" || k == "largePlatform" || k == "mediumPlatform" || k == "smallPlatform";
}

// The game scene with its item templates (built here while the scene does not build them yet),
// started: the first frame spawns the field.
class ItemField : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build();
        if (!h.launch().bronzeCoin) BuildItemTemplates(h.scene(), h.launch());
        h.Frames(1);
    }
    std::vector<eng::SceneObject*>& Items() { return h.launch().spawnItemList; }
    GameHarness h;
};

// For each value r of NextInt(0, 100), a 4-byte word that makes it, found by asking NextInt itself.
std::map<int, std::uint32_t> SeedsForEveryPick() {
    std::map<int, std::uint32_t> seeds;
    std::uint32_t word = 0;
    eng::CryptoSource::Replace([&word] { return word; });
    for (std::uint32_t s = 0; seeds.size() < 100 && s < 100000; ++s) {
        word = s * 2654435761u;  // spread over the whole word, high bit included
        seeds.emplace(Launch::NextInt(0, 100), word);
    }
    eng::CryptoSource::Replace({});
    return seeds;
}

TEST(ItemFieldNextInt, IsTheFirstDrawOfAGeneratorSeededWithFourFreshBytes) {
    struct Case {
        std::uint32_t word;
        int min, max;
    } cases[] = {{0, 0, 100},         {1, 0, 100}, {0x80000000u, 0, 100}, {0xFFFFFFFFu, 0, 100}, {123456789u, -10, 10},
                 {0xDEADBEEFu, 5, 8}, {42, 7, 8}};
    int calls = 0;
    std::uint32_t word = 0;
    eng::CryptoSource::Replace([&] {
        ++calls;
        return word;
    });
    for (const Case& c : cases) {
        word = c.word;
        std::mt19937 gen(c.word);
        int expected = std::uniform_int_distribution<int>(c.min, c.max - 1)(gen);
        calls = 0;
        EXPECT_EQ(Launch::NextInt(c.min, c.max), expected) << c.word;
        EXPECT_EQ(calls, 1) << "one fresh word per call";
        // The same word gives the same pick: nothing carries over between calls.
        EXPECT_EQ(Launch::NextInt(c.min, c.max), expected) << c.word;
    }
    // Over many words, and over ranges that make the distribution throw draws away (about half of
    // them for 2^31 + 1 values) or use the whole word.
    const int ranges[][2] = {{0, 100}, {-2, INT_MAX}, {INT_MIN, INT_MAX}};
    for (const auto& range : ranges) {
        for (std::uint32_t i = 0; i < 3000; ++i) {
            word = i * 2654435761u + 12345u;
            std::mt19937 gen(word);
            int expected = std::uniform_int_distribution<int>(range[0], range[1] - 1)(gen);
            ASSERT_EQ(Launch::NextInt(range[0], range[1]), expected) << word << " in " << range[0];
        }
    }
    eng::CryptoSource::Replace({});
}

TEST(ItemFieldNextInt, StaysBelowItsUpperBoundAndReachesEveryValue) {
    eng::CryptoSource::UseSeeded(99);
    std::vector<int> seen(101, 0);
    for (int i = 0; i < 20000; ++i) {
        int r = Launch::NextInt(0, 100);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 100);
        ++seen[r];
    }
    for (int r = 0; r < 100; ++r) EXPECT_GT(seen[r], 0) << r;
    eng::CryptoSource::Replace({});
}

TEST_F(ItemField, CoinAndPadKindsFollowTheirPickTables) {
    const std::map<int, std::uint32_t> seeds = SeedsForEveryPick();
    ASSERT_EQ(seeds.size(), 100u);
    struct Band {
        int from, to;
        const char* kind;
    };
    const std::vector<Band> coinTable = {
        {0, 10, "goldCoin"}, {11, 20, "goldBag"}, {21, 50, "silverCoin"}, {51, 99, "bronzeCoin"}};
    const std::vector<Band> padTable = {{0, 10, "largePlatform"},
                                        {11, 19, "extraLargePlatform"},
                                        {20, 20, "smallPlatform"},
                                        {21, 49, "mediumPlatform"},
                                        {50, 99, "smallPlatform"}};
    Launch& l = h.launch();
    auto check = [&](const std::vector<Band>& table, bool coin) {
        for (const Band& b : table) {
            for (int r = b.from; r <= b.to; ++r) {
                const std::uint32_t word = seeds.at(r);
                eng::CryptoSource::Replace([word] { return word; });
                std::size_t before = Items().size();
                if (coin)
                    l.SpawnCoin(-3800, 3800, 100, 9500);
                else
                    l.SpawnPlatform(-3800, 3800, 100, 9500);
                ASSERT_EQ(Items().size(), before + 1);
                const eng::SceneObject* item = Items().back();
                EXPECT_STREQ(KindOf(item), b.kind) << "r = " << r;
                EXPECT_EQ(item->name, b.kind) << "copied from the template of that name, r = " << r;
                EXPECT_TRUE(item->ActiveSelf());
            }
        }
    };
    check(coinTable, true);
    check(padTable, false);
    eng::CryptoSource::Replace({});
}

// A whole field prepares its picks together; each must still be the first draw of a std::mt19937
// seeded with the next word of the source, in the order the items are made.
TEST_F(ItemField, AFieldsKindsAreTheFirstDrawsOfItsWordsInOrder) {
    Launch& l = h.launch();
    l.DestoryAllItems();
    h.Frames(1);
    auto word = [](std::uint32_t i) { return i * 2654435761u + 0x9E3779B9u; };
    std::uint32_t next = 0;
    eng::CryptoSource::Replace([&] { return word(next++); });
    l.SpawnItems();
    eng::CryptoSource::Replace({});
    ASSERT_EQ(Items().size(), std::size_t(kItems));
    EXPECT_EQ(next, std::uint32_t(kCoins + kPads)) << "one word for each coin and pad";
    auto coinKind = [](int r) {
        return r <= 10 ? "goldCoin" : r <= 20 ? "goldBag" : r <= 50 ? "silverCoin" : "bronzeCoin";
    };
    auto padKind = [](int r) {
        return r <= 10              ? "largePlatform"
               : r <= 19            ? "extraLargePlatform"
               : r == 20 || r >= 50 ? "smallPlatform"
                                    : "mediumPlatform";
    };
    for (int i = 0; i < kCoins + kPads; ++i) {
        std::mt19937 gen(word(static_cast<std::uint32_t>(i)));
        const int r = std::uniform_int_distribution<int>(0, 99)(gen);
        ASSERT_STREQ(KindOf(Items()[i]), i < kCoins ? coinKind(r) : padKind(r)) << "item " << i << ", r = " << r;
    }
}

TEST_F(ItemField, APlaceIsDrawnXFirstWithinHalfOpenRanges) {
    Launch& l = h.launch();
    eng::Random::Seed(77);
    const int x = eng::Random::Range(-3800, 3800);
    const int y = eng::Random::Range(100, 9500);
    eng::Random::Seed(77);
    l.SpawnCoin(-3800, 3800, 100, 9500);
    EXPECT_EQ(Items().back()->transform().Position(), (eng::Vec3{float(x), float(y), -1}));

    // A narrow field shows both ends: the lower bound occurs, the upper never does.
    std::map<int, int> xs, ys;
    for (int i = 0; i < 200; ++i) {
        l.SpawnPlatform(10, 12, 500, 502);
        eng::Vec3 p = Items().back()->transform().Position();
        ++xs[int(p.x)];
        ++ys[int(p.y)];
    }
    EXPECT_EQ(xs.size(), 2u);
    EXPECT_GT(xs[10], 0);
    EXPECT_GT(xs[11], 0);
    EXPECT_EQ(ys.size(), 2u);
    EXPECT_GT(ys[500], 0);
    EXPECT_GT(ys[501], 0);
}

TEST_F(ItemField, SpawnsCoinsThenPadsThenTheSpacemanLeaningBack) {
    ASSERT_EQ(Items().size(), std::size_t(kItems));
    for (int i = 0; i < kItems; ++i) {
        const eng::SceneObject* item = Items()[i];
        const std::string kind = KindOf(item);
        if (i < kCoins) {
            EXPECT_TRUE(IsCoinKind(kind)) << i << " " << kind;
            EXPECT_NE(item->Get<CollectMoney>(), nullptr) << i;
        } else if (i < kCoins + kPads) {
            EXPECT_TRUE(IsPadKind(kind)) << i << " " << kind;
            EXPECT_NE(item->Get<Bounce>(), nullptr) << i;
            EXPECT_NE(item->Get<eng::IdleAnimation>(), nullptr) << i;
        } else {
            EXPECT_EQ(kind, "spaceman");
            EXPECT_NE(item->Get<CollectSpaceman>(), nullptr);
            EXPECT_FLOAT_EQ(item->transform().LocalRotation(), 335);
        }
        EXPECT_TRUE(item->ActiveInHierarchy()) << i;
        EXPECT_EQ(item->tag, "SpawnItem") << i;
        eng::Vec3 p = item->transform().Position();
        if (i < kCoins) {  // pads have bobbed already; coins sit where they were put
            EXPECT_EQ(p.x, std::floor(p.x)) << i;
            EXPECT_EQ(p.y, std::floor(p.y)) << i;
        }
        EXPECT_GE(p.x, -3800) << i;
        EXPECT_LT(p.x, 3800) << i;
        EXPECT_EQ(p.z, -1) << i;
    }
    // Every kind turns up in a field this size, and the templates stay hidden.
    Launch& l = h.launch();
    for (eng::SceneObject* t : {l.bronzeCoin, l.silverCoin, l.goldCoin, l.goldBag, l.spaceman, l.extraLargePlatform,
                                l.largePlatform, l.mediumPlatform, l.smallPlatform}) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->ActiveSelf()) << t->name;
        EXPECT_EQ(t->tag, "SpawnItem") << t->name;
        const eng::Collider* c = t->Get<eng::Collider>();
        ASSERT_NE(c, nullptr) << t->name;
        EXPECT_TRUE(c->isTrigger) << t->name;
        int copies = 0;
        for (const eng::SceneObject* item : Items()) copies += item->name == t->name;
        EXPECT_GT(copies, 0) << t->name;
    }
}

TEST_F(ItemField, AFieldWithoutTemplatesSpawnsNothingAndDoesNotCrash) {
    Launch& l = h.launch();
    l.spawnItemList.clear();
    l.bronzeCoin = l.silverCoin = l.goldCoin = l.goldBag = nullptr;
    l.spaceman = l.extraLargePlatform = l.largePlatform = nullptr;
    l.mediumPlatform = l.smallPlatform = nullptr;
    l.SpawnItems();
    EXPECT_TRUE(Items().empty());
    l.RearrangeItems();
    l.DestoryAllItems();
}

TEST_F(ItemField, RearrangingShowsEverythingAtNewPlacesInTheSameOrder) {
    Launch& l = h.launch();
    // Collect some items the way play does: a few coins, a pad and the spaceman are hidden.
    for (int i : {0, 5, kCoins - 1, kCoins + 3, kItems - 1}) Items()[i]->SetActive(false);
    const std::vector<eng::SceneObject*> before = Items();
    std::vector<std::string> kinds;
    for (auto* o : before) kinds.push_back(KindOf(o));

    // The places the rearrangement must use: two draws per item, x first, from the shared generator.
    eng::Random::Seed(4242);
    std::vector<eng::Vec3> expected;
    for (int i = 0; i < kItems; ++i) {
        float x = float(eng::Random::Range(-3800, 3800));
        float y = float(eng::Random::Range(100, 9500));
        expected.push_back({x, y, -1});
    }
    const int next = eng::Random::Range(0, 1 << 30);

    int cryptoCalls = 0;
    eng::CryptoSource::Replace([&] { return std::uint32_t(++cryptoCalls); });
    eng::Random::Seed(4242);
    l.RearrangeItems();
    EXPECT_EQ(cryptoCalls, 0) << "no kind is picked again";
    EXPECT_EQ(eng::Random::Range(0, 1 << 30), next) << "exactly two draws per item";
    eng::CryptoSource::Replace({});

    ASSERT_EQ(Items(), before);
    for (int i = 0; i < kItems; ++i) {
        const eng::SceneObject* item = Items()[i];
        EXPECT_EQ(KindOf(item), kinds[i]);
        EXPECT_TRUE(item->ActiveSelf()) << i;
        EXPECT_EQ(item->transform().Position(), expected[i]) << i;
        float rot = item->transform().LocalRotation();
        if (i == kItems - 1) {
            EXPECT_FLOAT_EQ(rot, 335) << "the spaceman keeps his lean";
        } else if (i < kCoins) {
            EXPECT_EQ(rot, 0) << i;
        }
    }
}

TEST_F(ItemField, FieldPlacesNeverReachTheUpperEdges) {
    Launch& l = h.launch();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // About 75 000 places: each edge value has a one in 7600 (x) or 9400 (y) chance per place.
    for (int round = 0; round < 20; ++round) {
        l.RearrangeItems();
        for (int i = 0; i < kCoins; ++i) {
            eng::Vec3 p = Items()[i]->transform().Position();
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    EXPECT_EQ(minX, -3800);
    EXPECT_EQ(maxX, 3799);
    EXPECT_EQ(minY, 100);
    EXPECT_EQ(maxY, 9499);
}

// Pads: the motion is measured about where the pad rests, which a rearrangement moves.
struct PadPose {
    eng::SceneObject* pad;
    eng::Vec3 rest;
    float maxOff = 0, minDy = 1e9f, maxDy = -1e9f, maxTurn = 0, maxGrow = 0;
};

TEST_F(ItemField, PadsBobAboutTheirNewPlaceAfterARearrangement) {
    Launch& l = h.launch();
    // Every pad is watched here, as if a camera saw the whole field (only what is near is moved).
    h.scene().IdleAnimations().nearMargin = 20000;
    h.Frames(50);  // mid-swing: turned and scaled a little
    l.RearrangeItems();
    std::vector<PadPose> pads;
    for (int i = kCoins; i < kCoins + kPads; ++i) {
        eng::SceneObject* pad = Items()[i];
        auto* idle = pad->Get<eng::IdleAnimation>();
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->RestPosition(), pad->transform().Position()) << i;
        EXPECT_EQ(idle->RestRotation(), 0) << "a mid-swing turn is not taken as the new rest, pad " << i;
        EXPECT_EQ(idle->RestScale(), (eng::Vec3{1, 1, 1})) << i;
        pads.push_back({pad, pad->transform().Position()});
    }
    const auto* idle = pads[0].pad->Get<eng::IdleAnimation>();
    for (int f = 0; f < 5 * 60; ++f) {
        h.Frames(1);
        for (PadPose& p : pads) {
            const eng::Transform& t = p.pad->transform();
            eng::Vec3 d = t.Position() - p.rest;
            p.maxOff = std::max(p.maxOff, std::hypot(d.x, d.z));
            p.minDy = std::min(p.minDy, d.y);
            p.maxDy = std::max(p.maxDy, d.y);
            float turn = t.LocalRotation() > 180 ? 360 - t.LocalRotation() : t.LocalRotation();
            p.maxTurn = std::max(p.maxTurn, turn);
            p.maxGrow = std::max(p.maxGrow, std::fabs(t.LocalScale().x - 1));
        }
    }
    for (const PadPose& p : pads) {
        EXPECT_EQ(p.maxOff, 0) << "bobs straight up and down";
        EXPECT_LE(p.maxDy, idle->bobHeight + 1e-3f);
        EXPECT_GE(p.minDy, -idle->bobHeight - 1e-3f);
        EXPECT_GT(p.maxDy - p.minDy, idle->bobHeight) << "it does move, over more than one cycle";
        EXPECT_LE(p.maxTurn, idle->wobbleDegrees + 1e-3f);
        EXPECT_GT(p.maxTurn, idle->wobbleDegrees * 0.5f);
        EXPECT_LE(p.maxGrow, idle->pulse + 1e-5f);
    }
}

TEST_F(ItemField, EachPadCopyRestsWhereItWasPlacedAndMovesOnItsOwnPhase) {
    eng::Scene& s = h.scene();
    s.IdleAnimations().nearMargin = 20000;  // watched wherever they are
    eng::SceneObject& a = s.Instantiate(*h.launch().mediumPlatform, {500, 600, -1});
    eng::SceneObject& b = s.Instantiate(*h.launch().mediumPlatform, {640, 610, -1});
    auto* ia = a.Get<eng::IdleAnimation>();
    auto* ib = b.Get<eng::IdleAnimation>();
    EXPECT_EQ(ia->RestPosition(), (eng::Vec3{500, 600, -1}));
    EXPECT_EQ(ib->RestPosition(), (eng::Vec3{640, 610, -1}));
    EXPECT_GT(std::fabs(ia->Phase() - ib->Phase()), 0.3f);
    h.Frames(20);
    float dyA = a.transform().Position().y - 600, dyB = b.transform().Position().y - 610;
    EXPECT_GT(std::fabs(dyA - dyB), 0.05f) << "neighbours do not bob in step";

    // An explicit rest pose (not the animation's own output) is taken as it is.
    ia->SetRestPose({10, 20, -1}, 30, {2, 2, 1});
    h.Frames(1);
    EXPECT_NEAR(a.transform().Position().x, 10, 1e-4f);
    EXPECT_NEAR(a.transform().Position().y, 20, ia->bobHeight + 1e-3f);
    EXPECT_NEAR(a.transform().LocalRotation(), 30, ia->wobbleDegrees + 1e-3f);
    EXPECT_NEAR(a.transform().LocalScale().x, 2, 2 * ia->pulse + 1e-4f);
}

TEST_F(ItemField, ClearingDestroysTheShownItemsAndForgetsThem) {
    Launch& l = h.launch();
    std::vector<eng::SceneObject*> kept = {Items()[3], Items()[kCoins + 1], Items()[kItems - 1]};
    for (auto* o : kept) o->SetActive(false);
    l.DestoryAllItems();
    EXPECT_EQ(Items(), kept) << "collected (hidden) items stay listed; destroyed ones are gone";
    h.Frames(1);
    EXPECT_TRUE(h.scene().FindAllWithTag("SpawnItem").empty());
    EXPECT_NE(h.scene().FindAnyByName("bronzeCoin"), nullptr) << "the templates are not items";
    l.RearrangeItems();  // touches only live objects
    for (auto* o : kept) EXPECT_TRUE(o->ActiveSelf());
    l.SpawnCoin(-3800, 3800, 100, 9500);
    EXPECT_EQ(Items().size(), 4u) << "the templates still make copies";
}

TEST_F(ItemField, DumpCountsItemsByKindAndListsTheFirstPlaces) {
    std::map<std::string, std::pair<int, int>> counts;  // kind -> shown, hidden
    Items()[0]->SetActive(false);
    Items()[kItems - 1]->SetActive(false);
    for (auto* o : Items()) {
        auto& c = counts[KindOf(o)];
        (o->ActiveSelf() ? c.first : c.second) += 1;
    }
    eng::JsonWriter w;
    w.BeginObject();
    DumpItems(w, h.launch());
    w.EndObject();
    const std::string& json = w.Str();
    for (const char* kind : kItemKindNames) {
        auto c = counts[kind];
        std::string entry = "\"" + std::string(kind) + "\":{\"shown\":" + std::to_string(c.first) +
                            ",\"hidden\":" + std::to_string(c.second) + ",\"value\":";
        EXPECT_NE(json.find(entry), std::string::npos) << entry << "\n" << json;
    }
    EXPECT_NE(json.find("\"spaceman\":{\"shown\":0,\"hidden\":1,\"value\":50}"), std::string::npos);
    EXPECT_EQ(json.find("\"other\""), std::string::npos);
    std::string first = "\"first\":[";
    for (int i = 0; i < 10; ++i) {
        eng::Vec3 p = Items()[i]->transform().Position();
        eng::JsonWriter pw;
        pw.Vec({p.x, p.y});
        first += (i ? "," : "") + pw.Str();
    }
    first += "]";
    EXPECT_NE(json.find(first), std::string::npos) << json;
    EXPECT_EQ(json.find("\"items\":{"), 1u);
}

TEST_F(ItemField, GeneratingAndRearrangingAreQuick) {
    Launch& l = h.launch();
    eng::CryptoSource::Replace({});  // the system's source, as the game uses it
    using Clock = std::chrono::steady_clock;
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // The best of three, so that a busy machine does not decide the result.
    double spawnMs = 1e9, rearrangeMs = 1e9, frameMs = 1e9;
    for (int trial = 0; trial < 3; ++trial) {
        l.DestoryAllItems();
        h.Frames(1);
        auto t0 = Clock::now();
        l.SpawnItems();
        auto t1 = Clock::now();
        l.RearrangeItems();
        auto t2 = Clock::now();
        h.Frames(1);  // the moved triggers are filed into the grid's cells at the next step's lookup
        auto t3 = Clock::now();
        ASSERT_EQ(Items().size(), std::size_t(kItems));
        spawnMs = std::min(spawnMs, ms(t1 - t0));
        rearrangeMs = std::min(rearrangeMs, ms(t2 - t1));
        frameMs = std::min(frameMs, ms(t3 - t2));
    }
    std::printf("[ timing   ] spawning %d items: %.2f ms, rearranging them: %.2f ms, the frame after: %.2f ms\n",
                kItems, spawnMs, rearrangeMs, frameMs);
#ifdef NDEBUG
    // A guard against a gross slowdown, not the figure itself: `make bench` measures that on a quiet
    // machine (a few milliseconds each; docs/PERFORMANCE.md has the last figures). Tests share the
    // machine's cores with each other and with whatever else runs, which has pushed a best-of-three
    // past 20 ms with nothing wrong.
    EXPECT_LT(spawnMs, 40);
    EXPECT_LT(rearrangeMs, 40);
#endif
}

}  // namespace
