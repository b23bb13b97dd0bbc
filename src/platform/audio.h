#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/game_object.h"

namespace engine {

// A bus of a mixer. `name` is the last piece of `path` ("Master/Sound" -> "Sound").
class AudioMixerGroup : public Asset {};

// Headless mixer: a tree of groups by path and a set of exposed float parameters (decibels for
// volumes). Nothing is mixed; the values are there for the game and the tests to read.
class AudioMixer : public Asset {
  public:
    // Adds the group at `path` (or returns the one already there). Groups keep their add order.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& path);
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }
    // Groups whose path contains `subPath` (case-sensitive), in add order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(
        std::string_view subPath) const;

    void AddExposedParameter(const std::string& name, float value);
    // False (and nothing changes) when no parameter of that name is exposed.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;

  private:
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, float> parameters_;
};

// One sound started on a source, kept so tests can tell what was heard.
struct AudioPlay {
    std::string clip;  // clip name
    float volume;      // source volume, times the scale for one-shots
    bool oneShot;
    float at;  // unscaled seconds since start-up
};

// Headless audio source. Sounds last their clip's length on the unscaled clock (pitch is kept
// but does not stretch them); nothing is rendered.
class AudioSource : public Behaviour {
  public:
    AudioSource() = default;
    // A copy takes the settings, not the sounds playing on the original.
    AudioSource(const AudioSource& other);

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    // Starts `clip` from its beginning; whatever the clip was playing stops.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays a clip over whatever is playing; `clip` is left as it is.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    // The clip (looping, or not yet past its length) or a one-shot is still sounding.
    bool isPlaying() const;
    // Seconds into the current clip; 0 when it is not playing.
    float time() const;
    const std::vector<AudioPlay>& history() const { return history_; }

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    static std::int64_t Now();
    static std::int64_t LengthMicros(const AudioClip& c);
    bool ClipSounding(std::int64_t now) const;

    std::shared_ptr<AudioClip> playing_;  // the clip Play() started, while it plays
    std::int64_t startedMicros_ = 0;
    std::int64_t oneShotsEndMicros_ = 0;  // when the last one-shot ends
    std::vector<AudioPlay> history_;
};

}  // namespace engine
