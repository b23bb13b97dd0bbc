#pragma once

// Small steps every item screen takes: null-safe showing, labels and tints, the open and close
// sounds, the price colours, the scene test and the list panels' entries.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/game_item.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Button;
class Graphic;
class Text;
}  // namespace engine

namespace game::item_screens {

using ItemPtr = std::shared_ptr<const GameItem>;

inline const engine::Color kWhite(1, 1, 1, 1);
inline const engine::Color kRed(1, 0, 0, 1);
inline const engine::Color kGreen(0, 1, 0, 1);
inline const engine::Color kYellow(1, 0.92156863f, 0.015686275f, 1);

// What the item screens did for the player, for the host's report: nothing in the game listens.
struct ItemScreenEvents {
    // A unit used from the card.
    static inline engine::StaticEvent<const ItemPtr&> OnUse;
    // A unit bought on the card or in the store list: the item, paid in gems, the price.
    static inline engine::StaticEvent<const ItemPtr&, bool, int> OnPurchase;
    // A unit sold on the card, with the coins paid.
    static inline engine::StaticEvent<const ItemPtr&, int> OnSale;
    // Gems paid and coins received at the store.
    static inline engine::StaticEvent<int, int> OnExchange;
    // A craft press on the crafting panel: the recipe and how many were made.
    static inline engine::StaticEvent<int, int> OnCraftBatch;
    // A toast as it appears.
    static inline engine::StaticEvent<const std::string&> OnToastShown;
};

// Sets the object's own active flag when it differs; nothing for a missing object.
void SetVisible(engine::GameObject* go, bool shown);
void SetVisible(const engine::Component* c, bool shown);
template <class T>
void SetVisible(const engine::Ref<T>& ref, bool shown) {
    if constexpr (std::is_base_of_v<engine::GameObject, T>) {
        SetVisible(ref.get(), shown);
    } else {
        SetVisible(static_cast<const engine::Component*>(ref.get()), shown);
    }
}
// Active in the scene: a set object whose hierarchy is active.
bool IsOpen(const engine::Ref<engine::GameObject>& panel);

// Writes the text when it differs (a label rewritten with the same text stays untouched).
void SetText(engine::Text* label, const std::string& text);
void SetText(const engine::Ref<engine::Text>& label, const std::string& text);
void Tint(engine::Graphic* g, const engine::Color& c);
template <class T>
void Tint(const engine::Ref<T>& g, const engine::Color& c) {
    Tint(static_cast<engine::Graphic*>(g.get()), c);
}

// White when the balance covers the price, red otherwise.
inline engine::Color PriceColor(int balance, int price) {
    return balance >= price ? kWhite : kRed;
}

// The clip when there is one, else the button sound; nothing without the audio service.
void PlayClipOrButton(const std::shared_ptr<engine::AudioClip>& clip);
// The clip only (no replacement).
void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
void PlayNamed(const std::string& clipName);
void PlayButton();

// The active scene's name contains "GameScene".
bool InGameScene();

// Click actions a screen attached to its buttons, taken off again when the screen goes (the
// buttons may outlive it). A copy holds none.
class ButtonBindings {
  public:
    ButtonBindings() = default;
    ButtonBindings(const ButtonBindings&) {}
    ButtonBindings& operator=(const ButtonBindings&) { return *this; }
    ~ButtonBindings() { Clear(); }

    // Nothing for a missing button.
    void Add(const engine::Ref<engine::Button>& button, std::function<void()> action);
    void Add(engine::Button* button, std::function<void()> action);
    // The same after taking off what this holder bound to the button before, so binding again
    // never leaves a second copy.
    void Rebind(engine::Button* button, std::function<void()> action);
    void Clear();

  private:
    std::vector<std::pair<engine::Ref<engine::Button>, std::uint64_t>> bound_;
};

// List panels show entries copied from a template and hide the spare ones for reuse.
// A copy of the template under the container; nullptr without either.
engine::GameObject* CopyInto(const engine::Ref<engine::GameObject>& prefab,
                             const engine::Ref<engine::GameObject>& container);
template <class T>
T* NewEntry(const engine::Ref<engine::GameObject>& prefab,
            const engine::Ref<engine::GameObject>& container) {
    engine::GameObject* copy = CopyInto(prefab, container);
    return copy ? copy->GetComponent<T>() : nullptr;
}
// Hides the shown entries past `count`, last first, and keeps them for reuse.
template <class T>
void RecycleExcess(std::vector<engine::Ref<T>>& shown, std::vector<engine::Ref<T>>& spare,
                   int count) {
    while (static_cast<int>(shown.size()) > std::max(0, count)) {
        engine::Ref<T> last = shown.back();
        shown.pop_back();
        if (!last) continue;
        SetVisible(last.get(), false);
        spare.push_back(last);
    }
}
// The oldest spare entry still there (destroyed ones are dropped), or nullptr.
template <class T>
T* TakeSpare(std::vector<engine::Ref<T>>& spare) {
    while (!spare.empty()) {
        T* entry = spare.front().get();
        spare.erase(spare.begin());
        if (entry) return entry;
    }
    return nullptr;
}
// Puts the entry at place i of the shown list (where it stood, or over one destroyed from
// outside), or at the end when the list is shorter.
template <class T>
void PlaceEntry(std::vector<engine::Ref<T>>& shown, std::size_t i, T* entry) {
    if (i < shown.size()) {
        shown[i] = entry;
    } else {
        shown.emplace_back(entry);
    }
}
// Destroys the component's object; nothing for a missing component.
void DestroyObjectOf(const engine::Component* c);
// Destroys the entries of both lists and empties them.
template <class T>
void DestroyEntries(std::vector<engine::Ref<T>>& shown, std::vector<engine::Ref<T>>& spare) {
    for (auto* list : {&shown, &spare}) {
        for (const auto& entry : *list) {
            DestroyObjectOf(entry.get());
        }
        list->clear();
    }
}

// Takes an element off the screen at once (inactive, out of its parent) and destroys it at the
// end of the frame, so that a list rebuilt in a click handler is right before the frame ends.
void Discard(engine::GameObject* go);
// The same for every child of t, last first.
void DiscardChildren(engine::Transform* t);

}  // namespace game::item_screens
