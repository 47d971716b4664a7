/*
 * Tests world points against a box in the object's local space, and keeps the scene's list of
 * press areas in step with attaching and destroying.
 */
#include "platform/input/PressArea.h"

#include <algorithm>

namespace eng {

bool PressArea::Contains(Vec2 worldPoint) const {
    const Vec2 p = GetTransform().InverseTransformPoint(worldPoint);
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

void PressArea::OnAttached() { GetScene().PressAreas().push_back(this); }

void PressArea::OnDestroyed() {
    auto& v = GetScene().PressAreas();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace eng
