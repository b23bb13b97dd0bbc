/*
 * Builds the in-game skill bar out of engine objects in code. Two builders describe the tooltip
 * and the slot and are registered under resource names; the panel builder then loads the slot by
 * name and hands its component to the skill list as a prefab, together with a row of parent
 * transforms. The slot builder loads the tooltip by name in turn, so registration has to come
 * before the panel is built. The builders connect objects to component fields and set what is
 * visible at the start; they do not update the bar afterwards.
 */
#include "content/hud_content.h"

#include <string>

#include "content/kit/ui_kit.h"
#include "core/skills/skillbar.h"
#include "core/ui/ui_show_tool_tip.h"
#include "core/ui/ui_skill_list.h"
#include "core/ui/ui_skill_slots.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;

// The slot template, its overlays and the row of parents share this size, so a change here keeps
// slots and parents equal.
constexpr float kSlotSize = 96.0f;
constexpr float kSlotGap = 12.0f;

engine::Text* Caption(GameObject* parent, const char* name, int fontSize) {
    return kit::Label(parent->transform(),
                      {.name = name, .box = {.size = {kSlotSize, 32}}, .fontSize = fontSize});
}

// An overlay over the whole slot, hidden until the panel shows it.
GameObject* Overlay(GameObject* parent, const char* name, engine::Color tint) {
    return kit::Picture(parent->transform(), {.name = name,
                                              .box = {.size = {kSlotSize, kSlotSize}},
                                              .color = tint,
                                              .active = false})
        ->gameObject();
}

void BuildSlot(GameObject* root) {
    // The slot itself is the cast button; its icon is the button's image.
    auto* cast = kit::ButtonOn(root, {.box = {.size = {kSlotSize, kSlotSize}}});
    // ButtonOn has to run before this, because it puts the image fetched here on the root.
    auto* icon = root->GetComponent<engine::Image>();
    auto* tip = root->AddComponent<game::UIShowToolTip>();
    tip->tooltipPrefab = engine::Resources::Load<GameObject>("HUD/SkillTooltip");
    tip->SetEnabled(false);  // on once the skill is learned
    auto* slot = root->AddComponent<game::UISkillbarSlot>();
    slot->tooltip = tip;
    slot->image = icon;
    slot->button = cast;

    // The circle and the countdown text are children of this overlay, so hiding it hides all
    // three.
    GameObject* cooldown = Overlay(root, "CooldownOverlay", engine::Color(0, 0, 0, 0.6f));
    slot->cooldownOverlay = cooldown;
    slot->cooldownCircle =
        kit::Picture(cooldown->transform(), {.name = "CooldownCircle",
                                             .box = {.size = {kSlotSize, kSlotSize}},
                                             .type = engine::Image::Type::Filled,
                                             .fillMethod = engine::Image::FillMethod::Radial360,
                                             .fillAmount = 0.0f});
    slot->cooldownText = Caption(cooldown, "CooldownText", 28);

    GameObject* amount = kit::Container(
        root->transform(), {.name = "AmountOverlay",
                            .box = {.size = {kSlotSize, 32}, .at = {0, -kSlotSize * 0.5f}},
                            .active = false});
    slot->amountOverlay = amount;
    slot->amountText = Caption(amount, "AmountText", 20);

    slot->unlernedOverlay = Overlay(root, "UnlernedOverlay", engine::Color(0.2f, 0.2f, 0.2f, 0.7f));

    // The offset is 96 / 2 - 20 = 28, and half of the 40-unit button is 20, so its outer edges
    // meet the slot's upper right corner at 48.
    slot->upgradeButton = kit::MakeButton(
        root->transform(),
        {.name = "UpgradeButton",
         .box = {.size = {40, 40}, .at = {kSlotSize * 0.5f - 20, kSlotSize * 0.5f - 20}},
         .caption = "+",
         .active = false});
}

void BuildTooltip(GameObject* root) {
    // A tooltip never takes the pointer from the slot under it.
    kit::PanelOn(root, {.box = {.size = {360, 200}}, .color = engine::Color(0, 0, 0, 0.8f)});
    // 340 by 180 inside 360 by 200 leaves a margin of 10 on each side.
    kit::Label(root->transform(), {.name = "Text",
                                   .box = {.size = {340, 180}},
                                   .fontSize = 18,
                                   .alignment = engine::TextAnchor::UpperLeft});
}

engine::Canvas* HudCanvas() {
    // The first canvas with this name is reused, so a scene that already has one does not get a
    // second.
    for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>()) {
        if (c->gameObject()->name() == "UICanvas") return c;
    }
    return kit::MakeCanvas("UICanvas", kit::UiLayer::Hud);
}

}  // namespace

void RegisterHudTemplates() {
    engine::Resources::RegisterTemplate("HUD/SkillTooltip", BuildTooltip);
    engine::Resources::RegisterTemplate("HUD/SkillbarSlot", BuildSlot);
}

game::UISkillList* BuildHudSkillPanel() {
    if (!engine::FindObjectOfType<engine::EventSystem>())
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Canvas* canvas = HudCanvas();

    // A row at the lower right, one parent per skill position.
    const int count = game::Skillbar::kSlotCount;
    // Gaps lie between slots, hence one fewer gap than slots: four slots would give 4 * 96 + 3 *
    // 12 = 420.
    const float width = count * kSlotSize + (count - 1) * kSlotGap;
    GameObject* panel = kit::Container(
        canvas->transform(),
        {.name = "SkillBar",
         .box = {.size = {width, kSlotSize}, .at = {-24, 24}, .anchor = {1, 0}, .pivot = {1, 0}}});
    auto* list = panel->AddComponent<game::UISkillList>();
    list->panel = panel;
    GameObject* slotTemplate = engine::Resources::Load<GameObject>("HUD/SkillbarSlot");
    // If the template does not load, the prefab is null and the panel is still built with its
    // empty parents.
    list->slotPrefab = slotTemplate ? slotTemplate->GetComponent<game::UISkillbarSlot>() : nullptr;
    // Positions are slot centres measured from the panel's left edge: 48 for index 0, 156 for
    // index 1. The list is filled in the same left-to-right order.
    for (int i = 0; i < count; ++i) {
        GameObject* at = kit::Container(
            panel->transform(),
            {.name = "SkillPos" + std::to_string(i),
             .box = {.size = {kSlotSize, kSlotSize},
                     .at = {kSlotSize * 0.5f + static_cast<float>(i) * (kSlotSize + kSlotGap), 0},
                     .anchor = {0, 0.5f}}});
        list->skillListTrans.emplace_back(at->transform());
    }
    return list;
}

}  // namespace content
