// What using an item shows: bursts on the animal with their fallbacks, the coin count-up and
// the experience-bar flash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/save_store.h"
#include "core/ui/coins_bar_ui.h"
#include "creatures/feedback_fixture.h"
#include "items/item_effect_manager.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/particle_system.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/ui_helpers.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;

// Fixture with both managers, the engine scene of CreatureTest and one live player. Effects under
// test are started through fx_ and then looked for in the scene, on the animal or in a UI text.
// The spawner_ and log_ used below are inherited.
class ItemEffectTest : public testing_support::CreatureTest {
  protected:
    // The base scene has to stand before anything is created in it, and Item() needs
    // ItemManager::Instance. If the player fails to spawn, the fatal assertion here keeps the test
    // body from running on a null player_. The single frame lets the new objects start before the
    // first effect.
    void SetUp() override {
        CreatureTest::SetUp();
        GameObject::Create("ItemManager")->AddComponent<ItemManager>();
        fx_ = GameObject::Create("ItemEffectManager")->AddComponent<ItemEffectManager>();
        player_ = SpawnPlayer();
        ASSERT_NE(player_, nullptr);
        Frames(1);
    }
    // Returns a copy made from the template, so a test may change its effectValue without altering
    // the database.
    std::shared_ptr<GameItem> Item(int id) { return ItemManager::Instance->CreateItemInstance(id); }
    // The player's child of that name (the animal effects move with it).
    GameObject* OnAnimal(const std::string& name) {
        // Searches direct children only. A burst already marked for destruction does not count, so
        // an expired one is not taken for a live one.
        for (engine::Transform* c : player_->transform()->children())
            if (c->gameObject()->name() == name && !c->gameObject()->isMarkedForDestroy())
                return c->gameObject();
        return nullptr;
    }
    // Takes the spawner away at once, without waiting for a frame, so that the next effect has to
    // use its last fallback, the burst built in code.
    void NoSpawner() { engine::DestroyImmediate(spawner_->gameObject()); }

    ItemEffectManager* fx_ = nullptr;
    Player* player_ = nullptr;
};

TEST_F(ItemEffectTest, ASecondManagerRemovesItself) {
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // duplicate takes its whole GameObject with it and leaves Instance on the first manager.
    engine::Ref<GameObject> second = GameObject::Create("Second");
    second->AddComponent<ItemEffectManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(ItemEffectManager::Instance.get(), fx_);
}

TEST_F(ItemEffectTest, HealingFallsBackFromTemplateToSpawnerToABuiltInBurst) {
    // With a template: on the animal, for the particle system's length.
    GameObject* tpl = GameObject::Create("HealFx");
    // The clone must live for duration plus the longest possible lifetime, 1 + 1.5 = 2.5 s. The
    // checks below sit on both sides of that: still there at 2.4 s, gone at 2.6 s. Using the
    // shortest lifetime, 0.5, would cut it off at 1.5 s.
    auto* ps = tpl->AddComponent<engine::ParticleSystem>();
    ps->duration = 1.0f;
    ps->startLifetime = engine::MinMaxCurve(0.5f, 1.5f);
    tpl->SetActive(false);
    fx_->healthRestoreEffectPrefab = tpl;
    fx_->PlayHealthRestoreEffect(Item(1021));
    engine::Ref<GameObject> placed = OnAnimal("HealFx (Clone)");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->transform()->localPosition(), fx_->characterEffectOffset);
    Run(2.4);
    EXPECT_TRUE(placed);
    Run(0.2);
    EXPECT_FALSE(placed) << "duration 1 + longest lifetime 1.5";

    // Without one, the spawner's resource at the animal (not attached).
    fx_->healthRestoreEffectPrefab = nullptr;
    fx_->PlayHealthRestoreEffect(Item(1021));
    EXPECT_NE(GameObject::Find("HealthRestoreEffect (Clone)"), nullptr);
    EXPECT_EQ(OnAnimal("HealthRestoreEffect (Clone)"), nullptr);

    // Without a spawner, a green burst of 50 built on the animal for 2 s.
    NoSpawner();
    fx_->PlayHealthRestoreEffect(Item(1021));
    // The name has no " (Clone)" ending, which tells this burst from the spawner's copy of the
    // same name.
    engine::Ref<GameObject> burst = OnAnimal("HealthRestoreEffect");
    ASSERT_TRUE(burst);
    auto* made = burst->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(made->startColor, Color(0, 1, 0, 1));
    EXPECT_EQ(made->particleCount(), 50);
    // With no emission over time, the 50 particles counted above must come from one burst and not
    // from a steady stream.
    EXPECT_EQ(made->emission.rateOverTime.constant(), 0.0f);
    // The particles rise, with a vertical speed that ranges from 2 to 4.
    EXPECT_EQ(made->velocityOverLifetime.y.constantMin, 2.0f);
    EXPECT_EQ(made->velocityOverLifetime.y.constantMax, 4.0f);
    EXPECT_EQ(made->shape.radius, 0.5f);
    Run(2.1);
    EXPECT_FALSE(burst);
}

TEST_F(ItemEffectTest, FoodAndDrinkBurstsAreTintedByItem) {
    struct Case {
        int id;
        Color color;
    };
    // The three items share the object name and the count of 40, so the start colour is what tells
    // them apart.
    for (const Case& c :
         {Case{1034, Color(0.2f, 0.8f, 0.3f, 1)}, Case{1042, Color(0.2f, 0.6f, 1, 1)},
          Case{1031, Color(1, 0.6f, 0.2f, 1)}}) {
        fx_->PlayItemEffect(Item(c.id));
        GameObject* burst = OnAnimal("SurvivalRestoreEffect");
        ASSERT_NE(burst, nullptr) << c.id;
        auto* ps = burst->GetComponent<engine::ParticleSystem>();
        EXPECT_EQ(ps->startColor, c.color) << c.id;
        EXPECT_EQ(ps->particleCount(), 40);
        // The next item is used in the same frame and its burst has the same name. Without
        // immediate removal OnAnimal would find this one again and compare the wrong colour.
        engine::DestroyImmediate(burst);
    }
}

TEST_F(ItemEffectTest, CardsAndCollectiblesShowNothing) {
    const std::size_t before = player_->transform()->children().size();
    // Without the spawner, a fallback burst would be built as a child of the animal, where the
    // child count notices it.
    NoSpawner();
    // Walks the whole catalogue, so an item added later is checked too. The effect types that are
    // meant to show something are skipped.
    for (int id : ItemManager::Instance->GetAllItemIds()) {
        const ItemEffectType t = ItemManager::Instance->GetItemTemplate(id)->effectType;
        if (t == ItemEffectType::AddCoins || t == ItemEffectType::AddExp ||
            t == ItemEffectType::AddHealth || t == ItemEffectType::AddHunger ||
            t == ItemEffectType::AddThirst || t == ItemEffectType::AddHungerAndThirst)
            continue;
        fx_->PlayItemEffect(Item(id));
    }
    // A null item is accepted and shows nothing.
    fx_->PlayItemEffect(nullptr);
    EXPECT_EQ(player_->transform()->children().size(), before);
}

TEST_F(ItemEffectTest, ACoinBagCountsTheDisplayUpToTheBalance) {
    engine::Canvas* canvas = engine::CreateCanvas("HUD");
    // Nothing is assigned to the manager here: it has to find this frame and its text by itself,
    // with no CoinsBarUI in the scene.
    GameObject* frame = engine::CreateUIObject("Coin Frame", canvas->transform());
    GameObject* textObj = engine::CreateUIObject("Text", frame->transform());
    auto* text = textObj->AddComponent<engine::Text>();
    // Adds the difference, so the balance is exactly 1200 whatever it was before. The effect
    // expects the coins to be credited already and starts its count at balance minus effectValue,
    // 1200 - 200 = 1000.
    SaveStore::AddGameCoins(1200 - SaveStore::GetGameCoins());  // 200 of it from the bag
    auto bag = Item(1011);
    bag->effectValue = 200.0f;
    fx_->PlayItemEffect(bag);
    Frames(1);
    const int first = std::stoi(text->text);
    EXPECT_GE(first, 1000);
    Run(0.5);
    // About a quarter of the way through a two-second count. Cubic ease-out gives 1 - 0.75^3 =
    // 0.578, so the text is near 1115, while a linear count would show only 1050 and fail the
    // check.
    const int quarter = std::stoi(text->text);
    EXPECT_GT(quarter, 1100) << "fast at first";
    // The frame is enlarged during the count and has to return to exactly 1 at the end, or
    // repeated bags would leave it swollen.
    EXPECT_GT(frame->transform()->localScale().x, 1.0f);
    Run(1.6);
    EXPECT_EQ(text->text, "1200");
    EXPECT_EQ(frame->transform()->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(ItemEffectTest, TheCoinBarsOwnTextCountsBeforeAnyObjectNamedText) {
    engine::Canvas* canvas = engine::CreateCanvas("HUD");
    // Made before the bar and bearing the name a search would look for. It must stay empty, since
    // the bar's GoldText takes precedence.
    auto* decoy = engine::CreateUIObject("Text", canvas->transform())->AddComponent<engine::Text>();
    GameObject* barObj = engine::CreateUIObject("CoinsBar", canvas->transform());
    auto* bar = barObj->AddComponent<CoinsBarUI>();
    bar->GoldText =
        engine::CreateUIObject("Gold", barObj->transform())->AddComponent<engine::Text>();
    SaveStore::AddGameCoins(1200 - SaveStore::GetGameCoins());
    auto bag = Item(1011);
    bag->effectValue = 200.0f;
    fx_->PlayItemEffect(bag);
    Frames(2);
    EXPECT_LT(std::stoi(bar->GoldText->text), 1200) << "counting up";
    Run(2.2);
    EXPECT_EQ(bar->GoldText->text, "1200");
    EXPECT_EQ(decoy->text, "");
}

TEST_F(ItemEffectTest, WithACoinTemplateOnlyTheTemplateShowsForItsDuration) {
    engine::Canvas* canvas = engine::CreateCanvas("HUD");
    auto* text = engine::CreateUIObject("Text", canvas->transform())->AddComponent<engine::Text>();
    // A marker that is not a number: a count-up that wrote to this text would replace it.
    text->text = "x";
    GameObject* tpl = GameObject::Create("CoinBurst");
    fx_->coinBurstEffectPrefab = tpl;
    fx_->PlayItemEffect(Item(1011));
    engine::Ref<GameObject> made = GameObject::Find("CoinBurst (Clone)");
    ASSERT_TRUE(made);
    // The test leaves coinUIParent unset, so the manager must have filled it in while playing the
    // effect.
    ASSERT_TRUE(fx_->coinUIParent);
    EXPECT_EQ(made->transform()->parent(), fx_->coinUIParent->transform()) << "the first canvas";
    // The clone lasts 2 s: present at 1.9 s, gone at 2.1 s.
    Run(1.9);
    EXPECT_TRUE(made);
    EXPECT_EQ(text->text, "x") << "no count-up";
    Run(0.2);
    EXPECT_FALSE(made);
}

TEST_F(ItemEffectTest, ARestartedFlashEndsOnTheBarsOwnColour) {
    engine::Canvas* canvas = engine::CreateCanvas("HUD");
    GameObject* barObj = engine::CreateUIObject("Experience Bar", canvas->transform());
    auto* bar = barObj->AddComponent<engine::ProgressBar>();
    auto* fill = engine::CreateUIObject("Fill", barObj->transform())->AddComponent<engine::Image>();
    // Differs from the default look of an image, so ending on any other colour is noticed.
    const Color own(0.1f, 0.3f, 0.9f, 1.0f);
    fill->color = own;
    bar->targetImage = fill;

    fx_->PlayItemEffect(Item(1001));
    Run(0.2);
    EXPECT_NE(fill->color, own) << "tinted while flashing";
    // Restarts the flash while the fill is still tinted. If the second run took the current colour
    // as the bar's own, the bar would keep the tint for good.
    fx_->PlayItemEffect(Item(1001));
    Run(0.9);
    // 0.9 s into the second run the tint is still on, and at 1.55 s it has ended. The time counts
    // from the restart, not from the first use.
    EXPECT_NE(fill->color, own);
    Run(0.65);
    EXPECT_EQ(fill->color, own);
    EXPECT_EQ(barObj->transform()->localScale(), engine::Vector3(1, 1, 1));
    // The routine handle is cleared when the flash ends, while the bar that was found stays cached
    // for the next use.
    EXPECT_FALSE(fx_->expBarEffectRoutine);
    EXPECT_EQ(fx_->expBarProgressBar.get(), bar);
}

TEST_F(ItemEffectTest, ExperienceFindsABarByNameUnderTheCanvasOrWarns) {
    fx_->PlayItemEffect(Item(1001));
    Frames(1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                              "ItemEffectManager: 未找到经验条组件（Slider或UIProgressBar）"));
    EXPECT_NE(GameObject::Find("ExpGainEffect (Clone)"), nullptr)
        << "the spawner's burst still plays";

    engine::Canvas* canvas = spawner_->UICanvas.get();
    // A decoy, placed first: taking the first slider under the canvas would flash the health bar.
    engine::CreateUIObject("HealthSlider", canvas->transform())->AddComponent<engine::Slider>();
    auto* slider = engine::CreateUIObject("PlayerLevelSlider", canvas->transform())
                       ->AddComponent<engine::Slider>();
    fx_->PlayItemEffect(Item(1001));
    Frames(1);
    EXPECT_EQ(fx_->expBarSlider.get(), slider);
    // The slider is found but has no fill image to tint, so a different warning is due from the
    // one for a missing bar.
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "ItemEffectManager: 未找到经验条填充图像"));
}

TEST_F(ItemEffectTest, EaseOutCubic) {
    EXPECT_EQ(ItemEffectManager::EaseOutCubic(0.0f), 0.0f);
    EXPECT_EQ(ItemEffectManager::EaseOutCubic(1.0f), 1.0f);
    // 1 - 0.5^3 = 0.875: half of the time covers seven eighths of the way.
    EXPECT_FLOAT_EQ(ItemEffectManager::EaseOutCubic(0.5f), 0.875f);
}

}  // namespace
}  // namespace game
