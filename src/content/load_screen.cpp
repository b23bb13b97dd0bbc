#include "content/scenes.h"
#include "core/loading_scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace content {
namespace {

engine::GameObject* UiObject(const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    go->SetLayer(5);  // UI
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

}  // namespace

void BuildLoadScreen() {
    engine::GameObject* canvasObj = UiObject("Canvas", nullptr);
    canvasObj->AddComponent<engine::Canvas>();
    auto* scaler = canvasObj->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = engine::Vector2(1920, 1080);

    engine::GameObject* adsTips = UiObject("AdsTipsPanel", canvasObj->transform());
    engine::GameObject* plain = UiObject("LoadingObjPanel", canvasObj->transform());
    plain->SetActive(false);

    // The bar is a filled image inside a canvas group.
    engine::GameObject* bar = UiObject("LoadingProgressBar", canvasObj->transform());
    bar->AddComponent<engine::CanvasGroup>();
    auto* fill = bar->AddComponent<engine::Image>();
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);

    engine::GameObject* faderObj = UiObject("Fader", canvasObj->transform());
    auto* fader = faderObj->AddComponent<engine::Image>();
    fader->color = engine::Color(0, 0, 0, 0);
    faderObj->SetActive(false);

    engine::GameObject* managerObj = engine::GameObject::Create("LoadingSceneManager");
    auto* manager = managerObj->AddComponent<game::LoadingSceneManager>();
    manager->autoLoading = true;
    manager->LoadingProgressBar = bar->GetComponent<engine::CanvasGroup>();
    manager->Fader = fader;
    manager->AdsTipsPanel = adsTips;
    manager->LoadingObjPanel = plain;
}

}  // namespace content
