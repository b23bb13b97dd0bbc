#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

// Base of the item panels that can build their own layout at run time. Each panel decides when
// to honour autoCreateUI and gives its layout in AutoCreateUI; the builders place every element
// by its centre's offset from its parent's centre, keeping the local size and position set on
// it when it is parented.
class AutoCreateUIBase : public engine::Script {
  public:
    bool autoCreateUI = true;

    virtual void AutoCreateUI() = 0;

  protected:
    // Always under this component's own element; an image in the panel grey.
    engine::GameObject* CreatePanel(const std::string& name, engine::Vector2 size,
                                    engine::Vector2 position);
    // An element "Text": font size 18, white, centred.
    engine::Text* CreateText(const std::string& text, engine::Vector2 size,
                             engine::Vector2 position, engine::Transform* parent);
    // An element text + "Button" with a blue image and a stretched label of font size 14; no
    // click action.
    engine::Button* CreateButton(const std::string& text, engine::Vector2 size,
                                 engine::Vector2 position, engine::Transform* parent);
    engine::Image* CreateImage(const std::string& name, engine::Vector2 size,
                               engine::Vector2 position, engine::Transform* parent);
    engine::GameObject* CreateContainer(const std::string& name, engine::Vector2 size,
                                        engine::Vector2 position, engine::Transform* parent);
    // A container whose grid lays the children out columnCount to a row, 10 apart both ways,
    // from the upper left.
    engine::GameObject* CreateGridContainer(const std::string& name, engine::Vector2 size,
                                            engine::Vector2 position, engine::Vector2 cellSize,
                                            int columnCount, engine::Transform* parent);
};

// The item screens' run-time button: an element `name` with a blue image and a label stretched
// over it (font size 14, white, centred), placed under parent (when given) after size and
// position are set.
engine::Button* BuildItemButton(const std::string& name, const std::string& label,
                                engine::Vector2 size, engine::Vector2 position,
                                engine::Transform* parent);

// A panel slot that UIAutoCreator can fill: the field's name and the field.
using NamedPanelSlot = std::pair<std::string_view, engine::Ref<engine::GameObject>*>;

// Basic panels for any script. A script type offers its panel fields by name through a member
// NamedPanelSlots() returning std::vector<NamedPanelSlot>; one without it has no slots.
class UIAutoCreator {
  public:
    UIAutoCreator() = delete;

    // An element `name` under parent with a grey image, the size and position (0, 0).
    static engine::GameObject* CreateBasicPanel(const std::string& name, engine::Vector2 size,
                                                engine::Transform* parent);

    // Builds a basic panel under the script's element, stores it in the field named panelName
    // in lower case followed by "Panel" when the script has one, and deactivates it.
    template <class T>
    static engine::GameObject* AddBasicAutoCreateUI(T* uiScript, const std::string& panelName,
                                                    engine::Vector2 panelSize) {
        if (!uiScript) return nullptr;
        engine::GameObject* panel = CreateBasicPanel(panelName, panelSize, uiScript->transform());
        if constexpr (requires { uiScript->NamedPanelSlots(); }) {
            const std::string field = SlotName(panelName);
            for (const NamedPanelSlot& slot : uiScript->NamedPanelSlots()) {
                if (slot.first == field) {
                    *slot.second = panel;
                    break;
                }
            }
        }
        panel->SetActive(false);
        return panel;
    }

    // panelName in lower case (ASCII letters), then "Panel".
    static std::string SlotName(std::string_view panelName);
};

}  // namespace game
