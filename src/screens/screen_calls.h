#pragma once

#include <string>

#include "platform/analytics.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/rect_transform.h"

// The calls every menu and HUD screen makes into the game's services, each skipped while its
// service does not exist.
namespace game::screens {

// A design event without a value.
void Design(const std::string& eventName);
// A resource event of coins ("Gold") or gems ("Gems").
void Resource(engine::FlowType flow, const std::string& currency, int amount,
              const std::string& itemType, const std::string& itemId);
void ButtonSound();
// An interface sound by name ("PanelShow", "PanelHide", ...).
void UISound(const std::string& clipName);

// The ad service's calls that screens make, each skipped without the service.
void TopBanner();
void BottomBanner();
void HideBanner();
// The native overlay ad over a rectangle (skipped without one).
void NativeAd(engine::RectTransform* target, bool left);
void HideNativeAd();
bool RewardAdReady();
bool InterstitialReady();

// Shows or hides the object when the reference is set.
inline void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get()) g->SetActive(shown);
}
// Takes a list entry off its row at once, then destroys it: destruction waits for the frame's
// end, and the row's layout and readers must see the remaining entries only.
void RemoveFromRow(engine::GameObject* entry);

inline bool IsShown(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.get();
    return g && g->activeInHierarchy();
}

}  // namespace game::screens
