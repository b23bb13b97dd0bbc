/*
 * Builds the player's animal and wires the scene to it, and holds the two scene changes that
 * buttons use. Awake publishes the loader and builds at once; Player::ReloadPlayer comes back
 * through the same path with the old quests. ReloadPlayer picks a template from the saved
 * character index, places and scales the copy, then hands its transform to the camera, sky, HUD
 * and spawner. Skin, controls and family follow last, because they need the finished animal. Most
 * scene links are optional and are skipped when absent.
 */
#include "core/load_player.h"

#include <cmath>

#include "core/player.h"
#include "core/save_store.h"
#include "core/ui/ui_skill_list.h"
#include "creatures/spawn_manager.h"
#include "packs/courtship.h"
#include "packs/player_family_system.h"
#include "platform/animal/animal_controller.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/value_assets.h"
#include "screens/character_select.h"

namespace game {

void LoadPlayer::Awake() {
    // Set before the build, so that code reached from ReloadPlayer can already find the loader.
    main = this;
    ReloadPlayer();
}

void LoadPlayer::ReloadPlayer(const std::vector<std::shared_ptr<engine::Quest>>& quests) {
    using engine::Resources;
    // Two saved numbers drive everything below: i picks the character and m the map. With i = 2
    // and m = 1 the paths are GameScene/Animal2, DefaultPos/DefaultPosScene1,
    // DefaultPos/DefaultScalePlayer2Scene1 and Camera/CSState1, so an asset must follow this
    // naming to be found.
    const int i = engine::Prefs::GetInt("CurrentPlayer", 0);
    const int m = SaveStore::SelectedSceneID;
    spawnedTemplate_ = "GameScene/Animal" + std::to_string(i);
    engine::GameObject* tmpl = Resources::Load<engine::GameObject>(spawnedTemplate_);
    if (!tmpl) {
        // The stored path has to follow the fallback, since spawnedTemplate() reports what the
        // player was really built from.
        spawnedTemplate_ = "GameScene/Animal0";
        engine::Debug::LogWarning("[LoadPlayer] No character template for index " +
                                  std::to_string(i) + "; falling back to character 0");
        tmpl = Resources::Load<engine::GameObject>("GameScene/Animal0");
        if (!tmpl) {
            engine::Debug::LogError(
                "[LoadPlayer] No character template GameScene/Animal0: no player");
            // Without an animal none of the later steps can run. The path is cleared so that
            // spawnedTemplate() does not name a template that failed to load.
            spawnedTemplate_.clear();
            return;
        }
    }
    engine::GameObject* animal = engine::Instantiate(tmpl);
    spawned_ = animal;

    // Position: the saved one, else the map's default; a saved spot at the origin counts as unset.
    auto def =
        Resources::Load<engine::Vector3Var>("DefaultPos/DefaultPosScene" + std::to_string(m));
    const std::string key = "SceneSavePostion" + std::to_string(m);
    engine::Vector3 pos;
    if (engine::Prefs::HasKey(key)) pos = SaveStore::LoadVector3FromString(key);
    // A damaged save could yield NaN or infinity, and neither compares equal to zero, so
    // finiteness is tested separately.
    bool finite = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z);
    if (!finite || pos == engine::Vector3::zero) pos = def ? def->Value : engine::Vector3::zero;
    // Catches spots that are almost, but not exactly, the origin: a saved (0, 0.05, 0) has length
    // 0.05 and gives way to the map's default. Without a default asset the position stays as it
    // is.
    if (pos.magnitude() <= 0.1f && def) pos = def->Value;
    if (auto* ctrl = animal->GetComponent<engine::AnimalController>()) {
        ctrl->Teleport(pos);
    } else {
        animal->transform()->SetPosition(pos);
    }

    auto scale = Resources::Load<engine::FloatVar>("DefaultPos/DefaultScalePlayer" +
                                                   std::to_string(i) + "Scene" + std::to_string(m));
    if (scale) {
        animal->transform()->SetLocalScale(
            engine::Vector3(scale->Value, scale->Value, scale->Value));
    } else {
        engine::Debug::LogWarning("[LoadPlayer] No scale for character " + std::to_string(i) +
                                  " in map " + std::to_string(m) +
                                  "; the template's scale is kept");
    }

    if (Resources::HasAny("Camera")) {
        auto state = Resources::Load<engine::CameraState>("Camera/CSState" + std::to_string(m));
        engine::FreeLookCamera* cam = freeLookCamera.get();
        if (!cam) cam = engine::FindObjectOfType<engine::FreeLookCamera>();
        if (cam) {
            // The target is set before the state is applied, and also when the map has no camera
            // state, so the camera follows the new animal either way.
            cam->target = animal->transform();
            if (state) cam->SetState(state);  // a missing state leaves the camera as it is
        }
    }

    Player* player = animal->GetComponent<Player>();
    // Has to come after the placement above, because it records the animal's current position as
    // home.
    if (player) player->SetHomePostion();

    if (auto* sky = skySystem.get()) sky->player = animal->transform();
    if (auto* hud = hudNavigationSystem.get()) hud->PlayerController = animal->transform();
    game::SpawnManager* spawner = spawnManager.get();
    // The spawner linked in the scene wins; the global instance is only a substitute for an empty
    // link.
    if (!spawner) spawner = SpawnManager::Instance.get();
    if (spawner) spawner->PlayerTrans = animal->transform();
    if (UISkillList* skillPanel = UISkillSet.get()) skillPanel->ResetPlayerSkill();
    if (!quests.empty()) {
        if (auto* journal = animal->GetComponentInChildren<engine::QuestJournal>(true)) {
            for (const auto& q : quests)
                journal->AddQuest(q);
        }
    }

    TryApplySavedSkinToRuntimePlayer(animal, i);
    if (player) {
        SetControllerUI(player->animalType);
        SetSkillBtn(player->HasSkills);
    }
    if (PlayerFamilySystem* family = PlayerFamilySystem::Instance.get())
        family->RestoreFamilyOnLoad();
    if (CourtshipManager* courtship = CourtshipManager::Instance.get())
        courtship->ScheduleAutoSpawnMate();
}

// Replaces the body materials and, for a skin with a special effect, hangs that effect under the
// player. A missing skin manager, character entry or current skin leaves the template's look
// untouched.
void LoadPlayer::TryApplySavedSkinToRuntimePlayer(engine::GameObject* player, int characterIndex) {
    SkinManager* skins = SkinManager::Instance.get();
    const CharacterSkinData* data = skins ? skins->GetCharacterSkinData(characterIndex) : nullptr;
    const SkinInfo* skin = data ? data->GetCurrentSkin() : nullptr;
    if (!player || !skin) return;
    Player* p = player->GetComponent<Player>();
    engine::SkinnedMeshRenderer* body = p ? p->playerSkin.get() : nullptr;
    if (body) ApplySkinMaterials(*body, *skin);
    if (!skin->hasSpecialEffect) return;
    // SkinAttachment remembers the running effect on the player itself, so applying a skin again
    // replaces the effect instead of stacking a second one.
    auto* attachment = player->GetComponent<SkinAttachment>();
    if (!attachment) attachment = player->AddComponent<SkinAttachment>();
    if (engine::GameObject* old = attachment->currentEffect.get()) engine::Destroy(old);
    // Cleared before the template check, so that an early return does not leave a link to the
    // destroyed effect.
    attachment->currentEffect = nullptr;
    engine::GameObject* effectTemplate = skin->specialEffect.get();
    if (!effectTemplate) return;
    engine::GameObject* effect = engine::Instantiate(effectTemplate, player->transform());
    attachment->currentEffect = effect;
    ConfigureEffectShape(effect, body);
}

// Shows one control layout and hides its siblings. The enum's numeric value is used as the child
// index, so the order of the children under the holder must match the order of AnimalType;
// reordering either one shows the wrong controls.
void LoadPlayer::SetControllerUI(AnimalType animalType) {
    engine::GameObject* holder = animalCtrl.get();
    if (!holder) holder = engine::GameObject::Find("AnimalController");
    if (!holder) return;
    engine::Transform* t = holder->transform();
    for (engine::Transform* c : t->children())
        c->gameObject()->SetActive(false);
    if (engine::Transform* c = t->GetChild(static_cast<int>(animalType))) {
        c->gameObject()->SetActive(true);
    }
}

void LoadPlayer::SetSkillBtn(bool hasSkills) {
    if (auto* b = SkillBtn.get()) b->SetActive(hasSkills);
}

// Fits a material list to a mesh's slot count by repeating it from the start: A, B for five slots
// gives A, B, A, B, A, while A, B, C for two slots gives A, B. An empty source gives that many
// null entries, which also keeps the modulo below from dividing by zero. A slot count of zero or
// less returns the source unchanged.
std::vector<std::shared_ptr<engine::Material>> LoadPlayer::AdaptMaterials(
    const std::vector<std::shared_ptr<engine::Material>>& source, int targetSlots) {
    if (targetSlots <= 0) return source;
    const auto slots = static_cast<std::size_t>(targetSlots);
    if (source.empty()) return std::vector<std::shared_ptr<engine::Material>>(slots);
    if (source.size() == slots) return source;
    std::vector<std::shared_ptr<engine::Material>> out(slots);
    for (std::size_t k = 0; k < slots; ++k)
        out[k] = source[k % source.size()];
    return out;
}

// Points the effect's particle systems at the player's body, so that they emit from its skin. Only
// enabled shapes already set to the skinned-mesh type are touched; other shapes keep their setup.
// A renderer without a mesh gets a warning and the effect stays as built.
void LoadPlayer::ConfigureEffectShape(engine::GameObject* effect,
                                      engine::SkinnedMeshRenderer* renderer) {
    if (!effect || !renderer) return;
    if (!renderer->sharedMesh) {
        engine::Transform* parent = renderer->transform()->parent();
        std::string who = parent ? parent->gameObject()->name() : renderer->gameObject()->name();
        engine::Debug::LogWarning("[LoadPlayer] 角色 " + who +
                                  " 没有找到蒙皮渲染器或网格，跳过特效形状设置");
        return;
    }
    for (engine::ParticleSystem* ps :
         effect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (ps->shape.enabled &&
            ps->shape.shapeType == engine::ParticleSystem::ShapeType::SkinnedMeshRenderer) {
            ps->shape.skinnedMeshRenderer = renderer;
        }
    }
}

void TransportScene::TransportScene1(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
}

void TransportScene::TransportScene2(const std::string& scene) {
    // The target must be stored before the scene changes, because the loading scene reads it from
    // SaveStore to know what to load.
    SaveStore::_sceneToLoad = scene;
    engine::SceneManager::LoadScene("LoadScreen");
}

}  // namespace game
