/*
 * Keeps named bools and, when one changes or gains a binding, switches the objects bound to it on
 * or off.
 */
#include "platform/scene/Animator.h"

namespace eng {

void Animator::SetBool(const std::string& name, bool value) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second == value) return;
    params_[name] = value;
    Apply(name);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void Animator::Bind(const std::string& name, SceneObject& object, bool whenValue) {
    bindings_.push_back({name, &object, whenValue});
    // A value set before the binding is kept; a new parameter starts false, so an object bound
    // with `whenValue` false is switched on at once.
    params_.try_emplace(name, false);
    Apply(name);
}

void Animator::Apply(const std::string& name) {
    bool value = GetBool(name);
    for (auto& b : bindings_)
        if (b.name == name) b.object->SetActive(value == b.whenValue);
}

}  // namespace eng
