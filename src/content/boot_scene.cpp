/*
 * Fills the resource store with the default value assets, the audio mixer and the sound clips,
 * then builds the boot scene by loading them back by path. RegisterSharedAssets therefore has to
 * run before BuildBootScene. The scene creates one object for each service, wires up the save
 * store and the audio manager, and has the ad and progression services built in between. The boot
 * screen is created last and names the scene to go to next.
 */
#include <memory>
#include <string>

#include "content/item_content.h"
#include "content/item_screens.h"
#include "content/progression_content.h"
#include "content/scenes.h"
#include "core/analytics_manager.h"
#include "core/audio_manager.h"
#include "core/boot_screen.h"
#include "core/save_store.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/value_assets.h"
#include "screens/skin_manager.h"

namespace content {
namespace {

// Used for both the registration and the load, so the two cannot come to disagree.
constexpr const char* kMixerPath = "Audio/MainMixer";

// Adds the same "Audio/" prefix as AddClip, so callers of both write the short form: "UI/Gold"
// stands for "Audio/UI/Gold".
std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Audio/" + name);
}

void AddClip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = length;
    engine::Resources::Add("Audio/" + name, clip);
}

}  // namespace

// The type stored has to match the type asked for later: BuildBootScene loads health and speed as
// IntVar and attack as FloatVar.
void RegisterSharedAssets() {
    auto health = std::make_shared<engine::IntVar>();
    health->Value = 100;
    engine::Resources::Add("Vars/DefaultHealth", health);
    auto attack = std::make_shared<engine::FloatVar>();
    attack->Value = 10.0f;
    engine::Resources::Add("Vars/DefaultAttack", attack);
    auto speed = std::make_shared<engine::IntVar>();
    speed->Value = 1;
    engine::Resources::Add("Vars/DefaultSpeed", speed);

    auto mixer = std::make_shared<engine::AudioMixer>();
    mixer->AddGroup("Master");
    mixer->AddGroup("Master/Music");
    mixer->AddGroup("Master/Sound");
    // The audio manager finds these two parameters by name. The strings must stay equal to the
    // ones BuildBootScene puts into musicMixerParameter and soundMixerParameter.
    mixer->AddExposedParameter("MusicVolume", 0.0f);
    mixer->AddExposedParameter("SoundVolume", 0.0f);
    engine::Resources::Add(kMixerPath, mixer);

    // Interface sounds (headless clips: a name and a length in seconds).
    for (const char* name :
         {"Gold", "QuestTips", "QuestComplete", "PlayerLevelUp", "ButtonClick", "PanelShow",
          "PanelHide", "ItemDrop", "ItemPickUp", "ItemGet", "ItemSell", "ItemUse",
          "ItemStarterReward", "BuyItem", "DailyReward", "CraftItem", "CraftSuccess"}) {
        // Each name in this list is also loaded into an AudioManager field in BuildBootScene. A
        // new interface sound needs an entry in both places.
        AddClip(std::string("UI/") + name, 0.6f);
    }
    AddClip("Music/Menu", 95.0f);
    AddClip("Music/Game", 120.0f);
}

void BuildBootScene() {
    using engine::GameObject;

    GameObject* storeObj = GameObject::Create("SaveStore");
    auto* store = storeObj->AddComponent<game::SaveStore>();
    store->DefaultHealthVar = engine::Resources::Load<engine::IntVar>("Vars/DefaultHealth");
    store->DefaultAttackVar = engine::Resources::Load<engine::FloatVar>("Vars/DefaultAttack");
    store->DefaultSpeedVar = engine::Resources::Load<engine::IntVar>("Vars/DefaultSpeed");
    store->BuildAnimalType = game::AnimalType::Land;
    store->BuildEnemyNames = {"Wolf", "Deer", "Rabbit", "Boar", "Bear", "Fox", "Salmon"};

    GameObject* audioObj = GameObject::Create("AudioManager");
    auto mixer = engine::Resources::Load<engine::AudioMixer>(kMixerPath);
    // Makes a child of the audio object with one source that stays silent until told to play. It
    // reads the mixer for its output group, so the mixer must already be registered and loaded.
    auto source = [&](const char* name, const char* group, bool loop) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(audioObj->transform());
        auto* s = child->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->loop = loop;
        auto groups = mixer->FindMatchingGroups(group);
        // The first match wins. With no match the source keeps its default output, and the mixer's
        // volume parameters would not govern it.
        if (!groups.empty()) s->outputAudioMixerGroup = groups.front();
        return s;
    };
    engine::AudioSource* music = source("Music", "Music", true);
    engine::AudioSource* ui = source("UI", "Sound", false);
    // Button clicks get a source of their own with a fixed clip, apart from the general interface
    // source, yet both feed the "Sound" group and so share one volume.
    engine::AudioSource* button = source("Button", "Sound", false);
    button->clip = Clip("UI/ButtonClick");
    auto* audio = audioObj->AddComponent<game::AudioManager>();
    audio->backgroundSource = music;
    audio->uiSource = ui;
    audio->buttonSource = button;
    audio->audioMixer = mixer;
    audio->musicMixerParameter = "MusicVolume";
    audio->soundMixerParameter = "SoundVolume";
    audio->Gold = Clip("UI/Gold");
    audio->QuestTips = Clip("UI/QuestTips");
    audio->QuestComplete = Clip("UI/QuestComplete");
    audio->PlayerLevelUp = Clip("UI/PlayerLevelUp");
    audio->ButtonClick = Clip("UI/ButtonClick");
    audio->PanelShow = Clip("UI/PanelShow");
    audio->PanelHide = Clip("UI/PanelHide");
    audio->ItemDrop = Clip("UI/ItemDrop");
    audio->ItemPickUp = Clip("UI/ItemPickUp");
    audio->ItemGet = Clip("UI/ItemGet");
    audio->ItemSell = Clip("UI/ItemSell");
    audio->ItemUse = Clip("UI/ItemUse");
    audio->ItemStarterReward = Clip("UI/ItemStarterReward");
    audio->BuyItem = Clip("UI/BuyItem");
    audio->DailyReward = Clip("UI/DailyReward");
    audio->CraftItem = Clip("UI/CraftItem");
    audio->CraftSuccess = Clip("UI/CraftSuccess");

    GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
    BuildAdServices();
    GameObject::Create("SkinManager")->AddComponent<game::SkinManager>();
    BuildProgressionServices();

    // Created after the services, so they already exist when the boot screen comes to life and
    // starts the move to the next scene.
    auto* boot = GameObject::Create("BootScreen")->AddComponent<game::BootScreen>();
    // Every change of scene goes through the loading scene; its first target is the start menu.
    boot->sceneToLoad = "LoadScreen";
}

}  // namespace content
