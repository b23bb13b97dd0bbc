/*
 * Shows the visual feedback for a used item: a particle effect on the player, or an animation on
 * the coin or experience display. PlayItemEffect dispatches on the effect type, and the handlers
 * prefer an assigned prefab and fall back to simpler effects. The coin count and the experience
 * bar flash run as routines that advance once per frame. UI objects are looked up on demand and
 * cached in fields, so the lookups run again only when a cached object is gone or, for the canvas
 * and coin parent, inactive. The flash state is kept in fields so that a new flash can replace a
 * running one.
 */
#include "items/item_effect_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/player.h"
#include "core/save_store.h"
#include "core/ui/coins_bar_ui.h"
#include "creatures/auto_destroy.h"
#include "creatures/spawn_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "screens/start_scene_ui.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr float kTemplateLife = 3.0f;
// The simple burst emits at time 0 and its particles live 1 second, so the object is removed after
// the last of them has faded.
constexpr float kSimpleBurstLife = 2.0f;
const Color kExpHighlight(1.0f, 0.8f, 0.0f, 1.0f);
const Color kDrinkColor(0.2f, 0.6f, 1.0f, 1.0f);

// Takes the lifetime from the effect's particle system, so a longer effect is not cut off; one
// without particles gets the fixed life.
float TemplateLife(const GameObject* fx) {
    const engine::ParticleSystem* ps = fx->GetComponentInChildren<engine::ParticleSystem>(true);
    return ps ? ps->TotalLifetime() : kTemplateLife;
}

bool NameHasExpOrLevel(const std::string& name) {
    std::string lower = name;
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which plain char can hold in non-ASCII names.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("exp") != std::string::npos || lower.find("level") != std::string::npos;
}

}  // namespace

void ItemEffectManager::Awake() {
    if (ItemEffectManager* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void ItemEffectManager::OnDestroy() {
    // Only the registered instance clears the pointer. A duplicate destroyed by Awake also passes
    // through here and must leave the live one in place.
    if (Instance.get() == this) Instance = nullptr;
}

// Fast at first, then slowing: t = 0.5 already gives 1 - 0.125 = 0.875.
float ItemEffectManager::EaseOutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

Color ItemEffectManager::GetSurvivalEffectColor(int itemId) {
    // Keyed by item id; a food item without its own case gets the default colour.
    switch (itemId) {
        case 1034:
            return Color(0.2f, 0.8f, 0.3f, 1.0f);
        case 1035:
            return Color(1.0f, 0.5f, 0.6f, 1.0f);
        case 1036:
            return Color(0.2f, 0.9f, 0.9f, 1.0f);
        case 1037:
            return Color(1.0f, 0.85f, 0.2f, 1.0f);
        case 1051:
            return Color(0.4f, 0.9f, 0.6f, 1.0f);
        default:
            return Color(1.0f, 0.6f, 0.2f, 1.0f);
    }
}

void ItemEffectManager::PlayItemEffect(const std::shared_ptr<const GameItem>& item) {
    if (!item) return;
    switch (item->effectType) {
        case ItemEffectType::AddCoins:
            PlayCoinBurstEffect(item);
            break;
        case ItemEffectType::AddExp:
            PlayExpGainEffect(item);
            break;
        case ItemEffectType::AddHealth:
            PlayHealthRestoreEffect(item);
            break;
        case ItemEffectType::AddHunger:
        case ItemEffectType::AddHungerAndThirst:
            PlaySurvivalRestoreEffect(item, GetSurvivalEffectColor(item->id));
            break;
        case ItemEffectType::AddThirst:
            PlaySurvivalRestoreEffect(item, kDrinkColor);
            break;
        default:
            break;  // boosts, cards and collectibles show nothing here
    }
}

// Returns null without a player, a prefab or an instance, which tells the callers to use their
// fallback.
GameObject* ItemEffectManager::PlaceOnAnimal(GameObject* prefab) {
    const Player* p = Player::Instance.get();
    if (!p || !prefab) return nullptr;
    GameObject* fx = engine::Instantiate(prefab, p->transform()->position() + characterEffectOffset,
                                         engine::Quaternion::identity);
    if (!fx) return nullptr;
    fx->transform()->SetParent(p->transform());
    // Set after parenting, so the offset is measured in the player's own space and the effect
    // follows the player as its child.
    fx->transform()->SetLocalPosition(characterEffectOffset);
    return fx;
}

// Tries three sources in order: the assigned prefab, the spawner's named effect, and a burst built
// in code.
void ItemEffectManager::PlayHealthRestoreEffect(const std::shared_ptr<const GameItem>& /*item*/) {
    const Player* p = Player::Instance.get();
    if (!p) return;
    if (GameObject* fx = PlaceOnAnimal(healthRestoreEffectPrefab.get())) {
        engine::Destroy(fx, TemplateLife(fx));
    } else if (SpawnManager* spawner = SpawnManager::Instance.get()) {
        spawner->SpawnEffect("Effect/HealthRestoreEffect",
                             p->transform()->position() + characterEffectOffset);
    } else {
        CreateSimpleHealthEffect();
    }
}

void ItemEffectManager::PlaySurvivalRestoreEffect(const std::shared_ptr<const GameItem>& /*item*/,
                                                  const Color& color) {
    if (!Player::Instance) return;
    // Borrows the health prefab and tints its particles, so one prefab serves food and drink.
    // There is no spawner step here; without the prefab the coloured burst is built directly.
    if (GameObject* fx = PlaceOnAnimal(healthRestoreEffectPrefab.get())) {
        if (auto* ps = fx->GetComponentInChildren<engine::ParticleSystem>(true)) {
            ps->startColor = color;
            engine::Destroy(fx, ps->TotalLifetime());
        } else {
            engine::Destroy(fx, kTemplateLife);
        }
    } else {
        CreateSimpleSurvivalEffect(color);
    }
}

void ItemEffectManager::PlayExpGainEffect(const std::shared_ptr<const GameItem>& item) {
    PlayExpGainCharacterEffect(item);
    // A running flash is stopped first, or two routines would write the same bar's colour and
    // scale. Stopping leaves flashing_ set, which ExpBarEffectRoutine relies on to keep the right
    // base colour.
    if (expBarEffectRoutine) StopRoutine(expBarEffectRoutine);
    expBarEffectRoutine = StartRoutine(ExpBarEffectRoutine());
}

void ItemEffectManager::PlayExpGainCharacterEffect(
    const std::shared_ptr<const GameItem>& /*item*/) {
    const Player* p = Player::Instance.get();
    if (!p) return;
    if (GameObject* fx = PlaceOnAnimal(expGainCharacterEffectPrefab.get())) {
        engine::Destroy(fx, kTemplateLife);
    } else if (SpawnManager* spawner = SpawnManager::Instance.get()) {
        spawner->SpawnEffect("Effect/ExpGainEffect",
                             p->transform()->position() + characterEffectOffset);
    } else {
        CreateSimpleExpGainEffect();
    }
}

GameObject* ItemEffectManager::CreateSimpleEffect(const char* name, const Color& color,
                                                  int particles) {
    const Player* p = Player::Instance.get();
    if (!p) return nullptr;
    GameObject* fx = GameObject::Create(name);
    // The position is set locally on the next line, so there is no world position worth keeping
    // here.
    fx->transform()->SetParent(p->transform(), false);
    fx->transform()->SetLocalPosition(characterEffectOffset);
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->duration = 1.0f;
    ps->loop = false;
    ps->startColor = color;
    ps->startSize = 0.3f;
    ps->startLifetime = 1.0f;
    ps->startSpeed = 2.0f;
    // The limit equals the burst size, so the whole burst fits.
    ps->maxParticles = particles;
    ps->emission.rateOverTime = 0.0f;  // only the burst
    ps->emission.SetBursts({engine::ParticleSystem::Burst(0.0f, particles)});
    ps->shape.enabled = true;
    ps->shape.shapeType = engine::ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 0.5f;
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::Local;
    // An upward drift between 2 and 4 on top of the spherical spread makes the burst rise.
    ps->velocityOverLifetime.y = engine::MinMaxCurve(2.0f, 4.0f);
    fx->AddComponent<engine::ParticleSystemRenderer>();
    ps->Play();
    engine::Destroy(fx, kSimpleBurstLife);
    return fx;
}

GameObject* ItemEffectManager::CreateSimpleHealthEffect() {
    return CreateSimpleEffect("HealthRestoreEffect", Color(0, 1, 0, 1), 50);
}

GameObject* ItemEffectManager::CreateSimpleSurvivalEffect(const Color& color) {
    return CreateSimpleEffect("SurvivalRestoreEffect", color, 40);
}

GameObject* ItemEffectManager::CreateSimpleExpGainEffect() {
    return CreateSimpleEffect("ExpGainEffect", Color(1.0f, 0.8f, 0.0f, 1.0f), 50);
}

void ItemEffectManager::PlayCoinBurstEffect(const std::shared_ptr<const GameItem>& item) {
    EnsureUIReferences();
    GameObject* prefab = coinBurstEffectPrefab.get();
    GameObject* parent = coinUIParent.get();
    if (prefab && parent) {
        GameObject* fx = engine::Instantiate(prefab, parent->transform());
        if (!fx) return;
        fx->transform()->SetLocalPosition(Vector3::zero);
        // A prefab with AutoDestroy ends its own life; a timed destroy is added only for one
        // without it.
        if (!fx->GetComponent<AutoDestroy>()) engine::Destroy(fx, coinEffectDuration);
        return;
    }
    CreateCoinBurstEffect(item);
}

// Creates no new object: it bounces the coin frame and counts the label up. Frame or label may be
// missing, and the routine then animates whichever was found.
void ItemEffectManager::CreateCoinBurstEffect(const std::shared_ptr<const GameItem>& item) {
    if (!coinUIParent || !uiCanvas || !item) return;
    GameObject* frame = GameObject::Find("Coin Frame");
    engine::Text* label = nullptr;
    if (CoinsBarUI* bar = engine::FindObjectOfType<CoinsBarUI>()) label = bar->GoldText.get();
    if (!label) {
        if (GameObject* textObj = GameObject::Find("Text"))
            label = textObj->GetComponent<engine::Text>();
    }
    // The balance must be credited before the effect is played. With a gain of 50 and a stored
    // balance of 150, the label counts from 100 to 150.
    const int gain = engine::Mathf::RoundToInt(item->effectValue);
    const int target = SaveStore::GetGameCoins();  // the gain is in it already
    StartRoutine(CoinIconScaleAndNumberAnimation(frame, label, target - gain, target));
}

// Frame and label are held as Ref and fetched again in each step, because either object can
// disappear while the routine is suspended.
engine::Routine ItemEffectManager::CoinIconScaleAndNumberAnimation(
    engine::Ref<GameObject> coinFrame, engine::Ref<engine::Text> label, int startValue,
    int targetValue) {
    const float dur = coinEffectDuration;
    const Vector3 baseScale =
        coinFrame ? coinFrame->transform()->localScale() : Vector3(1.0f, 1.0f, 1.0f);
    const int difference = targetValue - startValue;
    float elapsed = 0.0f;
    // A duration of zero or less skips the loop, which also avoids the division by dur; the lines
    // after it then set the final state at once.
    while (elapsed < dur) {
        elapsed += engine::Time::deltaTime();
        // The last step may pass the end; the count never overshoots the balance.
        const float t = engine::Mathf::Clamp01(elapsed / dur);
        if (GameObject* f = coinFrame.get()) {
            float s;
            // The scale factor rises from 1 to 1.5, falls to 0.9 and settles at 1, and
            // neighbouring phases meet at the same value. For example, t = 0.15 gives 1.25, t =
            // 0.45 gives 1.2 and t = 0.8 gives 0.95.
            if (t < 0.3f) {
                s = 1.0f + 0.5f * engine::Mathf::Clamp01(t / 0.3f);
            } else if (t < 0.6f) {
                s = 1.5f - 0.6f * engine::Mathf::Clamp01((t - 0.3f) / 0.3f);
            } else {
                s = 0.9f + 0.1f * engine::Mathf::Clamp01((t - 0.6f) / 0.4f);
            }
            f->transform()->SetLocalScale(baseScale * s);
        }
        if (engine::Text* text = label.get()) {
            // Counting from 100 to 150, t = 0.5 shows 100 + 50 * 0.875 = 143.75, rounded to 144.
            const int shown = engine::Mathf::RoundToInt(
                static_cast<float>(startValue) + static_cast<float>(difference) * EaseOutCubic(t));
            text->text = std::to_string(shown);
        }
        co_await engine::NextFrame{};
    }
    // Writes the exact integer at the end, since a float cannot hold large balances precisely.
    if (engine::Text* text = label.get()) text->text = std::to_string(targetValue);
    if (GameObject* f = coinFrame.get()) f->transform()->SetLocalScale(baseScale);
}

engine::Routine ItemEffectManager::ExpBarEffectRoutine() {
    EnsureUIReferences();
    if (!expBarSlider && !expBarProgressBar) FindExpBarComponent();
    if (!expBarSlider && !expBarProgressBar) {
        engine::Debug::LogWarning("ItemEffectManager: 未找到经验条组件（Slider或UIProgressBar）");
        // Clearing the handle tells PlayExpGainEffect that there is no routine left to stop.
        expBarEffectRoutine = {};
        co_return;
    }
    // The slider goes first when both are set, and the fill lookup below follows the same order,
    // so scale and tint apply to the same bar.
    engine::Ref<GameObject> bar =
        expBarSlider ? expBarSlider->gameObject() : expBarProgressBar->gameObject();
    if (!expBarFillImage) {
        if (engine::Slider* slider = expBarSlider.get()) {
            if (engine::RectTransform* fill = slider->fillRect.get())
                expBarFillImage = fill->gameObject()->GetComponent<engine::Image>();
        } else if (engine::ProgressBar* pb = expBarProgressBar.get()) {
            // Without a target image, an Image found among the bar's children stands in for the
            // fill.
            expBarFillImage = pb->targetImage ? pb->targetImage.get()
                                              : pb->GetComponentInChildren<engine::Image>();
        }
    }
    engine::Ref<engine::Image> fill = expBarFillImage;
    if (!fill) {
        engine::Debug::LogWarning("ItemEffectManager: 未找到经验条填充图像");
        expBarEffectRoutine = {};
        co_return;
    }
    // A flash cut short by a new one left the fill tinted: the bar's own colour stays the base.
    if (!flashing_ || flashImage_.get() != fill.get()) flashBase_ = fill->color;
    flashing_ = true;
    flashImage_ = fill;
    const Color base = flashBase_;
    const float dur = expEffectDuration;
    float elapsed = 0.0f;
    while (elapsed < dur) {
        elapsed += engine::Time::deltaTime();
        const float t = elapsed / dur;
        // A triangle wave with two peaks: t = 0, 0.5 and 1 give 0, while t = 0.25 and 0.75 give 1,
        // the full highlight. The clamp matters on the last step, where t may pass 1.
        const float k = engine::Mathf::Clamp01(1.0f - std::fabs(std::fmod(4.0f * t, 2.0f) - 1.0f));
        if (engine::Image* img = fill.get()) img->color = base + (kExpHighlight - base) * k;
        if (GameObject* b = bar.get()) {
            // Two full swings of 5 percent: 1.05 at t = 0.125, 0.95 at t = 0.375, and back to 1 at
            // the end.
            const float s = 1.0f + 0.05f * std::sin(4.0f * engine::Mathf::PI * t);
            b->transform()->SetLocalScale(Vector3(s, s, s));
        }
        co_await engine::NextFrame{};
    }
    // The last step can land anywhere on the wave, so colour and scale are set back explicitly.
    // The resting scale is taken to be 1.
    if (engine::Image* img = fill.get()) img->color = base;
    if (GameObject* b = bar.get()) b->transform()->SetLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    // The fill has its own colour again, so the next flash may read its base from the image.
    flashing_ = false;
    expBarEffectRoutine = {};
}

void ItemEffectManager::EnsureUIReferences() {
    // The canvas is settled first, because the coin parent falls back to the canvas object.
    if (!uiCanvas || !uiCanvas->gameObject()->activeInHierarchy())
        uiCanvas = engine::FindObjectOfType<engine::Canvas>();
    if ((!coinUIParent || !coinUIParent->activeInHierarchy()) && uiCanvas)
        coinUIParent = uiCanvas->gameObject();
}

void ItemEffectManager::FindExpBarComponent() {
    if (!uiCanvas) EnsureUIReferences();
    // A bar that is already cached is kept and no search is made.
    if (expBarSlider || expBarProgressBar) return;

    // The search goes from specific to general: an exact name, a fixed path under the canvas, a
    // second name, then a scan by name, and last the bar of the player card. A named object with
    // neither component does not end it.
    GameObject* named = GameObject::Find("Experience Bar");
    if (!named) {
        if (GameObject* canvas = GameObject::Find("Canvas")) {
            if (engine::Transform* t = canvas->transform()->Find(
                    "MainPanel/Top Bar/Unit Frame (Player)/Experience Bar"))
                named = t->gameObject();
        }
    }
    if (!named) named = GameObject::Find("LevelExpBar");
    if (named) {
        if (auto* pb = named->GetComponent<engine::ProgressBar>()) {
            expBarProgressBar = pb;
            return;
        }
        if (auto* slider = named->GetComponent<engine::Slider>()) {
            expBarSlider = slider;
            return;
        }
    }

    if (engine::Canvas* canvas = uiCanvas.get()) {
        // Progress bars are scanned before sliders, and the first name containing "exp" or "level"
        // in any letter case is taken, "LevelExpBar" for example.
        for (engine::ProgressBar* pb : canvas->GetComponentsInChildren<engine::ProgressBar>()) {
            if (NameHasExpOrLevel(pb->gameObject()->name())) {
                expBarProgressBar = pb;
                return;
            }
        }
        for (engine::Slider* slider : canvas->GetComponentsInChildren<engine::Slider>()) {
            if (NameHasExpOrLevel(slider->gameObject()->name())) {
                expBarSlider = slider;
                return;
            }
        }
    }
    if (auto* card = engine::FindObjectOfType<PlayerInfoUI>()) {
        if (engine::ProgressBar* pb = card->experienceBar.get()) expBarProgressBar = pb;
    }
}

void ItemEffectManager::ClearAllEffects() {
    // The routine is stopped before the bar is reset, or its next step would overwrite the scale
    // set below.
    if (expBarEffectRoutine) {
        StopRoutine(expBarEffectRoutine);
        expBarEffectRoutine = {};
    }
    flashing_ = false;
    GameObject* bar = expBarSlider
                          ? expBarSlider->gameObject()
                          : (expBarProgressBar ? expBarProgressBar->gameObject() : nullptr);
    if (bar) bar->transform()->SetLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    if (engine::Image* img = expBarFillImage.get()) img->color = Color::white;
}

}  // namespace game
