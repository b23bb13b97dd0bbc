/*
 * Builds UI objects from option structs, so that sorting and pointer rules are set in one place. A
 * typical builder creates a child object, gives it a box through PlaceBox, adds and wires its
 * components, and applies the `active` option last. Composite controls such as sliders, toggles
 * and input fields are put together from Picture and Label, whose graphics never take the pointer,
 * over a background image on the root. PanelOn and ButtonOn do the work on an existing object, and
 * Panel and MakeButton call them on a new one. Canvases take their sorting order from
 * SortingOrder, and LayerOf maps an order back to a layer.
 */
#include "content/kit/ui_kit.h"

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/outline.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_helpers.h"

namespace content::kit {
namespace {

using engine::GameObject;
using engine::Vector2;

// Builders call this once their components and children are in place, so an object asked for as
// inactive is still assembled while active. An active request changes nothing, so an object that
// was already inactive stays so.
GameObject* Made(GameObject* go, bool active) {
    if (!active) go->SetActive(false);
    return go;
}

GameObject* BoxObject(engine::Transform* parent, const std::string& name, const Box& box) {
    GameObject* go = engine::CreateUIObject(name, parent);
    PlaceBox(go, box);
    return go;
}

}  // namespace

// The steps of ten leave room for orders between layers, which LayerOf assigns to the layer below.
// The switch has no default, so compilers that check enum switches can point out a layer added
// without an order; the final return covers values outside the enum.
int SortingOrder(UiLayer layer) {
    switch (layer) {
        case UiLayer::WorldBar:
        case UiLayer::Hud:
            return 0;
        case UiLayer::Panel:
            return 10;
        case UiLayer::Dialog:
            return 20;
        case UiLayer::Toast:
            return 30;
        case UiLayer::Ad:
            return 40;
    }
    return 0;
}

UiLayer LayerOf(int sortingOrder) {
    UiLayer found = UiLayer::Hud;
    // The list must stay in ascending order, because the last match wins. An order of 25 passes
    // Panel and Dialog but not Toast, giving Dialog; anything below 10, negatives included, stays
    // Hud.
    for (UiLayer l : {UiLayer::Panel, UiLayer::Dialog, UiLayer::Toast, UiLayer::Ad}) {
        if (sortingOrder >= SortingOrder(l)) found = l;
    }
    return found;
}

void PlaceBox(GameObject* go, const Box& box) {
    auto* rt = go->GetComponent<engine::RectTransform>();
    // A template root may come without a RectTransform, so one is added when needed; calling this
    // again on the same object just sets the box anew.
    if (!rt) rt = go->AddComponent<engine::RectTransform>();
    if (box.stretch) {
        // With the anchors on opposite corners, the size counts as a difference from the parent's,
        // so zero means exactly as big as the parent.
        rt->Set(Vector2(0, 0), Vector2(1, 1), box.pivot, box.at, Vector2::zero);
    } else {
        // Both anchors at one point make the size absolute: the default box is 100 by 100, centred
        // in the parent whatever the parent's size.
        rt->Set(box.anchor, box.anchor, box.pivot, box.at, box.size);
    }
}

engine::Canvas* MakeCanvas(std::string name, UiLayer layer) {
    engine::Canvas* canvas = engine::CreateCanvas(std::move(name));
    canvas->sortingOrder = SortingOrder(layer);
    // A toast-layer canvas is shown over the controls, never in their way: its raycaster is off.
    auto* raycaster = canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
    // The raycaster is still added, only disabled, so a toast canvas has the same components as
    // the others.
    if (layer == UiLayer::Toast) raycaster->SetEnabled(false);
    return canvas;
}

engine::Canvas* MakeBarCanvas(engine::Transform* owner, const BarCanvasOptions& o) {
    GameObject* ui = engine::CreateUIObject(o.name, owner);
    auto* canvas = ui->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    // A canvas made on a live object fitted itself to the screen before it knew it floats.
    PlaceBox(ui, {.size = o.size});
    ui->transform()->SetLocalPosition(engine::Vector3(0.0f, o.height, 0.0f));
    // With the defaults, 160 by 40 canvas units become 1.6 by 0.4 metres under an unscaled owner.
    // No raycaster is added here, unlike in MakeCanvas.
    ui->transform()->SetLocalScale(engine::Vector3(o.scale, o.scale, o.scale));
    return canvas;
}

GameObject* Container(engine::Transform* parent, const ContainerOptions& o) {
    return Made(BoxObject(parent, o.name, o.box), o.active);
}

engine::Image* PanelOn(GameObject* root, const PanelOptions& o) {
    PlaceBox(root, o.box);
    auto* image = root->AddComponent<engine::Image>();
    image->color = o.color;
    image->sprite = o.sprite;
    // The flag is written either way, so a panel that doesn't block lets taps through whatever the
    // image's own default is.
    image->raycastTarget = o.blocks;
    Made(root, o.active);
    return image;
}

engine::Image* Panel(engine::Transform* parent, const PanelOptions& o) {
    return PanelOn(engine::CreateUIObject(o.name, parent), o);
}

engine::Text* Label(engine::Transform* parent, const LabelOptions& o) {
    GameObject* go = BoxObject(parent, o.name, o.box);
    auto* text = go->AddComponent<engine::Text>();
    text->text = o.text;
    text->fontSize = o.fontSize;
    text->alignment = o.alignment;
    text->color = o.color;
    // Labels often lie on top of buttons and fields, and would take the taps meant for the image
    // beneath if this were left on.
    text->raycastTarget = false;
    if (o.outline) go->AddComponent<engine::Outline>();
    Made(go, o.active);
    return text;
}

engine::Image* Picture(engine::Transform* parent, const PictureOptions& o) {
    GameObject* go = BoxObject(parent, o.name, o.box);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = o.sprite;
    image->color = o.color;
    image->type = o.type;
    image->fillMethod = o.fillMethod;
    image->SetFillAmount(o.fillAmount);
    image->raycastTarget = false;
    Made(go, o.active);
    return image;
}

// The image is added before the button because it becomes its target graphic. Its raycastTarget is
// left untouched, where Picture turns it off, since this image is what receives the tap.
engine::Button* ButtonOn(GameObject* root, const ButtonOptions& o) {
    PlaceBox(root, o.box);
    auto* image = root->AddComponent<engine::Image>();
    image->color = o.color;
    image->sprite = o.sprite;
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic = image;
    if (!o.interactable) button->SetInteractable(false);
    if (!o.caption.empty()) {
        Label(root->transform(), {.name = "Text",
                                  .box = {.size = o.box.size},
                                  .text = o.caption,
                                  .fontSize = o.captionSize});
    }
    Made(root, o.active);
    return button;
}

engine::Button* MakeButton(engine::Transform* parent, const ButtonOptions& o) {
    return ButtonOn(engine::CreateUIObject(o.name, parent), o);
}

engine::Slider* MakeSlider(engine::Transform* parent, const SliderOptions& o) {
    GameObject* root = BoxObject(parent, o.name, o.box);
    auto* background = root->AddComponent<engine::Image>();
    background->color = engine::Color(0.2f, 0.2f, 0.2f, 1.0f);
    Picture(root->transform(), {.name = "Fill", .box = {.stretch = true}});
    // The handle is a square as wide as the slider is high: 40 by 40 for the default 400 by 40
    // box.
    auto* handle = Picture(root->transform(),
                           {.name = "Handle", .box = {.size = {o.box.size.y, o.box.size.y}}});
    auto* slider = root->AddComponent<engine::Slider>();
    slider->targetGraphic = background;
    // The lookup goes by name, so this string and the name given to the picture above must change
    // together; the result is used without a null check.
    slider->fillRect = root->transform()->Find("Fill")->GetComponent<engine::RectTransform>();
    slider->handleRect = handle->rectTransform();
    slider->SetMinValue(o.min);
    slider->SetMaxValue(o.max);
    slider->SetWholeNumbers(o.wholeNumbers);
    // The value goes in after the range and whole-number mode, so it meets the final limits, and
    // without a notification, so building a slider doesn't look like a change by the player.
    slider->SetValueWithoutNotify(o.value);
    Made(root, o.active);
    return slider;
}

engine::Toggle* MakeToggle(engine::Transform* parent, const ToggleOptions& o) {
    GameObject* root = BoxObject(parent, o.name, o.box);
    auto* box = root->AddComponent<engine::Image>();
    auto* mark = Picture(
        root->transform(),
        {.name = "Checkmark", .box = {.size = o.box.size * 0.7f}, .color = engine::Color::green});
    if (!o.caption.empty()) {
        // The label's centre is offset from the box's centre. For the default 60-wide box that is
        // 30 + 110 = 140, so the 200-wide label runs from 40 to 240 and leaves a gap of 10 after
        // the box's edge at 30.
        Label(root->transform(),
              {.name = "Label",
               .box = {.size = {200, o.box.size.y}, .at = {o.box.size.x * 0.5f + 110, 0}},
               .text = o.caption,
               .fontSize = 24});
    }
    auto* toggle = root->AddComponent<engine::Toggle>();
    toggle->targetGraphic = box;
    toggle->graphic = mark;
    // The mark is already assigned as `graphic` when the starting state is set, and listeners
    // aren't told about it.
    toggle->SetIsOnWithoutNotify(o.isOn);
    Made(root, o.active);
    return toggle;
}

engine::InputField* MakeInputField(engine::Transform* parent, const InputFieldOptions& o) {
    GameObject* root = BoxObject(parent, o.name, o.box);
    auto* background = root->AddComponent<engine::Image>();
    // The typed text and the placeholder share this alignment, so the hint stands exactly where
    // typing will begin: top left for several lines, middle left for one.
    const engine::TextAnchor align =
        o.multiLine ? engine::TextAnchor::UpperLeft : engine::TextAnchor::MiddleLeft;
    auto* text = Label(root->transform(), {.name = "Text",
                                           .box = {.stretch = true},
                                           .fontSize = o.fontSize,
                                           .alignment = align,
                                           .color = engine::Color::black});
    auto* hint = Label(root->transform(), {.name = "Placeholder",
                                           .box = {.stretch = true},
                                           .text = o.placeholder,
                                           .fontSize = o.fontSize,
                                           .alignment = align,
                                           .color = engine::Color::gray});
    auto* field = root->AddComponent<engine::InputField>();
    field->targetGraphic = background;
    field->textComponent = text;
    field->placeholder = hint;
    field->characterLimit = o.characterLimit;
    if (o.multiLine) field->lineType = engine::InputField::LineType::MultiLineNewline;
    Made(root, o.active);
    return field;
}

engine::Dropdown* MakeDropdown(engine::Transform* parent, const DropdownOptions& o) {
    GameObject* root = BoxObject(parent, o.name, o.box);
    auto* background = root->AddComponent<engine::Image>();
    auto* caption =
        Label(root->transform(), {.name = "Label", .box = {.stretch = true}, .fontSize = 24});
    auto* dropdown = root->AddComponent<engine::Dropdown>();
    dropdown->targetGraphic = background;
    dropdown->captionText = caption;
    // The caption label is connected before the options arrive, so the dropdown already has it
    // when its list is filled.
    dropdown->AddOptions(o.options);
    Made(root, o.active);
    return dropdown;
}

engine::ProgressBar* MakeProgressBar(engine::Transform* parent, const ProgressBarOptions& o) {
    GameObject* root = BoxObject(parent, o.name, o.box);
    Picture(root->transform(), {.name = "Background",
                                .box = {.stretch = true},
                                .color = engine::Color(0.1f, 0.1f, 0.1f, 0.8f)});
    // The type and fill method have to be given, as Picture defaults to a simple image with a
    // radial fill. The amount of 0 makes a new bar start empty.
    auto* fill = Picture(root->transform(), {.name = "Fill",
                                             .box = {.stretch = true},
                                             .color = o.fill,
                                             .type = engine::Image::Type::Filled,
                                             .fillMethod = engine::Image::FillMethod::Horizontal,
                                             .fillAmount = 0.0f});
    auto* bar = root->AddComponent<engine::ProgressBar>();
    bar->targetImage = fill;
    Made(root, o.active);
    return bar;
}

}  // namespace content::kit
