/*
 * Checks the feedback popups and the tweens and gradient that animate them. The popup tests call
 * the spawner, take the newest popup of a template from the pool, and read its texts, colours,
 * parent and active children. The tween tests need no play world and work on bare UI objects. Time
 * moves only when a test calls Run with seconds or Frames with a frame count, so the steps within
 * a test build on each other and cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "creatures/feedback_fixture.h"
#include "creatures/feedback_popups.h"
#include "creatures/x_gradient.h"
#include "creatures/x_tweener.h"
#include "items/effect_move.h"
#include "platform/localization.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "screens/game_scene_ui.h"

using game::FeedbackPopups;

namespace {

class PopupTest : public testing_support::CreatureTest {
  protected:
    // Looks only at the newest number, so numbers from earlier spawns that are still live do not
    // disturb a loop over cases.
    engine::GameObject* Header() {
        engine::GameObject* popup = LastPopup("HealthNum");
        return popup ? popup->transform()->Find("Header")->gameObject() : nullptr;
    }
    // The path is relative to the popup's root. Nothing is checked on the way, so the popup, the
    // child and its Text component all have to exist.
    std::string Text(engine::GameObject* popup, const char* path) {
        return popup->transform()->Find(path)->GetComponent<engine::Text>()->text;
    }
    // Reads the child's own switch, which says nothing about whether its parents are active.
    bool Active(engine::GameObject* popup, const char* path) {
        return popup->transform()->Find(path)->gameObject()->activeSelf();
    }
    static void AddTerms(std::initializer_list<std::pair<const char*, const char*>> terms) {
        // Each call adds a separate source with its terms in English, so a test can bring in a
        // translation midway and see names before and after it.
        auto source = std::make_shared<engine::LanguageSource>();
        for (auto& [term, text] : terms)
            source->SetTranslation(term, "English", text);
        engine::LocalizationManager::AddSource(source);
    }
};

TEST_F(PopupTest, HealthNumbersTextsAndColours) {
    struct Case {
        float health;
        bool isPlayer;
        const char* text;
        bool red;
    };
    // Zero counts as a loss and is red; only values above zero are green. The text has no needless
    // decimals: 40.0 shows as "40", while -12.5 keeps its fraction.
    const Case cases[] = {{0.0f, false, "0", true},
                          {5.0f, false, "5", false},
                          {-12.5f, false, "-12.5", true},
                          {-3.0f, true, "-3", true},
                          {40.0f, true, "40", false}};
    game::AnimalStats* deer = MakeCreature("Deer", engine::Vector3(0, 0, -50));
    for (const Case& c : cases) {
        // The creature's bar is passed in the player cases too, which shows that the flag, not the
        // anchor argument, sends the player's number to the other UI anchor.
        spawner_->SpawnBloodUIEffect(c.health, deer->AnimalUITran.get(), c.isPlayer);
        engine::GameObject* header = Header();
        ASSERT_NE(header, nullptr);
        const engine::Color stroke = c.red ? spawner_->colorRed : spawner_->colorGreen;
        auto* text = header->GetComponent<engine::Text>();
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(spawner_->_cStroke, stroke);
        // The player's number is coloured; a creature's is white with a coloured outline.
        EXPECT_EQ(text->color, c.isPlayer ? stroke : engine::Color::white) << c.text;
        EXPECT_EQ(header->GetComponent<engine::Outline>()->effectColor,
                  c.isPlayer ? engine::Color::white : stroke)
            << c.text;
        // The header's parent is the popup root, so its grandparent is the anchor the popup was
        // put under.
        EXPECT_EQ(header->transform()->parent()->parent(),
                  c.isPlayer ? otherUI_ : deer->AnimalUITran.get());
    }
    // The palette as 8-bit colours.
    EXPECT_EQ(engine::Color32(spawner_->colorRed), engine::Color32(188, 28, 28, 255));
    EXPECT_EQ(engine::Color32(spawner_->colorGreen), engine::Color32(0, 197, 85, 255));
}

TEST_F(PopupTest, CreatureNumberKeepsItsSizeAndPlace) {
    game::AnimalStats* big = MakeCreature("Bear", engine::Vector3(0, 0, -50));
    big->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
    // Fixes the next two random draws, so the scattered position can be compared exactly.
    engine::Random::Source().Script({1.0f, 0.5f});
    spawner_->SpawnBloodUIEffect(-4.0f, big->AnimalUITran.get(), false);
    engine::Transform* t = LastPopup("HealthNum")->transform();
    // The bar inherits the bear's scale of 2, and 2 x 0.5 = 1 keeps the number at its normal size
    // in the world. The local position below is not halved along with it.
    EXPECT_EQ(t->localScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(t->localPosition(), engine::Vector3(15, 4, 0));
    // The header's tweens play from their start: the scale tween starts at half size.
    engine::Transform* header = t->Find("Header");
    EXPECT_EQ(header->localScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
    Run(1.1);
    EXPECT_EQ(header->localScale(), engine::Vector3::one);
}

TEST_F(PopupTest, MissingPoolTemplateOrParentSkipsWithAMessage) {
    game::AnimalStats* deer = MakeCreature("Deer", engine::Vector3(0, 0, -50));
    // No bar: nothing under which to show it.
    spawner_->SpawnBloodUIEffect(-4.0f, nullptr, false);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "creature UI anchor"));
    // A bar that is gone.
    engine::Ref<engine::Transform> bar = deer->AnimalUITran;
    engine::DestroyImmediate(bar->gameObject());
    spawner_->SpawnBloodUIEffect(-4.0f, bar.get(), false);
    EXPECT_TRUE(Popups("HealthNum").empty());

    // A pool without the template.
    engine::GameObject* other = engine::GameObject::Create("Other");
    // This pool has the right name but no prefab pools. The anchor passed below is a valid one, so
    // the template is all that is missing.
    auto* empty = other->AddComponent<engine::SpawnPool>();
    empty->poolName = "EffectPool";
    spawner_->EffectPool = empty;
    spawner_->SpawnBloodUIEffect(-4.0f, otherUI_, true);
    // The two spaces at the end are part of the expected message.
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Pool No Load HealthNum  "));

    // No pool at all.
    engine::DestroyImmediate(pool_->gameObject());
    engine::DestroyImmediate(other);
    spawner_->EffectPool = nullptr;
    spawner_->SpawnXPUIEffect(10.0f);
    spawner_->SpawnTipsEffect("LevelUp");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no \"EffectPool\""));

    // No effect resource.
    EXPECT_EQ(FeedbackPopups::SpawnEffect("Effect/Nothing", engine::Vector3()), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Effect/Nothing"));
}

TEST_F(PopupTest, ExperienceAndTips) {
    spawner_->SpawnXPUIEffect(150.0f);
    engine::GameObject* xp = LastPopup("XP");
    ASSERT_NE(xp, nullptr);
    EXPECT_EQ(Text(xp, "Num"), "+150XP");
    EXPECT_EQ(xp->transform()->parent(), otherUI_);
    spawner_->SpawnXPUIEffect(7.5f);
    EXPECT_EQ(Text(LastPopup("XP"), "Num"), "+7.5XP");

    spawner_->SpawnTipsEffect("LevelUp");
    ASSERT_EQ(Popups("LevelUp").size(), 1u);
    // The drop and use tips show the given text as it stands, and a null last argument does not
    // stop them.
    spawner_->SpawnItemDropTipEffect("Meat x2", nullptr);
    EXPECT_EQ(Text(LastPopup("ItemDrop"), "Board/Title"), "Meat x2");
    spawner_->SpawnItemUseTipEffect("Used", nullptr);
    EXPECT_EQ(Text(LastPopup("ItemUse"), "Board/Title"), "Used");

    // The pick-up tip looks its title up as "Prop_" plus the item name, so "Meat" becomes "Fresh
    // Meat". "Berry" has no such term and falls back to the name itself.
    AddTerms({{"Prop_Meat", "Fresh Meat"}});
    spawner_->SpawnItemPickUpTipEffect("Meat", nullptr, 3);
    EXPECT_EQ(Text(LastPopup("ItemPickup"), "Board/Title"), "Fresh Meat");
    EXPECT_EQ(Text(LastPopup("ItemPickup"), "Board/Num"), "+3");
    spawner_->SpawnItemPickUpTipEffect("Berry", nullptr, 1);
    EXPECT_EQ(Text(LastPopup("ItemPickup"), "Board/Title"), "Berry");
}

TEST_F(PopupTest, MissionBanner) {
    // The spaces inside the terms matter, because a hunting title is joined without adding any:
    // "Hunt " + "3" + " red deer". The {[Times]} mark is replaced by the count, or by nothing when
    // the mission has none, which leaves two spaces in "Upgrade  times".
    AddTerms({{"Quest_Kill", "Hunt "},
              {"Quest_Catch", "Catch "},
              {"Quest_Skill 2 Wolf", "Use a skill"},
              {"Animal_Red Deer", " red deer"},
              {"Quest_Upgrade Attributes", "Upgrade {[Times]} times"},
              {"Quest_Drink", "Drink water"}});
    struct Case {
        const char* name;
        const char* title;
    };
    // For "Kill" and "Catch" the first word, the count and the species are handled separately.
    // "Skill 2 Wolf" is instead looked up as one whole term, and a name with no term, such as
    // "Swim far" or "Killer whale", comes back unchanged.
    const Case titles[] = {
        {"Kill 3 Red Deer", "Hunt 3 red deer"},
        {"Kill 3 Quokka", "Hunt 3"},  // no translation for the species: nothing from it
        {"Kill", "Hunt "},            // no count
        {"Upgrade attributes 10 times", "Upgrade 10 times"},
        {"Upgrade attributes", "Upgrade  times"},
        {"Drink", "Drink water"},
        {"Swim far", "Swim far"},
        // The hunting rules go by the first word exactly; "Catch" has its own term.
        {"Catch 2 Red Deer", "Catch 2 red deer"},
        {"Skill 2 Wolf", "Use a skill"},
        {"Killer whale", "Killer whale"},
        {"Go Kill 2 Red Deer", "Go Kill 2 Red Deer"},
    };
    for (const Case& c : titles)
        EXPECT_EQ(FeedbackPopups::MissionTitle(c.name), c.title) << c.name;

    spawner_->SpawnMissionTipEffect(1, 3, "Kill 3 Red Deer", nullptr);
    engine::GameObject* banner = LastPopup("MissionTips");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(Text(banner, "Board/Title"), "Hunt 3 red deer");
    EXPECT_FALSE(Active(banner, "Board/Complete"));
    EXPECT_TRUE(Active(banner, "Board/Slider"));
    EXPECT_EQ(Text(banner, "Board/Num"), "1/3");
    auto* slider = banner->transform()->Find("Board/Slider")->GetComponent<engine::Slider>();
    // The slider runs in mission counts, not as a fraction: 1 of 3 is value 1 with maximum 3.
    EXPECT_FLOAT_EQ(slider->maxValue(), 3.0f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);

    spawner_->SpawnMissionTipEffect(3, 3, "Kill 3 Red Deer", nullptr);
    // The first banner is still live because no time has passed, so the newest one has to be
    // fetched again. At 3 of 3 the completion mark takes the place of both slider and number.
    banner = LastPopup("MissionTips");
    EXPECT_TRUE(Active(banner, "Board/Complete"));
    EXPECT_FALSE(Active(banner, "Board/Slider"));
    EXPECT_FALSE(Active(banner, "Board/Num"));
}

TEST_F(PopupTest, PickEffectFliesToItsCounterThenGoesBackToThePool) {
    // Unlike the templates of the fixture, this one has no AutoDestroy, so its return to the pool
    // depends on EffectMove arriving.
    engine::Resources::RegisterTemplate("Popups/Pickeffect", [](engine::GameObject* root) {
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<game::EffectMove>();
    });
    pool_->CreatePrefabPool(engine::Resources::Load<engine::GameObject>("Popups/Pickeffect"));
    engine::GameObject* coins = engine::CreateUIObject("CoinPos", spawner_->UICanvas->transform());
    coins->transform()->SetLocalPosition(engine::Vector3(300, 200, 0));
    spawner_->CoinPos = coins->transform();
    // The HUD takes the effect under its main canvas and pulses the coin bar when it arrives.
    auto* hud = engine::GameObject::Create("HUD")->AddComponent<game::GameSceneUI>();
    engine::Canvas* main = engine::CreateCanvas("CanvasMain");
    hud->CanvasMain = main->transform();
    auto* pulse =
        engine::CreateUIObject("Gold", main->transform())->AddComponent<game::XTweenScale>();
    // Starts switched off, so that finding it enabled at the end proves the arrival turned it on.
    pulse->SetEnabled(false);
    hud->GoldTween = pulse;

    spawner_->SpawnPickEffect("Coin", engine::Vector3(0, 0, 10));
    engine::GameObject* fx = LastPopup("Pickeffect");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->parent(), main->transform());
    EXPECT_EQ(fx->transform()->localScale(), engine::Vector3::one);
    auto* move = fx->GetComponent<game::EffectMove>();
    EXPECT_TRUE(move->isMove);
    EXPECT_EQ(move->endPosition, engine::Vector3(300, 200, 0));
    EXPECT_FLOAT_EQ(move->duration, 1.0f);
    EXPECT_EQ(move->pickName, "Coin");
    EXPECT_FALSE(pulse->enabled());
    // The flight lasts 1 s, and the extra 0.2 s leaves room for the arrival to be handled. The fx
    // pointer stays usable because despawning deactivates the object instead of destroying it.
    Run(1.2);
    EXPECT_FALSE(fx->activeSelf()) << "despawned once it arrived";
    EXPECT_TRUE(pulse->enabled());
}

TEST_F(PopupTest, ReusedPopupReplaysAndLeavesAgain) {
    spawner_->SpawnTipsEffect("LevelUp");
    engine::Transform* first = Popups("LevelUp").at(0);
    engine::Transform* board = first->Find("Board");
    EXPECT_EQ(board->localScale(), engine::Vector3::zero);
    Run(1.2);
    EXPECT_EQ(board->localScale(), engine::Vector3::one);
    Run(2.0);  // 3 s of life
    EXPECT_TRUE(Popups("LevelUp").empty());
    EXPECT_FALSE(first->gameObject()->activeSelf());

    spawner_->SpawnTipsEffect("LevelUp");
    ASSERT_EQ(Popups("LevelUp").size(), 1u);
    EXPECT_EQ(Popups("LevelUp")[0], first);  // the same object, from the start again
    EXPECT_EQ(board->localScale(), engine::Vector3::zero);
    // The life timer has to start over on reuse: 2.9 s is still within the 3 s life, and 0.2 s
    // more passes it. Time carried over from the first showing would end the popup too early.
    Run(2.9);
    EXPECT_EQ(Popups("LevelUp").size(), 1u);
    Run(0.2);
    EXPECT_TRUE(Popups("LevelUp").empty());
}

TEST_F(PopupTest, LevelUpShowsItsEffectAndTip) {
    game::Player* player = SpawnPlayer();
    ASSERT_NE(player, nullptr);
    Frames(1);
    player->AddLevel();
    ASSERT_EQ(Popups("LevelUp").size(), 1u);
    EXPECT_EQ(Popups("LevelUp")[0]->parent(), otherUI_);
    // The world effect, outside the pool, where the player stands.
    engine::GameObject* effect = nullptr;
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>()) {
        // Matches part of the name, so anything added to it when the effect is instantiated does
        // not matter.
        if (t->gameObject()->name().find("LevelUpEffect") != std::string::npos)
            effect = t->gameObject();
    }
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->position(), player->transform()->position());
}

TEST_F(PopupTest, KillStreakColours) {
    struct Case {
        double after;  // seconds since the previous kill
        const char* header;
    };
    // The rows form one running streak, so their order matters. The gap is measured from the
    // previous kill: the third comes 14.5 s after the first and still counts, because only 9.5 s
    // have passed since the second. Further kills stay at "UltraKill", and a gap of 11 s starts
    // again at "OneKill".
    const Case cases[] = {{0, "OneKill"},   {5, "DoubleKill"}, {9.5, "TripleKill"},
                          {1, "MultiKill"}, {1, "UltraKill"},  {1, "UltraKill"},
                          {11, "OneKill"}};
    for (const Case& c : cases) {
        Run(c.after);
        std::string header, sound;
        FeedbackPopups::PickUIColours(*spawner_, "Kill", header, sound);
        EXPECT_EQ(header, c.header) << c.after;
    }
    // The colours are left in the spawner's _c and _cStroke, while the header and sound come back
    // through the arguments.
    std::string header, sound;
    FeedbackPopups::PickUIColours(*spawner_, "Headshot", header, sound);
    EXPECT_EQ(spawner_->_c, engine::Color::black);
    EXPECT_EQ(spawner_->_cStroke, spawner_->colorRed);
    EXPECT_EQ(sound, "Interface/PickUpHeadshot");
    // An unknown kind does not keep the headshot's colours. It sets white text and a stroke with
    // zero alpha, which cannot be seen.
    FeedbackPopups::PickUIColours(*spawner_, "Unknown", header, sound);
    EXPECT_EQ(spawner_->_c, engine::Color::white);
    EXPECT_EQ(spawner_->_cStroke, engine::Color(1, 1, 1, 0));
}

// ---------------------------------------------------------------- tweens

class PopupTweenTest : public testing_support::EngineTest {};

TEST_F(PopupTweenTest, OnceHoldsItsDelayThenEndsAndDisables) {
    engine::GameObject* go = engine::CreateUIObject("Label");
    go->AddComponent<engine::Text>();
    auto* fade = go->AddComponent<game::XTweenAlpha>();
    fade->from = 0.0f;
    fade->to = 1.0f;
    fade->startDelay = 0.5f;
    // The tween was added outside a build scope and is already awake, so Replay starts it over
    // with the fields just set. The start value applies at once, during the delay too.
    fade->Replay();
    auto* text = go->GetComponent<engine::Text>();
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    Run(0.45);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    // The total is now 1.0 s: 0.5 s of delay and 0.5 s of a tween that lasts 1 s. The tolerance
    // allows for whole frames not landing exactly on the half.
    Run(0.55);  // half way
    EXPECT_NEAR(text->color.a, 0.5f, 0.03f);
    EXPECT_TRUE(fade->enabled());
    Run(0.55);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    EXPECT_FALSE(fade->enabled());
    EXPECT_FALSE(fade->playing);
    // Game time does not matter, and a hitch moves it by at most 0.2 s.
    engine::Time::SetTimeScale(0.0f);
    fade->Replay();
    // Each frame of 0.9 s counts as 0.2 s, so three of them take the clock from -0.5 s to 0.1 s.
    // The third one began inside the delay, so it does not change the alpha yet.
    Frames(3, 900000);  // -0.5 s to 0.1 s: still its delay
    EXPECT_NEAR(text->color.a, 0.0f, 1e-6f);
    // Moves the clock from 0.1 s to 0.3 s, hence an alpha of 0.3. Had the frames counted in full,
    // the tween would have been over by now.
    Frames(1, 900000);
    EXPECT_NEAR(text->color.a, 0.3f, 1e-5f);
}

TEST_F(PopupTweenTest, LoopAndPingPong) {
    engine::GameObject* go = nullptr;
    game::XTweenScale* loop = nullptr;
    game::XTweenPosition* ping = nullptr;
    engine::RectTransform* box = nullptr;
    {
        engine::BuildScope scope;  // set up before they first play
        go = engine::GameObject::Create("Node");
        loop = go->AddComponent<game::XTweenScale>();
        loop->from = engine::Vector3::zero;
        loop->to = engine::Vector3::one;
        loop->playStyle = game::XTweener::Style::Loop;
        engine::GameObject* other = engine::CreateUIObject("Box");
        box = other->GetComponent<engine::RectTransform>();
        ping = other->AddComponent<game::XTweenPosition>();
        ping->to = engine::Vector3(100, 0, 0);
        ping->playStyle = game::XTweener::Style::PingPong;
    }
    Run(0.5);
    EXPECT_NEAR(box->anchoredPosition().x, 50.0f, 2.0f);
    // At 1.5 s the loop is half way through its second pass. The box is at 50 again, just as at
    // 0.5 s, so only reverse tells the way back (-1) from the way out (0).
    Run(1.0);  // out and half way back
    EXPECT_NEAR(go->transform()->localScale().x, 0.5f, 0.03f);
    EXPECT_TRUE(loop->enabled());
    EXPECT_NEAR(box->anchoredPosition().x, 50.0f, 3.0f);
    EXPECT_EQ(ping->reverse, -1);
    // At 2.5 s the box has been home and is on its way out again, so reverse is back to 0 and the
    // tween is still enabled.
    Run(1.0);
    EXPECT_EQ(ping->reverse, 0);
    EXPECT_TRUE(ping->enabled());
}

TEST_F(PopupTweenTest, RelativePositionAndMissingCamera) {
    engine::RectTransform* box = nullptr;
    {
        engine::BuildScope scope;
        engine::GameObject* go = engine::CreateUIObject("Num");
        box = go->GetComponent<engine::RectTransform>();
        // Sets the place the relative move starts from: (10, 20) plus (0, 40) gives the (10, 60)
        // checked below.
        box->SetAnchoredPosition(engine::Vector2(10, 20));
        auto* move = go->AddComponent<game::XTweenPosition>();
        move->relativeToObject = true;
        move->to = engine::Vector3(0, 40, 0);
    }
    Run(1.1);
    EXPECT_EQ(box->anchoredPosition(), engine::Vector2(10, 60));

    engine::GameObject* noCam = engine::GameObject::Create("Lens");
    // No build scope is open, so the component wakes inside this call and the error is in the log
    // without running a frame.
    noCam->AddComponent<game::XTweenFOV>();
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Error,
                      "Lens is missing a Camera, Tween requires Camera component to do it's job."));
}

TEST_F(PopupTweenTest, GradientFromBottomToTop) {
    engine::GameObject* go = engine::CreateUIObject("Title");
    auto* text = go->AddComponent<engine::Text>();
    text->text = "A";
    auto* gradient = go->AddComponent<game::XGradient>();
    gradient->topColor = engine::Color32(255, 0, 0, 255);
    gradient->bottomColor = engine::Color32(0, 0, 255, 255);
    // The gradient has to be on the object before this call, since the vertex colours are read
    // from the mesh it returns.
    const std::vector<engine::UIVertex> mesh = text->GenerateMesh();
    ASSERT_FALSE(mesh.empty());
    float lo = mesh[0].position.y, hi = mesh[0].position.y;
    for (const auto& v : mesh) {
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
    }
    for (const auto& v : mesh) {
        const engine::Color32 c(v.color);
        // Exact comparison works here because hi and lo were copied from these same vertices. Any
        // vertices between the two edges are left unchecked.
        if (v.position.y == hi) {
            EXPECT_EQ(c, engine::Color32(255, 0, 0, 255));
        }
        if (v.position.y == lo) {
            EXPECT_EQ(c, engine::Color32(0, 0, 255, 255));
        }
    }
}

}  // namespace
