/*
 * Assembles the loading scene in code: a canvas that scales from a 1920 by 1080 reference, and on
 * it two content panels, a progress bar, a fade cover and a rectangle for the native ad. The
 * widgets are built first, because the LoadingSceneManager created after them is handed pointers
 * to each. From then on the manager works the scene through those fields.
 */
#include "content/kit/ui_kit.h"
#include "content/scenes.h"
#include "core/loading_scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace content {

void BuildLoadScreen() {
    engine::Canvas* canvas = kit::MakeCanvas("Canvas", kit::UiLayer::Panel);
    auto* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = engine::Vector2(1920, 1080);
    engine::Transform* root = canvas->transform();

    // Of the two content panels, the tips panel starts visible and the plain one hidden.
    engine::GameObject* adsTips = kit::Container(root, {.name = "AdsTipsPanel"});
    engine::GameObject* plain = kit::Container(root, {.name = "LoadingObjPanel", .active = false});

    // The bar is a filled image inside a canvas group.
    engine::Image* fill = kit::Picture(root, {.name = "LoadingProgressBar",
                                              .type = engine::Image::Type::Filled,
                                              .fillMethod = engine::Image::FillMethod::Horizontal,
                                              .fillAmount = 0.0f});
    // The manager receives this group, not the image, as its progress bar, so the group must sit
    // on the same object as the fill.
    auto* group = fill->gameObject()->AddComponent<engine::CanvasGroup>();

    // The fade between scenes covers the screen and stops taps while it runs.
    engine::Image* fader = kit::Panel(
        root,
        {.name = "Fader", .color = engine::Color(0, 0, 0, 0), .blocks = true, .active = false});

    // The manager has its own object outside the canvas, so hiding or fading canvas parts leaves
    // it untouched.
    engine::GameObject* managerObj = engine::GameObject::Create("LoadingSceneManager");
    auto* manager = managerObj->AddComponent<game::LoadingSceneManager>();
    manager->autoLoading = true;
    manager->LoadingProgressBar = group;
    manager->Fader = fader;
    manager->AdsTipsPanel = adsTips;
    manager->LoadingObjPanel = plain;
    // Where the native ad is drawn while the scene loads: the bottom-left corner.
    manager->NativeAdPlacementTarget =
        kit::Container(
            root, {.name = "NativeAdPlacementTarget",
                   .box = {.size = {600, 500}, .at = {20, 20}, .anchor = {0, 0}, .pivot = {0, 0}}})
            ->GetComponent<engine::RectTransform>();
}

}  // namespace content
