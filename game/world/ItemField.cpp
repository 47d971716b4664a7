// The item field: coins, bounce platforms and the spaceman scattered over the sky, and their
// rearrangement between rounds.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "game/launch/Launch.h"
#include "game/world/Bounce.h"
#include "game/world/ItemDump.h"
#include "platform/core/Random.h"
#include "platform/scene/IdleAnimation.h"

namespace {
// The field: most of the wrapped width of the world (it wraps at x = +-4300), from just above the
// slingshot to the edge of space.
constexpr int kFieldMinX = -3800, kFieldMaxX = 3800;
constexpr int kFieldMinY = 100, kFieldMaxY = 9500;
constexpr int kCoinCount = 3400;
constexpr int kPlatformCount = 270;
// The spaceman drifts leaning back, as if waving for a lift.
constexpr float kSpacemanTilt = -25;
// Items sit between the camera (z = -2) and the mouse's plane (z = 0).
constexpr float kItemZ = -1;

// A place on the shared generator: x first, then y.
eng::Vec3 RandomPlace(int xmin, int xmax, int ymin, int ymax) {
    const int x = eng::Random::Range(xmin, xmax);
    const int y = eng::Random::Range(ymin, ymax);
    return {static_cast<float>(x), static_cast<float>(y), kItemZ};
}

struct Pick {
    eng::SceneObject* original;
    const char* kind;
};

// Copies `pick` at `place` (skipped without a template), tags its kind and lists it.
eng::SceneObject* Place(Launch& launch, Pick pick, eng::Vec3 place) {
    if (!pick.original) return nullptr;
    eng::SceneObject& item = launch.GetScene().Instantiate(*pick.original, place, 0);
    auto* kind = item.Get<ItemKind>();
    if (!kind) kind = &item.Add<ItemKind>();
    kind->name = pick.kind;
    launch.spawnItemList.push_back(&item);
    return &item;
}

// The outputs of a std::mt19937 just seeded with `seed`, without its full cost. A field takes a
// fresh generator for every one of its 3670 picks, and seeding all 624 words and then turning them
// all over for the first draw costs some 4 microseconds each, most of a frame for the field. The
// k-th output of the first turn (k < 227) only needs seed words k, k + 1 and k + 397, so words are
// seeded as far as the draws need; a draw past those (a distribution rejecting 227 times in a row)
// comes from a real generator wound on to it.
class FreshMt19937 {
public:
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }

    explicit FreshMt19937(std::uint32_t seed) : seed_(seed) { word_[0] = seed; }
    // The same generator, its first output already known (see FirstOutputs).
    FreshMt19937(std::uint32_t seed, std::uint32_t firstOutput) : FreshMt19937(seed) {
        first_ = firstOutput;
        haveFirst_ = true;
    }

    result_type operator()() {
        if (drawn_ == 0 && haveFirst_) {
            drawn_ = 1;
            return first_;
        }
        if (drawn_ < kShortcut) {
            const int k = drawn_++;
            Seed(k + kShift);
            return Output(word_[k], word_[k + 1], word_[k + kShift]);
        }
        if (!full_) {
            full_ = std::make_unique<std::mt19937>(seed_);
            full_->discard(static_cast<unsigned long long>(drawn_));
        }
        ++drawn_;
        return (*full_)();
    }

    static constexpr int kWords = 624, kShift = 397, kShortcut = kWords - kShift;
    static std::uint32_t Temper(std::uint32_t y) {
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }
    // The k-th output of the first turn, from seed words k, k + 1 and k + 397.
    static std::uint32_t Output(std::uint32_t wk, std::uint32_t wk1, std::uint32_t wk397) {
        const std::uint32_t y = (wk & 0x80000000u) | (wk1 & 0x7fffffffu);
        return Temper(wk397 ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u));
    }

private:
    // Seeds words up to `last` (std::mt19937's seeding recurrence).
    void Seed(int last) {
        for (; seeded_ < last; ++seeded_)
            word_[seeded_ + 1] =
                1812433253u * (word_[seeded_] ^ (word_[seeded_] >> 30)) + static_cast<std::uint32_t>(seeded_ + 1);
    }

    std::uint32_t seed_;
    std::uint32_t word_[kWords];  // only words 0..seeded_ are set
    int seeded_ = 0;
    int drawn_ = 0;
    std::uint32_t first_ = 0;
    bool haveFirst_ = false;
    std::unique_ptr<std::mt19937> full_;
};

// The first outputs of generators just seeded with each of `seeds`. Seeding word 397, which the
// first output needs, is a chain of 397 dependent steps: one generator at a time waits on each
// step, while many side by side fill the processor (and its vector lanes), some ten times faster
// for a field's 3670 picks.
void FirstOutputs(const std::uint32_t* seeds, std::uint32_t* out, std::size_t count) {
    constexpr std::size_t kLanes = 16;
    constexpr int kShift = FreshMt19937::kShift;
    for (std::size_t base = 0; base < count; base += kLanes) {
        const std::size_t lanes = std::min(kLanes, count - base);
        std::uint32_t w[kLanes] = {}, w1[kLanes];
        for (std::size_t l = 0; l < lanes; ++l) w[l] = seeds[base + l];
        for (std::size_t l = 0; l < kLanes; ++l) w1[l] = 1812433253u * (w[l] ^ (w[l] >> 30)) + 1u;
        for (std::size_t l = 0; l < kLanes; ++l) w[l] = w1[l];
        for (int i = 2; i <= kShift; ++i)
            for (std::size_t l = 0; l < kLanes; ++l)
                w[l] = 1812433253u * (w[l] ^ (w[l] >> 30)) + static_cast<std::uint32_t>(i);
        for (std::size_t l = 0; l < lanes; ++l) out[base + l] = FreshMt19937::Output(seeds[base + l], w1[l], w[l]);
    }
}

// The picks of a whole field, prepared at once: the words for all of its NextInt calls, taken from
// the cryptographic source in the order the calls would take them (nothing else draws from it
// while a field is laid out), with each generator's first output.
struct PreparedPicks {
    std::vector<std::uint32_t> seeds, firsts;
    std::size_t next = 0;
};
// Per thread: the loading screen lays a field out on a thread of its own.
thread_local PreparedPicks* preparedPicks = nullptr;

// Prepares `count` picks for the NextInt calls made while it lives.
class PrepareRandomPicks {
public:
    explicit PrepareRandomPicks(std::size_t count) {
        picks_.seeds.resize(count);
        picks_.firsts.resize(count);
        eng::CryptoSource::NextWords(picks_.seeds.data(), count);
        FirstOutputs(picks_.seeds.data(), picks_.firsts.data(), count);
        preparedPicks = &picks_;
    }
    ~PrepareRandomPicks() { preparedPicks = nullptr; }
    PrepareRandomPicks(const PrepareRandomPicks&) = delete;
    PrepareRandomPicks& operator=(const PrepareRandomPicks&) = delete;

private:
    PreparedPicks picks_;
};
}  // namespace

int Launch::NextInt(int min, int max) {
    // A fresh generator per call, seeded from the system's cryptographic source, so each pick is
    // independent of the shared generator that places the items.
    std::uniform_int_distribution<int> dist(min, max - 1);
    if (PreparedPicks* p = preparedPicks; p && p->next < p->seeds.size()) {
        const std::size_t k = p->next++;
        FreshMt19937 gen(p->seeds[k], p->firsts[k]);
        return dist(gen);
    }
    const std::uint32_t bytes = eng::CryptoSource::Next4Bytes();
    const std::int32_t seed = static_cast<std::int32_t>(bytes);
    FreshMt19937 gen(static_cast<std::uint32_t>(seed));
    return dist(gen);
}

void Launch::SpawnItems() {
    // One kind pick for every coin and platform (the spaceman has no choice of kind).
    PrepareRandomPicks picks(kCoinCount + kPlatformCount);
    spawnItemList.reserve(spawnItemList.size() + kCoinCount + kPlatformCount + 1);
    for (int i = 0; i < kCoinCount; ++i) SpawnCoin(kFieldMinX, kFieldMaxX, kFieldMinY, kFieldMaxY);
    for (int i = 0; i < kPlatformCount; ++i) SpawnPlatform(kFieldMinX, kFieldMaxX, kFieldMinY, kFieldMaxY);
    SpawnSpaceman(kFieldMinX, kFieldMaxX, kFieldMinY, kFieldMaxY);
}

void Launch::SpawnCoin(int xmin, int xmax, int ymin, int ymax) {
    const eng::Vec3 place = RandomPlace(xmin, xmax, ymin, ymax);
    // Out of 100: 11 gold coins, 10 bags, 30 silver, 49 bronze.
    const int r = NextInt(0, 100);
    Pick pick{bronzeCoin, "bronzeCoin"};
    if (r <= 10)
        pick = {goldCoin, "goldCoin"};
    else if (r <= 20)
        pick = {goldBag, "goldBag"};
    else if (r <= 50)
        pick = {silverCoin, "silverCoin"};
    Place(*this, pick, place);
}

void Launch::SpawnPlatform(int xmin, int xmax, int ymin, int ymax) {
    const eng::Vec3 place = RandomPlace(xmin, xmax, ymin, ymax);
    // Out of 100: 11 large, 9 extra large, 29 medium and 51 small (20 and 50-99).
    const int r = NextInt(0, 100);
    Pick pick{smallPlatform, "smallPlatform"};
    if (r <= 10)
        pick = {largePlatform, "largePlatform"};
    else if (r <= 19)
        pick = {extraLargePlatform, "extraLargePlatform"};
    else if (r == 20)
        pick = {smallPlatform, "smallPlatform"};
    else if (r <= 49)
        pick = {mediumPlatform, "mediumPlatform"};
    Place(*this, pick, place);
}

void Launch::SpawnSpaceman(int xmin, int xmax, int ymin, int ymax) {
    const eng::Vec3 place = RandomPlace(xmin, xmax, ymin, ymax);
    if (eng::SceneObject* man = Place(*this, {spaceman, "spaceman"}, place))
        man->transform().SetLocalRotation(kSpacemanTilt);
}

void Launch::DestoryAllItems() {
    eng::Scene& scene = GetScene();
    for (eng::SceneObject* item : scene.FindAllWithTag("SpawnItem")) scene.Destroy(*item);
    // The destroyed ones are freed at the end of the frame: the list must not keep them.
    std::erase_if(spawnItemList, [](eng::SceneObject* item) { return !item || item->IsMarkedForDestroy(); });
}

void Launch::RearrangeItems() {
    // A new day touches every item of the sky, long after any frame last did: their memory is asked
    // for a few items ahead (first the object, then its list of components, then the components),
    // so that moving one item does not wait for memory after the other.
    const std::size_t n = spawnItemList.size();
    auto ahead = [&](std::size_t k) -> const eng::SceneObject* { return k < n ? spawnItemList[k] : nullptr; };
    for (std::size_t i = 0; i < n; ++i) {
        if (const eng::SceneObject* o = ahead(i + 12)) {
            const char* p = reinterpret_cast<const char*>(o);
            for (std::size_t line = 0; line < sizeof(eng::SceneObject); line += 64) __builtin_prefetch(p + line);
        }
        if (const eng::SceneObject* o = ahead(i + 6); o && !o->Components().empty())
            __builtin_prefetch(o->Components().data());
        if (const eng::SceneObject* o = ahead(i + 3))
            for (const auto& c : o->Components()) __builtin_prefetch(c.get());
        eng::SceneObject* item = spawnItemList[i];
        const eng::Vec3 place = RandomPlace(kFieldMinX, kFieldMaxX, kFieldMinY, kFieldMaxY);
        if (!item) continue;
        eng::Transform& t = item->transform();
        t.SetPosition(place);
        if (item->Get<Bounce>())
            if (auto* idle = item->Get<eng::IdleAnimation>())
                idle->SetRestPose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        item->SetActive(true);
    }
}

void Launch::RestoreLaunchColumn() {
    for (eng::SceneObject* coin : launchColumn)
        if (coin) coin->SetActive(true);
}
