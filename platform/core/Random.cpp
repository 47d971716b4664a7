#include "platform/core/Random.h"

#ifdef __EMSCRIPTEN__
#include <unistd.h>  // getentropy: the browser's crypto.getRandomValues
#else
#include <sys/random.h>
#endif

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#include "platform/core/Log.h"

namespace eng {
namespace {
#ifdef __EMSCRIPTEN__
// A web page has no getrandom; getentropy gives the browser's cryptographic bytes, 256 at a time.
ssize_t getrandom(void* buffer, std::size_t size, unsigned) {
    const std::size_t n = size < 256 ? size : 256;
    return getentropy(buffer, n) == 0 ? static_cast<ssize_t>(n) : -1;
}
#endif
std::mt19937& Shared() {
    static std::mt19937 gen(5489u);
    return gen;
}
std::function<std::uint32_t()>& Replacement() {
    static std::function<std::uint32_t()> fn;
    return fn;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { Shared().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Draw on 64 bits so that the whole int range works.
    std::uniform_int_distribution<long long> dist(min, static_cast<long long>(max) - 1);
    return static_cast<int>(dist(Shared()));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // 24 random bits give every float step of [0, 1] including both ends.
    std::uint32_t bits = Shared()() >> 8;
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

float Random::Value() { return Range(0.0f, 1.0f); }

namespace {
// Without the system source a run can still go on: a generator seeded from the device.
std::uint32_t Fallback() {
    static std::mt19937 fallback(std::random_device{}());
    static bool logged = false;
    if (!logged) {
        Log::Write("cryptographic source unavailable; using a fallback generator");
        logged = true;
    }
    return static_cast<std::uint32_t>(fallback());
}
}  // namespace

std::uint32_t CryptoSource::Next4Bytes() {
    if (Replacement()) return Replacement()();
    std::uint32_t value = 0;
    ssize_t got = getrandom(&value, sizeof value, 0);
    if (got != static_cast<ssize_t>(sizeof value)) value = Fallback();
    return value;
}

void CryptoSource::NextWords(std::uint32_t* out, std::size_t count) {
    if (Replacement()) {
        for (std::size_t i = 0; i < count; ++i) out[i] = Replacement()();
        return;
    }
    // Large requests may come back short (a signal); ask again for the rest.
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::size_t want = count * sizeof(std::uint32_t), have = 0;
    while (have < want) {
        ssize_t got = getrandom(bytes + have, want - have, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    // Whole words that did not arrive come from the fallback.
    for (std::size_t i = have / sizeof(std::uint32_t); i < count; ++i) out[i] = Fallback();
}

void CryptoSource::Replace(std::function<std::uint32_t()> source) { Replacement() = std::move(source); }

void CryptoSource::UseSeeded(std::uint32_t seed) {
    auto gen = std::make_shared<std::mt19937>(seed ^ 0x9E3779B9u);
    Replace([gen] { return static_cast<std::uint32_t>((*gen)()); });
}

}  // namespace eng
