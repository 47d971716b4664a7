/*
 * Builds the basic pieces of a canvas as scene objects under a given parent and returns a
 * reference to the part a caller goes on to adjust. Panel and Label each create one object with a
 * placed rectangle and one graphic. ButtonWithLabel and Bar start from a Panel and add their
 * behaviour and children to it, so a change to Panel reaches both. Nothing is kept here between
 * calls: the objects belong to the parent's scene.
 */
#include "game/scene/UiKit.h"

namespace ui {
namespace {
// The label of a button keeps this far from its left and right edges (reference units).
constexpr float kButtonInset = 8;
}  // namespace

eng::SceneObject& Panel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color color, float corner) {
    eng::SceneObject& o = parent.GetScene().Create(name, &parent);
    o.Add<eng::RectTransform>().Place(anchor, pos, size);
    auto& img = o.Add<eng::Image>();
    img.color = color;
    img.cornerRadius = corner;
    return o;
}

eng::Text& Label(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                 float fontSize, eng::Color color, eng::TextAlign align, const std::string& text) {
    eng::SceneObject& o = parent.GetScene().Create(name, &parent);
    o.Add<eng::RectTransform>().Place(anchor, pos, size);
    auto& t = o.Add<eng::Text>();
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    t.text = text;
    return t;
}

eng::Button& ButtonWithLabel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                             eng::Vec2 size, const std::string& label, eng::Color color, float fontSize) {
    eng::SceneObject& o = Panel(parent, name, anchor, pos, size, color, 18);
    auto* img = o.Get<eng::Image>();
    img->outline = {1, 1, 1, 0.85f};
    img->outlineWidth = 3;
    auto& b = o.Add<eng::Button>();
    b.targetGraphic = img;
    // The label covers the button inside its rounded edge, whatever size a layout gives it.
    auto& t =
        Label(o, name + "Label", {0.5f, 0.5f}, {0, 0}, size, fontSize, {1, 1, 1, 1}, eng::TextAlign::Center, label);
    // Replaces the fixed `size` given to Label above, so a later Place on the button alone carries
    // the label along.
    t.Object().Get<eng::RectTransform>()->Stretch(kButtonInset, 2, kButtonInset, 2);
    t.bold = true;
    return b;
}

void Place(eng::SceneObject& o, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
    // An object without a RectTransform is left as it is.
    if (auto* rt = o.Get<eng::RectTransform>()) rt->Place(anchor, pos, size);
}

eng::Slider& Bar(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                 eng::Color back, eng::Color fill) {
    // Corner radii follow the height: a bar 40 tall gets 12 here and 8 on the fill, which matches
    // the 4-unit inset between them.
    eng::SceneObject& o = Panel(parent, name, anchor, pos, size, back, size.y * 0.3f);
    o.Get<eng::Image>()->outline = {1, 1, 1, 0.9f};
    o.Get<eng::Image>()->outlineWidth = 2;
    eng::SceneObject& area = parent.GetScene().Create("Fill Area", &o);
    area.Add<eng::RectTransform>().Stretch(4, 4, 4, 4);
    eng::SceneObject& f = parent.GetScene().Create("Fill", &area);
    auto& rt = f.Add<eng::RectTransform>();
    // Anchored to both corners with no extra size, the fill starts out covering its whole area.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    auto& img = f.Add<eng::Image>();
    img.color = fill;
    img.cornerRadius = size.y * 0.2f;
    img.raycastTarget = false;
    auto& slider = o.Add<eng::Slider>();
    slider.fillRect = &rt;
    // With the fill's raycasts off as well, neither image of the bar takes pointer hits.
    o.Get<eng::Image>()->raycastTarget = false;
    return slider;
}

}  // namespace ui
