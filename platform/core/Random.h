#pragma once
// Randomness: one shared, seedable generator for the whole scene, and a cryptographic source of
// 4 bytes per call that tests and headless runs can replace with a seeded one.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace eng {

class Random {
public:
    static void Seed(std::uint32_t seed);
    // Uniform whole number in [min, max); min when the range is empty.
    static int Range(int min, int max);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
};

class CryptoSource {
public:
    // 4 bytes from the operating system's cryptographic source (or the replacement).
    static std::uint32_t Next4Bytes();
    // `count` words, the same as `count` calls of Next4Bytes in a row, but in one request to the
    // operating system (a field of thousands of picks asks for all of its words at once).
    static void NextWords(std::uint32_t* out, std::size_t count);
    // Replaces the source; an empty function restores the operating system's.
    static void Replace(std::function<std::uint32_t()> source);
    // A deterministic replacement: a generator seeded with `seed` (headless runs with --seed).
    static void UseSeeded(std::uint32_t seed);
};

}  // namespace eng
