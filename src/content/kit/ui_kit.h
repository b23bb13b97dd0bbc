#pragma once

// The one way content builds UI. Every canvas, box, text, image and button of the default game
// is made here, so two rules hold everywhere:
//
// Sorting: canvases stack by their layer (UiLayer), never by a number picked at the call site.
//
// Pointer hits: only what the player is meant to tap takes the pointer. A text never does; an
// image does only as a button's target graphic or as a panel built with `.blocks = true` (a
// screen or dialog background that stops taps reaching what lies under it); nothing under a
// toast-layer canvas does (toasts, tooltips and the boost row sit over controls without
// taking their taps).
//
// Every builder takes an option struct, so call sites name what they set:
//   kit::Label(panel, {.name = "Title", .text = "Level up!", .fontSize = 24});

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_types.h"

namespace engine {
class Button;
class Canvas;
class Dropdown;
class InputField;
class ProgressBar;
class Slider;
class Toggle;
class GameObject;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace content::kit {

// The layers canvases stack in, lowest first. WorldBar canvases float in the world (name and
// health bars) and take no part in the screen's stacking or pointer hits.
enum class UiLayer {
    WorldBar,
    Hud,     // 0: the in-game HUD
    Panel,   // 10: full screens and panels
    Dialog,  // 20: dialogs and popups
    Toast,   // 30: toasts, tooltips, the boost row; never take pointer hits
    Ad,      // 40: full-screen ads, over everything
};

// The sorting order of a screen-space canvas of the layer (WorldBar: 0).
int SortingOrder(UiLayer layer);
// The layer a sorting order belongs to (the highest layer at or below it; WorldBar never).
UiLayer LayerOf(int sortingOrder);

// A box inside its parent: anchored at `anchor` (both anchors at one point), placed by its
// pivot at `at` from it, `size` big. With `stretch` it fills the parent instead (moved by
// `at`; `size` and `anchor` do not apply).
struct Box {
    engine::Vector2 size{100, 100};
    engine::Vector2 at{};
    engine::Vector2 anchor{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    bool stretch = false;
};

// ---- canvases ----

// A root screen-space canvas of the layer (with its scaler). A toast-layer canvas lets every
// pointer through.
engine::Canvas* MakeCanvas(std::string name, UiLayer layer);

struct BarCanvasOptions {
    std::string name = "UI";
    float height = 2.0f;  // over the owner's pivot, in metres
    engine::Vector2 size{160, 40};
    float scale = 0.01f;  // metres per canvas unit
};
// A world-space canvas over an animal for its name and health bar.
engine::Canvas* MakeBarCanvas(engine::Transform* owner, const BarCanvasOptions& options = {});

// ---- boxes ----

struct ContainerOptions {
    std::string name{};
    Box box{};
    bool active = true;
};
// An empty box to hold and place other UI (anchors, rows, slot parents).
engine::GameObject* Container(engine::Transform* parent, const ContainerOptions& options);

struct PanelOptions {
    std::string name{};
    Box box{};
    engine::Color color = engine::Color::white;
    std::shared_ptr<engine::Sprite> sprite{};
    // Takes the pointer: taps on it stop here instead of reaching what lies under it.
    bool blocks = false;
    bool active = true;
};
// A background image; it blocks the pointer only when asked to.
engine::Image* Panel(engine::Transform* parent, const PanelOptions& options);

struct LabelOptions {
    std::string name{};
    Box box{};
    std::string text{};
    int fontSize = 14;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    engine::Color color = engine::Color::white;
    bool outline = false;  // a dark border that keeps it readable over the world
    bool active = true;
};
// A text. It never takes the pointer.
engine::Text* Label(engine::Transform* parent, const LabelOptions& options);

struct PictureOptions {
    std::string name{};
    Box box{};
    std::shared_ptr<engine::Sprite> sprite{};
    engine::Color color = engine::Color::white;
    engine::Image::Type type = engine::Image::Type::Simple;
    engine::Image::FillMethod fillMethod = engine::Image::FillMethod::Radial360;
    float fillAmount = 1.0f;
    bool active = true;
};
// An image that shows something (an icon, a fill, an overlay). It never takes the pointer.
engine::Image* Picture(engine::Transform* parent, const PictureOptions& options);

struct ButtonOptions {
    std::string name{};
    Box box{};
    engine::Color color = engine::Color::white;
    std::shared_ptr<engine::Sprite> sprite{};
    // A caption label "Text" centred on the button; none when empty.
    std::string caption{};
    int captionSize = 24;
    bool interactable = true;
    bool active = true;
};
// A button: its image is the target graphic that takes the pointer.
engine::Button* MakeButton(engine::Transform* parent, const ButtonOptions& options);

// ---- value controls: each takes the pointer through its own background image ----

struct SliderOptions {
    std::string name{};
    Box box{.size = {400, 40}};
    float min = 0.0f;
    float max = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    bool active = true;
};
// A left-to-right slider with a fill and a handle.
engine::Slider* MakeSlider(engine::Transform* parent, const SliderOptions& options);

struct ToggleOptions {
    std::string name{};
    Box box{.size = {60, 60}};
    std::string caption{};  // a label "Label" beside the box; none when empty
    bool isOn = false;
    bool active = true;
};
// A check box with its mark "Checkmark".
engine::Toggle* MakeToggle(engine::Transform* parent, const ToggleOptions& options);

struct InputFieldOptions {
    std::string name{};
    Box box{.size = {500, 60}};
    std::string placeholder{};
    bool multiLine = false;  // line breaks stay in the text
    int characterLimit = 0;
    int fontSize = 24;
    bool active = true;
};
// A text entry with its "Text" label and a "Placeholder" shown while it is empty.
engine::InputField* MakeInputField(engine::Transform* parent, const InputFieldOptions& options);

struct DropdownOptions {
    std::string name{};
    Box box{.size = {400, 60}};
    std::vector<std::string> options{};
    bool active = true;
};
// A drop-down list whose "Label" shows the chosen option.
engine::Dropdown* MakeDropdown(engine::Transform* parent, const DropdownOptions& options);

struct ProgressBarOptions {
    std::string name{};
    Box box{.size = {300, 24}};
    engine::Color fill = engine::Color::green;
    bool active = true;
};
// A bar with a horizontally filled "Fill" image; it never takes the pointer.
engine::ProgressBar* MakeProgressBar(engine::Transform* parent, const ProgressBarOptions& options);

// The same builders on a root object that already exists (a template's root): its box is set
// and the component added to it.
engine::Image* PanelOn(engine::GameObject* root, const PanelOptions& options);
engine::Button* ButtonOn(engine::GameObject* root, const ButtonOptions& options);
// Gives an object a box of its own (a template's root, an anchor for pooled popups).
void PlaceBox(engine::GameObject* go, const Box& box);

}  // namespace content::kit
