#include "core/ui/toggle_group_controller.h"

namespace game {

void ToggleGroupController::OnEnable() {
    // Content always gives tabs; an empty list simply has nothing to switch.
    for (auto& tab : tabs) {
        if (engine::Tab* t = tab.get()) t->SetIsOn(false);
    }
    if (!tabs.empty()) {
        if (engine::Tab* first = tabs.front().get()) first->SetIsOn(true);
    }
}

void ToggleText::OnValueChanged(bool value) {
    engine::Text* t = TargetText.get();
    if (!t) return;
    if (!value) {
        t->color = NormalColor;
    } else if (engine::Tab* tab = TabText.get()) {
        t->color = tab->activeTextColor;
    } else {
        t->color = SelectColor;
    }
}

}  // namespace game
