/*
 * Builds UI elements in code. The builders go through one helper that creates a node, sizes and
 * places it and then parents it; each builder then adds what makes it a panel, text, button, image
 * or grid. CreateButton only forwards to the free BuildItemButton, so code outside the base class
 * gets the same button. UIAutoCreator makes the same grey panel for other scripts, and SlotName
 * gives the key under which its template looks up the field to fill.
 */
#include "items/auto_create_ui_base.h"

#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

const Color kPanelColor(0.1f, 0.1f, 0.1f, 0.9f);
const Color kButtonColor(0.2f, 0.3f, 0.8f, 0.8f);

// A new element with its size and position set first, then put under parent (when given)
// keeping them.
GameObject* Element(const std::string& name, Vector2 size, Vector2 position, Transform* parent) {
    GameObject* go = engine::CreateUIObject(name);
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    // Without a parent the element is returned unattached, and the caller has to place it in a
    // hierarchy.
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

engine::Text* Label(GameObject* go, const std::string& text, int fontSize) {
    auto* label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = Color::white;
    label->alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

}  // namespace

GameObject* AutoCreateUIBase::CreatePanel(const std::string& name, Vector2 size, Vector2 position) {
    GameObject* go = Element(name, size, position, transform());
    go->AddComponent<engine::Image>()->color = kPanelColor;
    return go;
}

engine::Text* AutoCreateUIBase::CreateText(const std::string& text, Vector2 size, Vector2 position,
                                           Transform* parent) {
    return Label(Element("Text", size, position, parent), text, 18);
}

engine::Button* BuildItemButton(const std::string& name, const std::string& label, Vector2 size,
                                Vector2 position, Transform* parent) {
    GameObject* go = Element(name, size, position, parent);
    auto* image = go->AddComponent<engine::Image>();
    image->color = kButtonColor;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // The caption is a child with a stretched box, so it follows the button when its size changes
    // later.
    GameObject* caption = engine::CreateUIObject("Text", go->transform());
    caption->GetComponent<RectTransform>()->StretchToParent();
    Label(caption, label, 14)->raycastTarget = false;  // the press goes to the button
    return button;
}

engine::Button* AutoCreateUIBase::CreateButton(const std::string& text, Vector2 size,
                                               Vector2 position, Transform* parent) {
    // The text serves as both name and caption: "Buy" gives an element "BuyButton" that reads
    // "Buy".
    return BuildItemButton(text + "Button", text, size, position, parent);
}

engine::Image* AutoCreateUIBase::CreateImage(const std::string& name, Vector2 size,
                                             Vector2 position, Transform* parent) {
    auto* image = Element(name, size, position, parent)->AddComponent<engine::Image>();
    // White leaves the colours of a sprite assigned later as they are.
    image->color = Color::white;
    return image;
}

GameObject* AutoCreateUIBase::CreateContainer(const std::string& name, Vector2 size,
                                              Vector2 position, Transform* parent) {
    // A bare element with no graphic, so it draws nothing itself and only groups its children.
    return Element(name, size, position, parent);
}

GameObject* AutoCreateUIBase::CreateGridContainer(const std::string& name, Vector2 size,
                                                  Vector2 position, Vector2 cellSize,
                                                  int columnCount, Transform* parent) {
    GameObject* go = CreateContainer(name, size, position, parent);
    auto* grid = go->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = cellSize;
    grid->spacing = Vector2(10, 10);
    grid->startCorner = engine::GridLayoutGroup::Corner::UpperLeft;
    grid->startAxis = engine::GridLayoutGroup::Axis::Horizontal;
    grid->childAlignment = engine::TextAnchor::UpperLeft;
    // The column count is fixed whatever the container's width, and the size is not adjusted to
    // it. Four columns of 100 wide cells need 4 * 100 + 3 * 10 = 430, which the caller has to
    // allow for.
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columnCount;
    return go;
}

GameObject* UIAutoCreator::CreateBasicPanel(const std::string& name, Vector2 size,
                                            Transform* parent) {
    // Unlike CreatePanel this takes any parent and centres the panel on it; hiding it is left to
    // AddBasicAutoCreateUI.
    GameObject* go = Element(name, size, Vector2(0, 0), parent);
    go->AddComponent<engine::Image>()->color = kPanelColor;
    return go;
}

std::string UIAutoCreator::SlotName(std::string_view panelName) {
    std::string out(panelName);
    for (char& c : out) {
        // Inner capitals are lowered too: "ItemBag" gives "itembagPanel", not "itemBagPanel". The
        // template compares names exactly, so a slot must be listed in this form to be filled.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out + "Panel";
}

}  // namespace game
