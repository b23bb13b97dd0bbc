#pragma once

#include <memory>

#include "items/game_item.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {
class Canvas;
class Image;
class ProgressBar;
class Slider;
class Text;
}  // namespace engine

namespace game {

// Shows what using an item did: a particle burst on the animal for healing, food and drink, a
// burst and an experience-bar flash for experience, a count-up of the coin display for coin
// bags. The effect itself was applied by the item already. Without templates it falls back to
// the spawner's effect resources, then to bursts it builds itself.
class ItemEffectManager : public engine::Script {
  public:
    static inline engine::Ref<ItemEffectManager> Instance;

    engine::Ref<engine::GameObject> healthRestoreEffectPrefab;     // template
    engine::Ref<engine::GameObject> expGainCharacterEffectPrefab;  // template
    engine::Ref<engine::GameObject> coinBurstEffectPrefab;         // template
    engine::Ref<engine::GameObject> expGainEffectPrefab;           // template (unused)
    engine::Vector3 characterEffectOffset = engine::Vector3(0, 1.5f, 0);
    int coinEffectCount = 10;  // unused
    float coinEffectDuration = 2.0f;
    float expEffectDuration = 1.5f;
    engine::Ref<engine::Slider> expBarSlider;
    engine::Ref<engine::ProgressBar> expBarProgressBar;
    engine::Ref<engine::Image> expBarFillImage;
    engine::Ref<engine::GameObject> coinUIParent;
    engine::Ref<engine::Canvas> uiCanvas;
    engine::RoutineHandle expBarEffectRoutine;

    void Awake() override;
    void OnDestroy() override;

    void PlayItemEffect(const std::shared_ptr<const GameItem>& item);
    void PlayHealthRestoreEffect(const std::shared_ptr<const GameItem>& item);
    void PlaySurvivalRestoreEffect(const std::shared_ptr<const GameItem>& item,
                                   const engine::Color& color);
    void PlayExpGainEffect(const std::shared_ptr<const GameItem>& item);
    void PlayExpGainCharacterEffect(const std::shared_ptr<const GameItem>& item);
    void PlayCoinBurstEffect(const std::shared_ptr<const GameItem>& item);

    engine::GameObject* CreateSimpleHealthEffect();
    engine::GameObject* CreateSimpleSurvivalEffect(const engine::Color& color);
    engine::GameObject* CreateSimpleExpGainEffect();

    void CreateCoinBurstEffect(const std::shared_ptr<const GameItem>& item);
    engine::Routine CoinIconScaleAndNumberAnimation(engine::Ref<engine::GameObject> coinFrame,
                                                    engine::Ref<engine::Text> label, int startValue,
                                                    int targetValue);
    engine::Routine ExpBarEffectRoutine();

    void EnsureUIReferences();
    void FindExpBarComponent();
    void ClearAllEffects();

    static float EaseOutCubic(float t);
    // The tint of the food and drink burst for an item.
    static engine::Color GetSurvivalEffectColor(int itemId);

  private:
    // The animal effect placement: a copy of the template at the animal, as its child.
    engine::GameObject* PlaceOnAnimal(engine::GameObject* prefab);
    engine::GameObject* CreateSimpleEffect(const char* name, const engine::Color& color,
                                           int particles);
    // The flash's base colour, kept across restarts so the bar is never left tinted.
    bool flashing_ = false;
    engine::Color flashBase_ = engine::Color::white;
    engine::Ref<engine::Image> flashImage_;
};

}  // namespace game
