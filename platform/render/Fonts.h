#pragma once
// The game's font, for measuring text without drawing it: how wide a line is at a whole-pixel size,
// exactly as the renderer draws it (both use the same faces of the same font file). Where no font
// can be found the estimate of DrawContext::TextWidth stands in, so that layout still works.
#include <string>

namespace eng::fonts {

// Width in pixels of one line of `text` drawn `px` pixels tall (the font's em), regular or bold.
float LineWidth(const std::string& text, int px, bool bold);

// Tests may measure by a rule of their own; nullptr goes back to the font.
using Measure = float (*)(const std::string& text, int px, bool bold);
void SetMeasure(Measure measure);

}  // namespace eng::fonts
