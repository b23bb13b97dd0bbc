/*
 * Runs layout controllers over trees of boxes and decides which trees need it. RebuildChanged
 * compares each controller's current inputs with those of its last run, maps the changed ones to
 * their layout roots and rebuilds each outermost root once. A rebuild finishes the horizontal axis
 * before the vertical one, then stores the new inputs and clears the dirty flags.
 */
#include "platform/ui/layout_rebuilder.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

// A controller that is not a Behaviour has no enabled state and is kept.
std::vector<ILayoutController*> ActiveControllers(const RectTransform* rt) {
    std::vector<ILayoutController*> out;
    for (ILayoutController* c : rt->GetComponents<ILayoutController>()) {
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        out.push_back(c);
    }
    return out;
}

// An inactive box ends the walk for its whole subtree, and so does a child without a
// RectTransform.
template <class F>
void PreOrder(RectTransform* rt, F&& visit) {
    if (!rt->gameObject()->activeInHierarchy()) return;
    visit(rt);
    for (Transform* t : rt->transform()->children()) {
        if (auto* c = t->GetComponent<RectTransform>()) PreOrder(c, visit);
    }
}

template <class F>
void PostOrder(RectTransform* rt, F&& visit) {
    if (!rt->gameObject()->activeInHierarchy()) return;
    for (Transform* t : rt->transform()->children()) {
        if (auto* c = t->GetComponent<RectTransform>()) PostOrder(c, visit);
    }
    visit(rt);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (!rt) return;
    // Widths first: heights (wrapped grids, nested rows) may depend on them.
    for (int axis = 0; axis < 2; ++axis) {
        // Leaves first, so an outer box that fits its content reads inner boxes already resized on
        // this axis.
        PostOrder(rt, [axis](RectTransform* node) {
            for (ILayoutController* c : ActiveControllers(node)) {
                if (c->ControlsOwnSize()) c->SetLayout(axis);
            }
        });
        // Parents first, since a group sets the boxes that nested groups then divide.
        PreOrder(rt, [axis](RectTransform* node) {
            for (ILayoutController* c : ActiveControllers(node)) {
                if (!c->ControlsOwnSize()) c->SetLayout(axis);
            }
        });
    }
    // Recorded after both axes, so sizes set by the layout itself do not look like a change in the
    // next pass.
    PreOrder(rt, [](RectTransform* node) {
        for (ILayoutController* c : ActiveControllers(node)) {
            c->lastInputs_.clear();
            c->AppendInputs(c->lastInputs_);
            c->dirty_ = false;
        }
    });
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rt) {
    if (!rt) return;
    for (ILayoutController* c : rt->GetComponents<ILayoutController>())
        c->SetDirty();
    // The parent's controllers read this box's sizes, so they are marked too. Disabled controllers
    // are included in both loops.
    if (RectTransform* parent = rt->parentRectTransform()) {
        for (ILayoutController* c : parent->GetComponents<ILayoutController>())
            c->SetDirty();
    }
}

// Returns rt itself when its parent has no active controller, and null for null.
RectTransform* LayoutRebuilder::LayoutRoot(RectTransform* rt) {
    RectTransform* root = rt;
    for (RectTransform* p = rt ? rt->parentRectTransform() : nullptr; p;
         p = p->parentRectTransform()) {
        if (ActiveControllers(p).empty()) break;
        root = p;
    }
    return root;
}

// Roots are gathered before any rebuild, so several changed controllers in one tree cost one
// rebuild and are compared before layout moves anything.
void LayoutRebuilder::RebuildChanged(const std::vector<Behaviour*>& controllers) {
    std::vector<RectTransform*> roots;
    std::vector<float> inputs;
    for (Behaviour* b : controllers) {
        auto* c = ComponentAs<ILayoutController>(b);
        auto* rt = b->GetComponent<RectTransform>();
        if (!c || !rt) continue;
        inputs.clear();
        c->AppendInputs(inputs);
        if (!c->dirty_ && inputs == c->lastInputs_) continue;
        RectTransform* root = LayoutRoot(rt);
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    // Roots can nest when a box without an active controller lies between two layouts.
    for (RectTransform* root : roots) {
        // A root inside another root is rebuilt with it.
        const bool nested = std::any_of(roots.begin(), roots.end(), [root](RectTransform* other) {
            return other != root && root->transform()->IsChildOf(other->transform());
        });
        if (!nested) ForceRebuildLayoutImmediate(root);
    }
}

}  // namespace engine
