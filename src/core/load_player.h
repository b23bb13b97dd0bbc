#pragma once

#include <memory>
#include <vector>

#include "core/animal_types.h"
#include "platform/game_object.h"
#include "platform/renderer.h"
#include "platform/world_links.h"

namespace engine {
class Quest;
class FreeLookCamera;
}  // namespace engine

namespace game {

class SpawnManager;
class UISkillList;

// Builds the player's animal when a game scene starts: template, place, scale, camera state, links
// of the scene systems to the new animal, skin and control layout.
class LoadPlayer : public engine::Script {
  public:
    static inline engine::Ref<LoadPlayer> main;

    engine::Ref<engine::SkySystem> skySystem;
    engine::Ref<engine::HudNavigationSystem> hudNavigationSystem;
    engine::Ref<SpawnManager> spawnManager;
    engine::Ref<UISkillList> UISkillSet;  // rebuilt for every new player
    engine::Ref<engine::GameObject> animalCtrl;
    engine::Ref<engine::GameObject> SkillBtn;
    engine::Ref<engine::FreeLookCamera> freeLookCamera;

    void Awake() override;

    // Builds the player; quests carried over from a previous player go into the new one's journal.
    void ReloadPlayer(const std::vector<std::shared_ptr<engine::Quest>>& quests = {});
    void TryApplySavedSkinToRuntimePlayer(engine::GameObject* player, int characterIndex);
    void SetControllerUI(AnimalType animalType);
    void SetSkillBtn(bool hasSkills);
    static std::vector<std::shared_ptr<engine::Material>> AdaptMaterials(
        const std::vector<std::shared_ptr<engine::Material>>& source, int targetSlots);
    static void ConfigureEffectShape(engine::GameObject* effect,
                                     engine::SkinnedMeshRenderer* renderer);

    engine::GameObject* spawnedPlayer() const { return spawned_.get(); }
    // Resource path of the template the current player was built from.
    const std::string& spawnedTemplate() const { return spawnedTemplate_; }

  private:
    engine::Ref<engine::GameObject> spawned_;
    std::string spawnedTemplate_;
};

// Scene changes bound to buttons.
class TransportScene : public engine::Script {
  public:
    void TransportScene1(const std::string& scene);
    void TransportScene2(const std::string& scene);
};

}  // namespace game
