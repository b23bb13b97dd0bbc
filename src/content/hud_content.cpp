#include "content/hud_content.h"

#include <string>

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

constexpr float kSlotSize = 96.0f;
constexpr float kSlotGap = 12.0f;

GameObject* Child(GameObject* parent, const char* name, Vector2 size) {
    GameObject* go = engine::CreateUIObject(name, parent->transform());
    go->GetComponent<engine::RectTransform>()->SetSizeDelta(size);
    return go;
}

engine::Text* Caption(GameObject* parent, const char* name, int fontSize, Vector2 at) {
    GameObject* go = Child(parent, name, Vector2(kSlotSize, 32));
    go->GetComponent<engine::RectTransform>()->SetAnchoredPosition(at);
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

// An overlay over the whole slot, hidden until the panel shows it.
GameObject* Overlay(GameObject* parent, const char* name, engine::Color tint) {
    GameObject* go = Child(parent, name, Vector2(kSlotSize, kSlotSize));
    auto* img = go->AddComponent<engine::Image>();
    img->color = tint;
    img->raycastTarget = false;
    go->SetActive(false);
    return go;
}

void BuildSlot(GameObject* root) {
    root->AddComponent<engine::RectTransform>()->SetSizeDelta(Vector2(kSlotSize, kSlotSize));
    auto* icon = root->AddComponent<engine::Image>();
    auto* cast = root->AddComponent<engine::Button>();
    cast->targetGraphic = icon;
    auto* tip = root->AddComponent<game::UIShowToolTip>();
    tip->tooltipPrefab = engine::Resources::Load<GameObject>("HUD/SkillTooltip");
    tip->SetEnabled(false);  // on once the skill is learned
    auto* slot = root->AddComponent<game::UISkillbarSlot>();
    slot->tooltip = tip;
    slot->image = icon;
    slot->button = cast;

    GameObject* cooldown = Overlay(root, "CooldownOverlay", engine::Color(0, 0, 0, 0.6f));
    slot->cooldownOverlay = cooldown;
    GameObject* circle = Child(cooldown, "CooldownCircle", Vector2(kSlotSize, kSlotSize));
    auto* fill = circle->AddComponent<engine::Image>();
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Radial360;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;
    slot->cooldownCircle = fill;
    slot->cooldownText = Caption(cooldown, "CooldownText", 28, Vector2(0, 0));

    GameObject* amount = Child(root, "AmountOverlay", Vector2(kSlotSize, 32));
    amount->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        Vector2(0, -kSlotSize * 0.5f));
    amount->SetActive(false);
    slot->amountOverlay = amount;
    slot->amountText = Caption(amount, "AmountText", 20, Vector2(0, 0));

    slot->unlernedOverlay = Overlay(root, "UnlernedOverlay", engine::Color(0.2f, 0.2f, 0.2f, 0.7f));

    GameObject* upgrade = Child(root, "UpgradeButton", Vector2(40, 40));
    upgrade->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        Vector2(kSlotSize * 0.5f - 20, kSlotSize * 0.5f - 20));
    auto* upgradeImage = upgrade->AddComponent<engine::Image>();
    auto* upgradeButton = upgrade->AddComponent<engine::Button>();
    upgradeButton->targetGraphic = upgradeImage;
    Caption(upgrade, "Text", 24, Vector2(0, 0))->text = "+";
    upgrade->SetActive(false);
    slot->upgradeButton = upgradeButton;
}

void BuildTooltip(GameObject* root) {
    root->AddComponent<engine::RectTransform>()->SetSizeDelta(Vector2(360, 200));
    auto* bg = root->AddComponent<engine::Image>();
    bg->color = engine::Color(0, 0, 0, 0.8f);
    bg->raycastTarget = false;  // a tooltip never takes the pointer from the slot under it
    GameObject* label = Child(root, "Text", Vector2(340, 180));
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 18;
    text->alignment = engine::TextAnchor::UpperLeft;
    text->raycastTarget = false;
}

engine::Canvas* HudCanvas() {
    for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>()) {
        if (c->gameObject()->name() == "UICanvas") return c;
    }
    return engine::CreateCanvas("UICanvas");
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
    GameObject* panel = engine::CreateUIObject("SkillPanel", canvas->transform());
    auto* box = panel->GetComponent<engine::RectTransform>();
    const int count = game::Skillbar::kSlotCount;
    const float width = count * kSlotSize + (count - 1) * kSlotGap;
    box->Set(Vector2(1, 0), Vector2(1, 0), Vector2(1, 0), Vector2(-24, 24),
             Vector2(width, kSlotSize));
    auto* list = panel->AddComponent<game::UISkillList>();
    list->panel = panel;
    GameObject* slotTemplate = engine::Resources::Load<GameObject>("HUD/SkillbarSlot");
    list->slotPrefab = slotTemplate ? slotTemplate->GetComponent<game::UISkillbarSlot>() : nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject* at = engine::CreateUIObject("SkillPos" + std::to_string(i), panel->transform());
        at->GetComponent<engine::RectTransform>()->Set(
            Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(0.5f, 0.5f),
            Vector2(kSlotSize * 0.5f + static_cast<float>(i) * (kSlotSize + kSlotGap), 0),
            Vector2(kSlotSize, kSlotSize));
        list->skillListTrans.emplace_back(at->transform());
    }
    return list;
}

}  // namespace content
