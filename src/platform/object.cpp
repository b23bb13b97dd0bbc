/*
 * Gives each object its id and liveness record, and keeps the chain of clone contexts through
 * which references copied with a tree are redirected to the copies.
 */
#include "platform/object.h"

namespace engine {
namespace {
int g_nextInstanceId = 0;
CloneContext* g_cloneContext = nullptr;
}  // namespace

Object::Object() : life_(std::make_shared<Lifetime>()), instanceId_(++g_nextInstanceId) {
    life_->object = this;
}
Object::Object(std::string) : Object() {}
Object::Object(const Object&) : Object() {}
Object::~Object() {
    life_->alive = false;
    life_->object = nullptr;
}

CloneContext::CloneContext() : previous_(g_cloneContext) {
    g_cloneContext = this;
}
CloneContext::~CloneContext() {
    g_cloneContext = previous_;
}
CloneContext* CloneContext::Current() {
    return g_cloneContext;
}

void CloneContext::Remap() {
    for (RefBase* ref : refs_) {
        auto it = map_.find(ref->object_);
        // A reference to something outside the cloned tree has no entry here and keeps its
        // original target.
        if (it != map_.end()) {
            ref->object_ = it->second;
            ref->life_ = it->second->lifetime();
        }
    }
    refs_.clear();
}

}  // namespace engine
