/*
 * Builds UI objects and looks them up by path, to click them or read their text without pointer
 * events. Clicks and text reads go through UIFind, and a failed one logs a warning and returns
 * false or an empty string.
 */
#include "platform/ui/ui_helpers.h"

#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine {

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name));
    if (parent) go->transform()->SetParent(parent, false);
    go->AddComponent<RectTransform>();
    return go;
}

Canvas* CreateCanvas(std::string name) {
    GameObject* go = CreateUIObject(std::move(name));
    auto* canvas = go->AddComponent<Canvas>();
    go->AddComponent<CanvasScaler>();
    return canvas;
}

GameObject* UIFind(std::string_view path) {
    const std::size_t slash = path.find('/');
    // For "Canvas/Panel/PlayBtn" the root is "Canvas" and the rest "Panel/PlayBtn"; with no slash,
    // substr takes the whole path and the root itself is the answer.
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

bool UIClick(std::string_view path) {
    GameObject* go = UIFind(path);
    if (auto* button = go ? go->GetComponent<Button>() : nullptr) {
        if (button->Click()) return true;
        Debug::LogWarning("[UI] The button " + std::string(path) +
                          " is inactive or not interactable");
        // A button that refuses ends the attempt; a toggle on the same object is not tried.
        return false;
    }
    if (auto* toggle = go ? go->GetComponent<Toggle>() : nullptr) {
        if (toggle->Click()) return true;
        Debug::LogWarning("[UI] The toggle " + std::string(path) +
                          " is inactive or not interactable");
        return false;
    }
    Debug::LogWarning("[UI] No button at " + std::string(path));
    return false;
}

std::string UIText(std::string_view path) {
    // Returns the raw text, rich-text tags included, unlike visibleText.
    if (auto* text = UIFind<Text>(path)) return text->text;
    Debug::LogWarning("[UI] No text at " + std::string(path));
    return {};
}

}  // namespace engine
