#pragma once
// The bands of the flight view that its panels share, in reference units down from the top of the
// canvas: the flight figures, then the milestone banners' place under them, then the rest. In
// portrait the banners run across the screen; in landscape they keep to the right, so that the story
// box may stand on the left under the figures.
namespace bands {

// Where the flight figures end: the bar and the strip under it (portrait), the one wide bar
// (landscape), with a margin.
inline constexpr float kTallHudBottom = 166;
inline constexpr float kWideHudBottom = 104;
// A milestone banner's height, and its width in landscape (at the right edge).
inline constexpr float kBannerHeight = 92;
inline constexpr float kWideBannerWidth = 470;
// Under the banner's place, where the flight report may begin.
inline constexpr float kTallBelowBanner = kTallHudBottom + kBannerHeight + 16;
inline constexpr float kWideBelowBanner = kWideHudBottom + kBannerHeight + 8;

}  // namespace bands
