/*
 * Drives AudioManager through sound names, clips and volume values, then reads the results back
 * from the audio sources' play history, the mixer parameters and the log. One table pairs sound
 * names with clip fields; the fixture assigns clips from it, and the tests loop over it to play
 * sounds and work out what the history should hold. Most tests build a manager by hand, while the
 * last loads two scenes in turn to see which instance survives. The fixture's log records must be
 * cleared before a check for silence if earlier steps have already warned.
 */
#include "core/audio_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/button_sound.h"
#include "engine_fixture.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::LogLevel;
using ClipField = std::shared_ptr<AudioClip> AudioManager::*;

std::shared_ptr<AudioClip> Clip(const std::string& name, float length = 1.0f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// Keeps the play order and skips entries that are not one-shots, so clips started as a source's
// main clip do not appear in the result.
std::vector<std::string> OneShots(const AudioSource& s) {
    std::vector<std::string> names;
    for (const auto& p : s.history()) {
        if (p.oneShot) names.push_back(p.clip);
    }
    return names;
}

// The sound names callers use and the field each one plays.
struct NamedClip {
    const char* name;
    // A pointer to member lets the same row assign, clear or play the field on whichever manager a
    // test has built.
    ClipField field;
    bool itemSound;  // may be left unassigned in the scene
};
// Row order matters only in that playback and expectation both follow it. Some names differ from
// their fields: "LevelUp" plays PlayerLevelUp and "ClickButton" plays ButtonClick.
const NamedClip kNamed[] = {
    {"Gold", &AudioManager::Gold, false},
    {"QuestTips", &AudioManager::QuestTips, false},
    {"QuestComplete", &AudioManager::QuestComplete, false},
    {"LevelUp", &AudioManager::PlayerLevelUp, false},
    {"ClickButton", &AudioManager::ButtonClick, false},
    {"PanelShow", &AudioManager::PanelShow, false},
    {"PanelHide", &AudioManager::PanelHide, false},
    {"ItemDrop", &AudioManager::ItemDrop, true},
    {"ItemPickUp", &AudioManager::ItemPickUp, true},
    {"ItemGet", &AudioManager::ItemGet, true},
    {"ItemSell", &AudioManager::ItemSell, true},
    {"ItemUse", &AudioManager::ItemUse, true},
    {"ItemStarterReward", &AudioManager::ItemStarterReward, true},
    {"BuyItem", &AudioManager::BuyItem, true},
    {"DailyReward", &AudioManager::DailyReward, true},
    {"CraftItem", &AudioManager::CraftItem, true},
    {"CraftSuccess", &AudioManager::CraftSuccess, true},
};

class AudioManagerTest : public testing_support::EngineTest {
  protected:
    // The first scene's audio object: three child sources, a mixer with the two volumes and
    // every clip assigned under a name of its own ("clip:<sound name>").
    AudioManager* Build(const std::string& objectName = "Audio") {
        // The scope stays open until Build returns, so it covers the sources, mixer and clips as
        // well as the component's creation.
        engine::BuildScope scope;
        GameObject* root = GameObject::Create(objectName);
        auto* m = root->AddComponent<AudioManager>();
        auto source = [&](const char* name) {
            GameObject* child = GameObject::Create(name);
            child->transform()->SetParent(root->transform());
            auto* s = child->AddComponent<AudioSource>();
            // Keeps the histories empty until a test plays something; several tests count entries
            // from zero.
            s->playOnAwake = false;
            return s;
        };
        m->backgroundSource = source("Music");
        m->uiSource = source("UI");
        m->buttonSource = source("Button");
        // The button source carries its own clip because a button click plays that one, not a
        // field from the table.
        m->buttonSource->clip = Clip("Click");
        m->audioMixer = std::make_shared<engine::AudioMixer>();
        m->audioMixer->AddGroup("Master");
        m->audioMixer->AddGroup("Master/Music");
        m->audioMixer->AddGroup("Master/Sound");
        // A group nested under "Master/Sound" makes the mixer lookup prove that it returns the
        // parent and not the deeper path.
        m->audioMixer->AddGroup("Master/Sound/Steps");
        m->audioMixer->AddExposedParameter("MusicVol", 0.0f);
        m->audioMixer->AddExposedParameter("SoundVol", 0.0f);
        m->musicMixerParameter = "MusicVol";
        m->soundMixerParameter = "SoundVol";
        for (const NamedClip& n : kNamed)
            m->*n.field = Clip(std::string("clip:") + n.name);
        return m;
    }
    static float Param(const AudioManager& m, const std::string& name) {
        // No case expects 999, so a failed lookup also shows up in the caller's comparison, which
        // still runs after the non-fatal check.
        float v = 999.0f;
        EXPECT_TRUE(m.audioMixer->GetFloat(name, v)) << name;
        return v;
    }
};

// The expected value is min + (max - min) * value. With -70, 10 and 0.25 that is -70 + 80 * 0.25 =
// -50; with -80, 0 and 1.5 it is 40, above the maximum, since the value is not limited to 0..1.
TEST_F(AudioManagerTest, VolumeMapsLinearlyToDecibelsWithoutClamping) {
    struct Case {
        float minDb, maxDb, value, expected;
    };
    const Case cases[] = {
        {-80, 0, 0.0f, -80}, {-80, 0, 0.5f, -40},   {-80, 0, 1.0f, 0},
        {-80, 0, 1.5f, 40},  {-80, 0, -0.5f, -120}, {-70, 10, 0.25f, -50},
    };
    AudioManager* m = Build();
    // The defaults have to be checked before the loop overwrites them.
    EXPECT_FLOAT_EQ(m->minAttenuation, -80.0f);
    EXPECT_FLOAT_EQ(m->maxAttenuation, 0.0f);
    for (const Case& c : cases) {
        m->minAttenuation = c.minDb;
        m->maxAttenuation = c.maxDb;
        // A marker that no case produces: if the music setter touched the sound parameter, the 7
        // would be gone.
        m->audioMixer->SetFloat("SoundVol", 7.0f);
        m->SetMusicMixer(c.value);
        EXPECT_FLOAT_EQ(Param(*m, "MusicVol"), c.expected) << c.value;
        EXPECT_FLOAT_EQ(Param(*m, "SoundVol"), 7.0f);
        m->SetSoundMixer(c.value);
        EXPECT_FLOAT_EQ(Param(*m, "SoundVol"), c.expected) << c.value;
    }
    m->musicMixerParameter = "Missing";
    m->SetMusicMixer(1.0f);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Missing"));
}

TEST_F(AudioManagerTest, NamedSoundsPlayTheirClipOverTheUiSource) {
    AudioManager* m = Build();
    // A long main clip is already playing, so a named sound that replaced it rather than playing
    // over it would change the source's clip.
    m->uiSource->clip = Clip("Ambience", 10.0f);
    m->uiSource->Play();
    for (const NamedClip& n : kNamed)
        m->PlaySound(std::string(n.name));
    std::vector<std::string> expected;
    for (const NamedClip& n : kNamed)
        expected.push_back(std::string("clip:") + n.name);
    EXPECT_EQ(OneShots(*m->uiSource), expected);
    EXPECT_EQ(m->uiSource->clip->name, "Ambience");  // overlapped, not replaced
    EXPECT_TRUE(m->uiSource->isPlaying());
    EXPECT_TRUE(m->backgroundSource->history().empty());
    EXPECT_TRUE(log_.Records().empty());
}

TEST_F(AudioManagerTest, UnknownNameWarnsAndUnassignedItemSoundIsSilent) {
    AudioManager* m = Build();
    // Lookup is case-sensitive: this differs from "ClickButton" only in its capitals.
    m->PlaySound(std::string("clickbutton"));
    m->PlaySound(std::string("PlayerLevelUp"));  // the field's name, not the sound's
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "clickbutton"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "PlayerLevelUp"));
    EXPECT_TRUE(m->uiSource->history().empty());

    // Drops the two warnings from above, so that the empty log below speaks for the unassigned
    // item sounds alone.
    log_.Clear();
    for (const NamedClip& n : kNamed) {
        if (n.itemSound) m->*n.field = nullptr;
    }
    for (const NamedClip& n : kNamed) {
        if (n.itemSound) m->PlaySound(std::string(n.name));
    }
    EXPECT_TRUE(m->uiSource->history().empty());
    EXPECT_TRUE(log_.Records().empty());

    // Without a UI source nothing plays and nothing is said, whatever the name.
    m->uiSource = nullptr;
    m->PlaySound(std::string("Gold"));
    m->PlaySound(std::string("NoSuchSound"));
    EXPECT_TRUE(log_.Records().empty());
}

TEST_F(AudioManagerTest, ClipsRestartTheirSourceAndButtonsClick) {
    AudioManager* m = Build();
    auto jingle = Clip("Jingle", 2.0f);
    auto theme = Clip("Theme", 60.0f);
    m->PlaySound(jingle);
    // Half a second into a two-second clip, so the second call arrives while the first is still
    // sounding and a time of 0 can only come from a restart.
    Run(0.5);
    m->PlaySound(jingle);
    EXPECT_EQ(m->uiSource->clip, jingle);
    EXPECT_EQ(m->uiSource->history().size(), 2u);
    EXPECT_NEAR(m->uiSource->time(), 0.0f, 1e-6f);  // restarted
    m->PlayBackGroundMusic(theme);
    EXPECT_EQ(m->backgroundSource->clip, theme);
    EXPECT_TRUE(m->backgroundSource->isPlaying());

    GameObject* button = GameObject::Create("ShopButton");
    // The button object is given no reference to the manager, yet its click reaches the same
    // button source as the direct call below, making two entries.
    button->AddComponent<ButtonSound>()->OnClick();
    m->PlayButtonSound();
    ASSERT_EQ(m->buttonSource->history().size(), 2u);
    EXPECT_EQ(m->buttonSource->history()[0].clip, "Click");
    EXPECT_EQ(m->GetSoundMixer()->path, "Master/Sound");
}

// A later scene brings its own audio object; the first one stays and keeps playing.
TEST_F(AudioManagerTest, SecondInstanceRemovesItsOwnObject) {
    // Both scenes run the same Build and differ only in the object's name, which is how the checks
    // tell the instances apart.
    engine::SceneManager::RegisterScene("Start", [&] { Build("Audio"); });
    engine::SceneManager::RegisterScene("Game", [&] { Build("Audio2"); });
    engine::SceneManager::LoadScene("Start");
    AudioManager* first = AudioManager::main.get();
    ASSERT_NE(first, nullptr);
    // Sixty seconds outlasts the few frames run here, so the music can still be playing after the
    // second scene loads.
    first->PlayBackGroundMusic(Clip("Theme", 60.0f));
    Frames(2);

    engine::SceneManager::LoadScene("Game");
    Frames(2);
    // The static pointer must still name the first manager, and the object count shows that the
    // second is really gone and not just ignored.
    EXPECT_EQ(AudioManager::main.get(), first);
    EXPECT_EQ(GameObject::Find("Audio2"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u);
    EXPECT_TRUE(first->backgroundSource->isPlaying());
    // The survivor must also have kept its UI source and clips across the scene change.
    first->PlaySound(std::string("Gold"));
    EXPECT_EQ(OneShots(*first->uiSource), std::vector<std::string>{"clip:Gold"});
}

}  // namespace
}  // namespace game
