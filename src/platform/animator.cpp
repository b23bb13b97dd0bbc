#include "platform/animator.h"

namespace engine {

namespace {
template <class M>
typename M::mapped_type Read(const M& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? typename M::mapped_type{} : it->second;
}
}  // namespace

void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    ++triggerCounts_[name];
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_[name] = false;
}

bool Animator::GetTrigger(const std::string& name) const {
    return Read(triggers_, name);
}

int Animator::TriggerCount(const std::string& name) const {
    return Read(triggerCounts_, name);
}

bool Animator::GetBool(const std::string& name) const {
    return Read(bools_, name);
}

int Animator::GetInteger(const std::string& name) const {
    return Read(ints_, name);
}

float Animator::GetFloat(const std::string& name) const {
    return Read(floats_, name);
}

bool Animator::HasParameter(const std::string& name) const {
    return triggers_.count(name) || bools_.count(name) || ints_.count(name) || floats_.count(name);
}

void Animator::Play(const std::string& stateName) {
    state_ = stateName;
}

}  // namespace engine
