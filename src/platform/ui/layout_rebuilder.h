#pragma once

#include <vector>

#include "platform/game_object.h"

namespace engine {

class RectTransform;

// A component that sets boxes: a layout group (its children) or a content size fitter (its own
// box). The UI system runs a controller again at the end of a frame when what it reads changed
// (its box, its settings, its children and their sizes) or when it was marked dirty.
class ILayoutController {
  public:
    ILayoutController() = default;
    ILayoutController(const ILayoutController&) {}
    ILayoutController& operator=(const ILayoutController&) { return *this; }
    virtual ~ILayoutController() = default;

    // Sets what this controller owns along the axis (0: horizontal, 1: vertical).
    virtual void SetLayout(int axis) = 0;
    // Appends every value the layout reads, to tell when it must run again.
    virtual void AppendInputs(std::vector<float>& out) const = 0;
    // Controllers of their own box run before the groups that place children.
    virtual bool ControlsOwnSize() const { return false; }

    void SetDirty() { dirty_ = true; }

  private:
    friend class LayoutRebuilder;
    bool dirty_ = true;
    std::vector<float> lastInputs_;
};

class LayoutRebuilder {
  public:
    // Lays out the tree at rt now: for each axis, first every box that sizes itself (from the
    // leaves up), then every group (from the top down).
    static void ForceRebuildLayoutImmediate(RectTransform* rt);
    // Marks the controllers on rt dirty, so the layout around it is rebuilt at the end of the
    // frame.
    static void MarkLayoutForRebuild(RectTransform* rt);
    // The end-of-frame pass over the registered controllers.
    static void RebuildChanged(const std::vector<Behaviour*>& controllers);
    // The topmost box of the layout rt takes part in: the highest ancestor reached through
    // parents that have an active layout controller.
    static RectTransform* LayoutRoot(RectTransform* rt);
};

}  // namespace engine
