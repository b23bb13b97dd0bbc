/*
 * Extends the toggle's effect step to recolour the label and switch the page, skipping SetActive
 * when nothing changes.
 */
#include "platform/ui/tab.h"

namespace engine {

void Tab::PlayEffect(bool instant) {
    Toggle::PlayEffect(instant);
    if (Text* t = tabText.get()) t->color = isOn() ? activeTextColor : normalTextColor;
    if (GameObject* p = page.get(); p && p->activeSelf() != isOn()) p->SetActive(isOn());
}

}  // namespace engine
