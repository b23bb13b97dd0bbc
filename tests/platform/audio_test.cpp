/*
 * Checks how audio sources keep time and what they record, then how a mixer finds groups and
 * parameters. Sources are given clips that have a name and a length, the clock is run forward, and
 * playing state, position and play history are read back. The mixer test needs no engine or clock
 * and works on a mixer alone.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {
namespace {

// The length alone decides when a sound ends in these tests, so no audio data is loaded.
std::shared_ptr<AudioClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// Turns the history into names in play order, with one-shots marked by a star, so "Theme" then
// "Coin*" is a clip followed by a one-shot.
std::vector<std::string> Played(const AudioSource& s) {
    std::vector<std::string> names;
    for (const AudioPlay& p : s.history())
        names.push_back(p.clip + (p.oneShot ? "*" : ""));
    return names;
}

class AudioSourceTest : public testing_support::EngineTest {
  protected:
    AudioSource* NewSource() { return GameObject::Create("Speaker")->AddComponent<AudioSource>(); }
};

// Sounds run on the unscaled clock, so a paused game (time scale 0) still hears them end.
TEST_F(AudioSourceTest, ClipLastsItsLengthOnTheUnscaledClock) {
    Time::SetTimeScale(0.0f);
    AudioSource* s = NewSource();
    s->clip = Clip("Theme", 0.5f);
    s->Play();
    Run(0.3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 0.02f);
    // 0.55 s have now passed for a 0.5 s clip, so it has ended and its position has gone back to
    // 0.
    Run(0.25);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->loop = true;
    s->Play();
    Run(2.0);
    EXPECT_TRUE(s->isPlaying());
    // A looping clip wraps its position, so after 2 s it is still below the 0.5 s length.
    EXPECT_LT(s->time(), 0.5f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsWhileOneShotsOverlapAndKeepTheClip) {
    AudioSource* s = NewSource();
    s->volume = 0.8f;
    s->clip = Clip("Theme", 1.0f);
    s->Play();
    Run(0.6);
    s->Play();
    EXPECT_NEAR(s->time(), 0.0f, 1e-6f);

    s->PlayOneShot(Clip("Coin", 3.0f), 0.5f);
    EXPECT_EQ(s->clip->name, "Theme");
    EXPECT_NEAR(s->time(), 0.0f, 1e-6f);  // the one-shot did not restart the clip
    ASSERT_EQ(Played(*s), (std::vector<std::string>{"Theme", "Theme", "Coin*"}));
    // The one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(s->history().back().volume, 0.4f);
    EXPECT_NEAR(s->history().back().at, Time::realtimeSinceStartup(), 1e-6f);

    // At 2 s the 1 s clip is over but the 3 s one-shot has a second left. isPlaying covers both,
    // while time follows the clip alone; 1.1 s more ends the one-shot too.
    Run(2.0);  // the clip has ended, the one-shot has not
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
    Run(1.1);
    EXPECT_FALSE(s->isPlaying());

    // Giving the source another clip cuts the old one.
    s->Play();
    s->clip = Clip("Other", 1.0f);
    // The new clip is not started by being assigned; Play has to be called for it.
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, MissingClipOrDisabledSourcePlaysNothing) {
    AudioSource* s = NewSource();
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "PlayOneShot"));

    s->clip = Clip("Theme", 5.0f);
    s->Play();
    s->SetEnabled(false);  // disabling stops it
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->PlayOneShot(Clip("Coin", 1.0f));
    EXPECT_FALSE(s->isPlaying());
    // Play and PlayOneShot each warn once on a disabled source, and neither call reaches the
    // history.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "disabled audio source"), 2);
    EXPECT_EQ(Played(*s), std::vector<std::string>{"Theme"});
}

// playOnAwake starts the clip when the source wakes; copies take settings, not sounds.
TEST_F(AudioSourceTest, PlayOnAwakeAndCopies) {
    AudioSource* autoplay = nullptr;
    AudioSource* silent = nullptr;
    {
        // Waking is put off to the end of the scope, so clip and playOnAwake are set before the
        // source acts on them.
        BuildScope scope;
        autoplay = NewSource();
        autoplay->clip = Clip("Theme", 5.0f);
        silent = NewSource();
        silent->clip = autoplay->clip;
        silent->playOnAwake = false;
    }
    EXPECT_TRUE(autoplay->isPlaying());
    EXPECT_FALSE(silent->isPlaying());

    // Switched off so that the copy does not start by itself; a copy that plays would then have
    // taken over the original's sound.
    autoplay->playOnAwake = false;
    autoplay->volume = 0.3f;
    autoplay->spatialBlend = 1.0f;
    AudioSource* copy = Instantiate(autoplay);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_TRUE(copy->history().empty());
    EXPECT_EQ(copy->clip, autoplay->clip);
    EXPECT_FLOAT_EQ(copy->volume, 0.3f);
    EXPECT_FLOAT_EQ(copy->spatialBlend, 1.0f);
}

TEST(AudioMixerTest, GroupsMatchBySubstringAndParametersMustBeExposed) {
    AudioMixer mixer;
    auto master = mixer.AddGroup("Master");
    auto music = mixer.AddGroup("Master/Music");
    auto sound = mixer.AddGroup("Master/Sound");
    auto steps = mixer.AddGroup("Master/Sound/Steps");
    // Adding a path that is already there returns the existing group instead of making a second.
    EXPECT_EQ(mixer.AddGroup("Master/Sound"), sound);
    EXPECT_EQ(sound->name, "Sound");
    EXPECT_EQ(master->name, "Master");

    // The match is made on the whole path and is case-sensitive. "Master/Sound/Steps" is found
    // although its own name is "Steps", and results come in the order the groups were added.
    EXPECT_EQ(mixer.FindMatchingGroups("Sound"),
              (std::vector<std::shared_ptr<AudioMixerGroup>>{sound, steps}));
    EXPECT_TRUE(mixer.FindMatchingGroups("sound").empty());
    EXPECT_EQ(mixer.FindMatchingGroups("Master").size(), 4u);

    mixer.AddExposedParameter("MusicVolume", 0.0f);
    float v = 123.0f;
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -40.0f));
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -40.0f);
    // A marker value: a failed GetFloat must leave the caller's variable untouched.
    v = 123.0f;
    EXPECT_FALSE(mixer.SetFloat("musicVolume", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("musicVolume", v));
    EXPECT_EQ(v, 123.0f);
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -40.0f);
}

}  // namespace
}  // namespace engine
