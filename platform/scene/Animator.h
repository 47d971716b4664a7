#pragma once
// An animation controller with bool parameters. Each parameter can switch child objects: shown while
// it is true, or shown while it is false, so that a pose (feet tucked, hands out) is visible.
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace eng {

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // `object` is shown exactly while parameter `name` equals `whenValue`.
    void Bind(const std::string& name, SceneObject& object, bool whenValue);
    const std::map<std::string, bool>& Parameters() const { return params_; }

private:
    struct Binding {
        std::string name;
        SceneObject* object;
        bool whenValue;
    };
    void Apply(const std::string& name);
    std::map<std::string, bool> params_;
    std::vector<Binding> bindings_;
};

}  // namespace eng
