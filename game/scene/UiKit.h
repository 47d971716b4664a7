#pragma once
// Small builders for the screen canvases of the game scene.
#include <string>

#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

namespace ui {

eng::SceneObject& Panel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color color, float corner = 0);
eng::Text& Label(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                 float fontSize, eng::Color color = {1, 1, 1, 1}, eng::TextAlign align = eng::TextAlign::Center,
                 const std::string& text = "");
eng::Button& ButtonWithLabel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                             eng::Vec2 size, const std::string& label, eng::Color color, float fontSize = 34);
// Puts an element's box at an anchor point: its centre `pos` from the anchor, `size` wide and tall
// (reference units). For the layouts that place a screen again when the window changes shape.
void Place(eng::SceneObject& o, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size);
inline void Place(eng::Component& c, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
    Place(c.Object(), anchor, pos, size);
}
// A bar with a background and a child image named "Fill" that stretches to the value.
eng::Slider& Bar(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                 eng::Color back, eng::Color fill);

}  // namespace ui
