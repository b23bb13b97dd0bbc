/*
 * Models sound without rendering it: a mixer stores groups and named parameters, and a source
 * works out from timestamps what would be audible. Starting a sound records a start or end time in
 * microseconds on the engine's real clock and adds a history entry; the queries then compare those
 * times with the present. No update step is needed, since a sound ends simply by the clock passing
 * its length. The main clip and the one-shots are tracked separately, and stopping or disabling
 * the source ends both.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

// ---------------------------------------------------------------- mixer

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& groupPath) {
    // Reusing the group already at this exact path keeps paths unique, so callers asking for the
    // same path share one object.
    for (auto& g : groups_) {
        if (g->path == groupPath) return g;
    }
    auto group = std::make_shared<AudioMixerGroup>();
    group->path = groupPath;
    const auto slash = groupPath.rfind('/');
    // A path with no slash serves as its own name.
    group->name = slash == std::string::npos ? groupPath : groupPath.substr(slash + 1);
    groups_.push_back(group);
    return group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(
    std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (auto& g : groups_) {
        // Matches anywhere in the path, so "Master" also finds "Master/Sound", and an empty
        // subPath finds every group.
        if (g->path.find(subPath) != std::string::npos) out.push_back(g);
    }
    return out;
}

void AudioMixer::AddExposedParameter(const std::string& parameter, float value) {
    // Adds the parameter or overwrites its value; SetFloat can only change names introduced here.
    parameters_[parameter] = value;
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    it->second = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto it = parameters_.find(parameter);
    // On failure the caller's value is left untouched.
    if (it == parameters_.end()) return false;
    value = it->second;
    return true;
}

// ---------------------------------------------------------------- source

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      spatialBlend(other.spatialBlend),
      outputAudioMixerGroup(other.outputAudioMixerGroup) {}

std::int64_t AudioSource::Now() {
    // Without an engine the clock reads 0.
    return Engine::HasCurrent() ? Engine::Current().realMicros() : 0;
}

std::int64_t AudioSource::LengthMicros(const AudioClip& c) {
    // Negative lengths count as 0, and a 1.5 second clip gives 1500000.
    return static_cast<std::int64_t>(std::llround(std::max(0.0, double{c.length}) * 1e6));
}

bool AudioSource::ClipSounding(std::int64_t now) const {
    // Giving the source another clip cuts the one it was playing.
    if (!playing_ || playing_ != clip) return false;
    if (loop) return true;
    // The end is exclusive: a one second clip started at 2000000 sounds at 2999999 but not at
    // 3000000.
    return now - startedMicros_ < LengthMicros(*playing_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("[Audio] Can not play a disabled audio source");
        return;
    }
    // Cleared before the clip check, so calling Play with no clip still silences the previous one.
    // One-shots are unaffected.
    playing_.reset();
    if (!clip) return;
    playing_ = clip;
    startedMicros_ = Now();
    history_.push_back({clip->name, volume, false, static_cast<float>(startedMicros_ / 1e6)});
}

void AudioSource::Stop() {
    playing_.reset();
    // One end time covers all one-shots, so zeroing it ends them together.
    oneShotsEndMicros_ = 0;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("[Audio] PlayOneShot was called without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("[Audio] Can not play a disabled audio source");
        return;
    }
    const std::int64_t now = Now();
    // Keeps the latest end: a three second one-shot at time 0 followed by a one second one at 1 s
    // still ends at 3 s.
    oneShotsEndMicros_ = std::max(oneShotsEndMicros_, now + LengthMicros(*oneShot));
    history_.push_back({oneShot->name, volume * volumeScale, true, static_cast<float>(now / 1e6)});
}

bool AudioSource::isPlaying() const {
    const std::int64_t now = Now();
    return ClipSounding(now) || now < oneShotsEndMicros_;
}

float AudioSource::time() const {
    const std::int64_t now = Now();
    if (!ClipSounding(now)) return 0.0f;
    std::int64_t elapsed = now - startedMicros_;
    const std::int64_t length = LengthMicros(*playing_);
    // Wraps a looping clip, so 5 s into a 2 s clip reads 1 s. The length check avoids a modulo by
    // zero.
    if (loop && length > 0) elapsed %= length;
    return static_cast<float>(static_cast<double>(elapsed) / 1e6);
}

void AudioSource::NotifyEnabled() {
    // Runs on each enable, not just the first; as NotifyDisabled stops everything, the clip
    // restarts from its beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::NotifyDisabled() {
    Stop();
}

}  // namespace engine
