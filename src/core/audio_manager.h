#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// Music, interface sounds and the two volume controls. One instance lives for the whole run,
// sitting on an object of the first scene.
class AudioManager : public engine::Script {
  public:
    static inline engine::Ref<AudioManager> main;

    engine::Ref<engine::AudioSource> backgroundSource;
    engine::Ref<engine::AudioSource> uiSource;
    engine::Ref<engine::AudioSource> buttonSource;  // its clip is the button click
    std::shared_ptr<engine::AudioMixer> audioMixer;
    std::string musicMixerParameter;
    std::string soundMixerParameter;
    float maxAttenuation = 0.0f;    // dB at volume 1
    float minAttenuation = -80.0f;  // dB at volume 0

    std::shared_ptr<engine::AudioClip> Gold;
    std::shared_ptr<engine::AudioClip> QuestTips;
    std::shared_ptr<engine::AudioClip> QuestComplete;
    std::shared_ptr<engine::AudioClip> PlayerLevelUp;
    std::shared_ptr<engine::AudioClip> ButtonClick;
    std::shared_ptr<engine::AudioClip> PanelShow;
    std::shared_ptr<engine::AudioClip> PanelHide;
    std::shared_ptr<engine::AudioClip> ItemDrop;
    std::shared_ptr<engine::AudioClip> ItemPickUp;
    std::shared_ptr<engine::AudioClip> ItemGet;
    std::shared_ptr<engine::AudioClip> ItemSell;
    std::shared_ptr<engine::AudioClip> ItemUse;
    std::shared_ptr<engine::AudioClip> ItemStarterReward;
    std::shared_ptr<engine::AudioClip> BuyItem;
    std::shared_ptr<engine::AudioClip> DailyReward;
    std::shared_ptr<engine::AudioClip> CraftItem;
    std::shared_ptr<engine::AudioClip> CraftSuccess;

    void Awake() override;

    // Plays the interface sound of that name once on uiSource, over whatever it plays.
    void PlaySound(const std::string& clipName);
    // Makes the clip uiSource's own and restarts the source with it.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayBackGroundMusic(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayButtonSound();

    // Volume 0..1 (a slider position) to decibels, linearly; not clamped.
    void SetMusicMixer(float value);
    void SetSoundMixer(float value);
    // The sound-effects group, for emitters that make their own sources.
    std::shared_ptr<engine::AudioMixerGroup> GetSoundMixer() const;

  private:
    void SetMixerVolume(const std::string& parameter, float value);
};

}  // namespace game
