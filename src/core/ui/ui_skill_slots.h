#pragma once

#include "core/ui/ui_drag_and_dropable.h"
#include "core/ui/ui_show_tool_tip.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

// The parts of a skill-bar slot, set on the slot template.
class UISkillbarSlot : public engine::Script {
  public:
    UISkillbarSlot() = default;
    UISkillbarSlot(const UISkillbarSlot&) = default;

    engine::Ref<UIShowToolTip> tooltip;
    int skillIndex = 0;
    engine::Ref<UIDragAndDropable> dragAndDropable;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> cooldownOverlay;
    engine::Ref<engine::Text> cooldownText;
    engine::Ref<engine::Image> cooldownCircle;  // radial fill
    engine::Ref<engine::GameObject> amountOverlay;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::GameObject> unlernedOverlay;  // shown while the skill is not learned
    engine::Ref<engine::Button> upgradeButton;
};

// The parts of a slot of the skills window.
class UISkillSlot : public engine::Script {
  public:
    UISkillSlot() = default;
    UISkillSlot(const UISkillSlot&) = default;

    engine::Ref<UIDragAndDropable> dragAndDropable;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> cooldownOverlay;
    engine::Ref<engine::Text> cooldownText;
    engine::Ref<engine::Image> cooldownCircle;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::GameObject> unlockedOverlay;  // shown while the skill is not learned
};

// The parts of a slot of the skill upgrade screen, which fills it.
class UISkillPanelSlot : public engine::Script {
  public:
    UISkillPanelSlot() = default;
    UISkillPanelSlot(const UISkillPanelSlot&) = default;

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptText;
    engine::Ref<engine::Text> tipsText;
    int skillIndex = 0;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Slider> amountSlider;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::GameObject> unlernedOverlay;
    engine::Ref<engine::Text> unlernedCondition;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Text> upgradeConditionText;
};

}  // namespace game
