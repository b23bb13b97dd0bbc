#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine {

// The widget kit's tab: a toggle whose label takes the active colour while it is on. Tabs of one
// strip share a ToggleGroup.
class Tab : public Toggle {
  public:
    Ref<Text> tabText;
    Color activeTextColor = Color::black;
    Color normalTextColor = Color::white;
    // Shown only while the tab is on (the tab's page).
    Ref<GameObject> page;

  protected:
    void PlayEffect(bool instant) override;
};

}  // namespace engine
