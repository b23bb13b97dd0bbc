/*
 * Carries out the small UI steps the item screens share, so that a screen can pass references that
 * may be unset without testing them first. Sounds go through the one AudioManager and are dropped
 * when there is none. ButtonBindings remembers each listener's id beside its button, which is what
 * lets Rebind and Clear take off exactly what they added.
 */
#include "items/item_screen_helpers.h"

#include "core/audio_manager.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace game::item_screens {

void SetVisible(engine::GameObject* go, bool shown) {
    // The object's own flag is compared, not the hierarchy's, so a child switched on under a
    // hidden parent counts as shown already.
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void SetVisible(const engine::Component* c, bool shown) {
    if (c) SetVisible(c->gameObject(), shown);
}

engine::GameObject* CopyInto(const engine::Ref<engine::GameObject>& prefab,
                             const engine::Ref<engine::GameObject>& container) {
    const engine::GameObject* from = prefab.get();
    engine::GameObject* under = container.get();
    if (!from || !under) return nullptr;
    return engine::Instantiate(from, under->transform());
}

void DestroyObjectOf(const engine::Component* c) {
    if (c) engine::Destroy(c->gameObject());
}

bool IsOpen(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* go = panel.get();
    return go && go->activeInHierarchy();
}

void SetText(engine::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    SetText(label.get(), text);
}

void Tint(engine::Graphic* g, const engine::Color& c) {
    if (g) g->color = c;
}

void PlayClipOrButton(const std::shared_ptr<engine::AudioClip>& clip) {
    AudioManager* audio = AudioManager::main.get();
    if (!audio) return;
    if (clip) {
        audio->PlaySound(clip);
    } else {
        audio->PlayButtonSound();
    }
}

void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (AudioManager* audio = AudioManager::main.get(); audio && clip) audio->PlaySound(clip);
}

void PlayNamed(const std::string& clipName) {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clipName);
}

void PlayButton() {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayButtonSound();
}

bool InGameScene() {
    // A substring test: a scene named "GameScene2" passes as well, while "gamescene" doesn't.
    return engine::SceneManager::GetActiveSceneName().find("GameScene") != std::string::npos;
}

void ButtonBindings::Add(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    Add(button.get(), std::move(action));
}

void ButtonBindings::Add(engine::Button* button, std::function<void()> action) {
    if (!button) return;
    // The action can't be compared later, so the id from AddListener is the only handle for
    // removing it.
    bound_.emplace_back(engine::Ref<engine::Button>(button),
                        button->onClick.AddListener(std::move(action)));
}

void ButtonBindings::Rebind(engine::Button* button, std::function<void()> action) {
    if (!button) return;
    std::erase_if(bound_, [button](const auto& entry) {
        engine::Button* b = entry.first.get();
        // Entries of destroyed buttons are swept out along the way; those of other living buttons
        // stay.
        if (b != button) return !b;
        b->onClick.RemoveListener(entry.second);
        return true;
    });
    Add(button, std::move(action));
}

void ButtonBindings::Clear() {
    for (auto& [button, id] : bound_) {
        // A button destroyed before its screen took its listeners along, so only living ones are
        // visited.
        if (engine::Button* b = button.get()) b->onClick.RemoveListener(id);
    }
    bound_.clear();
}

void Discard(engine::GameObject* go) {
    // An object already on its way out is left alone, which makes a second call harmless.
    if (!go || go->isMarkedForDestroy()) return;
    go->SetActive(false);
    go->transform()->SetParent(nullptr, false);
    engine::Destroy(go);
}

void DiscardChildren(engine::Transform* t) {
    if (!t) return;
    // Discard takes the child out of its parent, which shifts the later ones down. Counting up
    // over A, B, C would remove A at 0, then C at 1, and miss B; counting down visits 2, 1, 0.
    for (int i = t->childCount(); i-- > 0;)
        Discard(t->GetChild(i)->gameObject());
}

}  // namespace game::item_screens
