#include "screens/screen_calls.h"

#include "core/analytics_manager.h"
#include "core/audio_manager.h"

namespace game::screens {

void Design(const std::string& eventName) {
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) a->TrackEventDesign(eventName, -1);
}

void Resource(engine::FlowType flow, const std::string& currency, int amount,
              const std::string& itemType, const std::string& itemId) {
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) {
        a->TrackEventResource(flow, currency, static_cast<float>(amount), itemType, itemId);
    }
}

void ButtonSound() {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayButtonSound();
}

void UISound(const std::string& clipName) {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clipName);
}

}  // namespace game::screens
