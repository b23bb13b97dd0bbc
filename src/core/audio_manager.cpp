/*
 * Plays interface sounds and background music through separate sources, and sets mixer volumes.
 * Awake keeps a single instance across scenes and lets footstep emitters ask it for the sound
 * group. Named sounds are resolved through a fixed table whose rows point at the manager's clip
 * fields, while volume changes for music and effects share one conversion to decibels.
 */
#include "core/audio_manager.h"

#include "platform/animal/footstep_emitter.h"

#include <array>

#include "platform/engine.h"
#include "platform/log.h"

namespace game {
namespace {

using ClipField = std::shared_ptr<engine::AudioClip> AudioManager::*;

struct NamedSound {
    const char* name;
    // A pointer to member, not a clip, so the table can be constant and each lookup reads whatever
    // the field holds at that moment.
    ClipField clip;
    // The scene always assigns these; the item and crafting sounds may be left empty.
    bool alwaysAssigned;
};

// The size must match the rows: one row too many does not compile, and one too few leaves a null
// name for PlaySound to compare with.
constexpr std::array<NamedSound, 17> kNamedSounds{{
    {"Gold", &AudioManager::Gold, true},
    {"QuestTips", &AudioManager::QuestTips, true},
    {"QuestComplete", &AudioManager::QuestComplete, true},
    {"LevelUp", &AudioManager::PlayerLevelUp, true},
    {"ClickButton", &AudioManager::ButtonClick, true},
    {"PanelShow", &AudioManager::PanelShow, true},
    {"PanelHide", &AudioManager::PanelHide, true},
    {"ItemDrop", &AudioManager::ItemDrop, false},
    {"ItemPickUp", &AudioManager::ItemPickUp, false},
    {"ItemGet", &AudioManager::ItemGet, false},
    {"ItemSell", &AudioManager::ItemSell, false},
    {"ItemUse", &AudioManager::ItemUse, false},
    {"ItemStarterReward", &AudioManager::ItemStarterReward, false},
    {"BuyItem", &AudioManager::BuyItem, false},
    {"DailyReward", &AudioManager::DailyReward, false},
    {"CraftItem", &AudioManager::CraftItem, false},
    {"CraftSuccess", &AudioManager::CraftSuccess, false},
}};

}  // namespace

void AudioManager::Awake() {
    if (main && main.get() != this) {
        engine::Destroy(gameObject());
        return;  // this object may already be gone
    }
    main = this;
    engine::DontDestroyOnLoad(this);
    // Footsteps that make their own source follow the sound-effects volume.
    engine::FootstepEmitter::MixerGroup = [] {
        // Reads main at each call instead of capturing this, so the callback returns null once the
        // manager is gone.
        AudioManager* audio = main.get();
        return audio ? audio->GetSoundMixer() : nullptr;
    };
}

void AudioManager::PlaySound(const std::string& clipName) {
    engine::AudioSource* source = uiSource.get();
    if (!source) return;
    for (const NamedSound& sound : kNamedSounds) {
        // Names must match exactly, including case.
        if (clipName != sound.name) continue;
        const auto& clip = this->*sound.clip;
        // An unassigned required clip reaches the source, which complains about it.
        if (clip || sound.alwaysAssigned) source->PlayOneShot(clip);
        // A known name ends the search even when its optional clip is empty; the warning below is
        // only for names not in the table.
        return;
    }
    engine::Debug::LogWarning("[AudioManager] No sound clip found with name " + clipName);
}

void AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = uiSource.get();
    if (!source) return;
    // Takes over the source's own clip, unlike the named sounds, which go through PlayOneShot.
    source->clip = clip;
    source->Play();
}

void AudioManager::PlayBackGroundMusic(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = backgroundSource.get();
    if (!source) return;
    source->clip = clip;
    source->Play();
}

void AudioManager::PlayButtonSound() {
    if (engine::AudioSource* source = buttonSource.get()) source->Play();
}

void AudioManager::SetMusicMixer(float value) {
    SetMixerVolume(musicMixerParameter, value);
}

void AudioManager::SetSoundMixer(float value) {
    SetMixerVolume(soundMixerParameter, value);
}

void AudioManager::SetMixerVolume(const std::string& parameter, float value) {
    if (!audioMixer) return;
    // A straight line between the two limits, without clamping, so value is expected from 0 to 1.
    // With limits of -80 and 0, a value of 0.25 gives -60.
    const float decibels = minAttenuation + (maxAttenuation - minAttenuation) * value;
    if (!audioMixer->SetFloat(parameter, decibels)) {
        engine::Debug::LogWarning("[AudioManager] The mixer has no exposed parameter " + parameter);
    }
}

std::shared_ptr<engine::AudioMixerGroup> AudioManager::GetSoundMixer() const {
    if (audioMixer) {
        auto groups = audioMixer->FindMatchingGroups("Sound");
        // The first match wins. With no mixer or no match, the error is logged and the caller gets
        // null.
        if (!groups.empty()) return groups.front();
    }
    engine::Debug::LogError("[AudioManager] The mixer has no group matching Sound");
    return nullptr;
}

}  // namespace game
