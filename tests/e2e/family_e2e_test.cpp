/*
 * Plays the player's family through in a real map: courting a mate, breeding, reloading, the
 * family panel, the developer overlays and the layout of the HUD. Each test boots map 1 and then
 * works on the live singletons, mixing direct calls with stretches of simulated time. The wild
 * creatures are cleared away again and again, so that nothing but the player, its family and a
 * courtship candidate takes part. State crosses a map reload through Prefs, while reloading the
 * player in place has to keep the very same objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/family_content.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "creatures/spawn_manager.h"
#include "game_scene_fixture.h"
#include "packs/courtship.h"
#include "packs/family_interaction.h"
#include "packs/family_panel_ui.h"
#include "packs/pack_data.h"
#include "packs/pack_dev_tools.h"
#include "packs/pack_manager.h"
#include "packs/player_family_system.h"
#include "platform/ai_brain.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/tags.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tap.h"

using game::AnimalStats;
using game::CourtshipManager;
using game::PlayerFamilySystem;

namespace {

class FamilyInMap : public testing_support::GameSceneTest {
  protected:
    // Only the player and its family live: wild creatures stay in their pools.
    static void EmptyTheWild() {
        game::SpawnManager* spawner = game::SpawnManager::Instance.get();
        ASSERT_NE(spawner, nullptr);
        // The minimums go to zero before the despawning, so that the spawner has no number to fill
        // up to again.
        for (const auto& e : spawner->Enemys)
            e->MinNumber = 0;
        for (AnimalStats* s : engine::FindObjectsOfType<AnimalStats>()) {
            if (s->isPlayer || !s->IsSpawned || s->IsPlayerFamilyMember()) continue;
            // A candidate is not yet a family member, so the check above does not spare it;
            // without this line the next call would remove it.
            if (s->GetComponent<game::CourtshipTarget>()) continue;
            spawner->DespawnCall(s->transform());
        }
    }

    static engine::Vector3 PlayerAt() { return game::Player::Instance->transform()->position(); }
    static engine::Transform* PlayerT() { return game::Player::Instance->transform(); }

    // Runs game seconds with the wild kept out.
    void Play(double seconds) {
        // Time passes in whole seconds, so a fraction rounds up: Play(2.5) runs three. Clearing
        // before each second leaves a newly spawned wild creature about a second at most. Zero or
        // less runs nothing.
        for (double t = 0; t < seconds; t += 1.0) {
            EmptyTheWild();
            Run(1.0, 33333);
        }
    }

    static engine::InputState& Keys() { return engine::Input::State(); }

    // Takes a slash-separated path below the object and gives null when no such child exists.
    static engine::GameObject* Child(engine::GameObject* go, const char* path) {
        engine::Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
};

TEST_F(FamilyInMap, CourtshipWinsAMateWhoseCubsAreCompanionsAndWhoComesBackOnReload) {
    BootInto(1);
    CourtshipManager* courtship = CourtshipManager::Instance.get();
    PlayerFamilySystem* family = PlayerFamilySystem::Instance.get();
    ASSERT_NE(courtship, nullptr);
    ASSERT_NE(family, nullptr);
    ASSERT_NE(game::FamilyInteraction::Instance.get(), nullptr);
    ASSERT_NE(courtship->ui.get(), nullptr) << "the HUD registers its courtship parts";
    ASSERT_NE(courtship->miniGame.get(), nullptr);
    // Cancels the scheduled cull, so that it cannot take away the creatures this test follows.
    game::SpawnManager::Instance->CancelInvoke(&game::SpawnManager::CullOffscreenEnemies);
    EmptyTheWild();

    // The automatic candidate: 10 s after the spawn, 18 m ahead, marked and not a companion.
    engine::Vector3 spawnedAt, expected;
    // Both places are noted at the moment of the event, because player and candidate can move
    // before the test looks at them.
    engine::Subscription sub = CourtshipManager::OnCandidateSpawned.Subscribe([&](AnimalStats* s) {
        spawnedAt = s->transform()->position();
        expected = PlayerAt() + PlayerT()->forward() * 18.0f;
    });
    // Kept from the start, so that the player can later be put on the near side of the candidate
    // whichever way it faces by then.
    const engine::Vector3 ahead = PlayerT()->forward();
    // Nine seconds without a candidate and eleven with one put the spawn at ten.
    Play(9.0);
    EXPECT_EQ(courtship->currentMate.get(), nullptr);
    Play(2.0);
    AnimalStats* candidate = courtship->currentMate.get();
    ASSERT_NE(candidate, nullptr);
    // rfind with position 0 tests for a prefix, so anything the engine appends to the name does no
    // harm.
    EXPECT_EQ(candidate->gameObject()->name().rfind("Mate_0", 0), 0u);
    // Height is left out, since the ground 18 m away need not be level with the player.
    const engine::Vector3 flat(spawnedAt.x - expected.x, 0.0f, spawnedAt.z - expected.z);
    EXPECT_LT(flat.magnitude(), 0.5f) << "18 m ahead of the player";
    EXPECT_EQ(candidate->AnimalStateType, game::AnimalStateType::Companion);
    EXPECT_EQ(candidate->gender, game::AnimalGender::Female);
    EXPECT_TRUE(Child(candidate->gameObject(), "MarkerAnchor/CandidateMarker")->activeSelf());

    // Court in range, five taps inside the window: a mate.
    game::Player::Instance->mAnimal->Teleport(candidate->transform()->position() - ahead * 3.0f);
    Frames(10);
    ASSERT_TRUE(courtship->ui->courtButton->activeSelf());
    courtship->ui->OnClickCourt();
    ASSERT_TRUE(courtship->inProgress);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    game::CourtshipMiniGame* game = courtship->miniGame.get();
    // The time scale is 0 during the mini game, so the taps are made by direct calls with no
    // frames between them. The fifth one ends the game and sets the time scale back to 1.
    for (int i = 0; i < 5; ++i) {
        game->t = 0.5f;
        game->OnTap();
    }
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(courtship->ui->resultText->text, "求偶成功!");
    ASSERT_NE(family->GetMate(), nullptr);
    // The candidate itself becomes the mate; no second creature is spawned for the role.
    EXPECT_EQ(family->GetMate()->animalStats.get(), candidate);
    // From here on EmptyTheWild spares this creature as a family member and no longer as a
    // candidate.
    EXPECT_EQ(candidate->GetComponent<game::CourtshipTarget>(), nullptr);
    EXPECT_FALSE(Child(candidate->gameObject(), "MarkerAnchor/CandidateMarker")->activeSelf());
    EXPECT_TRUE(Child(candidate->gameObject(), "MarkerAnchor/FamilyMarker")->activeSelf());
    auto* tags = candidate->GetComponent<engine::Tags>();
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->HasTag("Huntable"));
    EXPECT_TRUE(candidate->aiBrain->enabled());
    EXPECT_EQ(engine::Prefs::GetInt("Family_HasMate_0"), 1);
    EXPECT_EQ(engine::Prefs::GetString("Family_MateName_0"), candidate->CreatureName);
    EXPECT_EQ(engine::Prefs::GetInt("Courtship_Success"), 1);

    // From 180 s of game time the family breeds: the cub is the character's own cub.
    family->GetMate()->hunger = 35.0f;
    family->SaveMateState();
    // Plays only what is missing to 181 s: at 25 s of game time that is 156 more. The clock must
    // be past 180 before TryBreed is called.
    Play(std::max(0.0, 181.0 - engine::Time::time()));
    // Puts the last breeding far in the past, 1181 s back at a game time of 181, so that a wait
    // between litters cannot stand in the way.
    family->family->lastBreedingTime = -1000.0f;
    ASSERT_TRUE(family->TryBreed());
    Play(10.0);
    std::shared_ptr<game::PackMember> cub;
    for (const auto& m : family->family->members) {
        // Only living members count, and with several cubs in the litter the last one found is
        // used.
        if (m->IsAlive() && m->animalStats->gameObject()->name().rfind("Cub_0", 0) == 0) cub = m;
    }
    ASSERT_NE(cub, nullptr) << "a litter from Enemy/Cub_0";
    EXPECT_EQ(cub->animalStats->AnimalStateType, game::AnimalStateType::Companion);
    EXPECT_TRUE(cub->keepCubForm);
    EXPECT_TRUE(Child(cub->animalStats->gameObject(), "MarkerAnchor/FamilyMarker")->activeSelf());
    // Read from Prefs and not from the live mate, because the stored value is the one a reload has
    // to restore.
    const float storedHunger = engine::Prefs::GetFloat("Family_MateHunger_0");

    // A reload brings the mate back 3 m ahead with its stored hunger; no new candidate comes.
    EnterMap(1);
    EmptyTheWild();
    Play(2.0);
    family = PlayerFamilySystem::Instance.get();
    ASSERT_NE(family->GetMate(), nullptr);
    AnimalStats* back = family->GetMate()->animalStats.get();
    // The tolerance of 2.5 m leaves room for both animals to move during the two seconds just
    // played.
    EXPECT_NEAR(engine::Vector3::Distance(back->transform()->position(),
                                          PlayerAt() + PlayerT()->forward() * 3.0f),
                0.0f, 2.5f);
    EXPECT_FLOAT_EQ(family->GetMate()->hunger, storedHunger);
    // Adding up the flags counts the family packs; more than one would mean the reload had set a
    // new pack beside the old.
    int records = 0;
    for (const auto& p : game::PackManager::Instance->activePacks)
        records += p->isPlayerFamily;
    EXPECT_EQ(records, 1);
    // With the two seconds above this makes 14 s, well past the ten after which a candidate would
    // have come.
    Play(12.0);
    EXPECT_EQ(CourtshipManager::Instance->currentMate.get(), nullptr);
}

TEST_F(FamilyInMap, PanelRowsAndStatusForThePlayerAloneAndWithAMate) {
    BootInto(1);
    game::SpawnManager::Instance->CancelInvoke(&game::SpawnManager::CullOffscreenEnemies);
    EmptyTheWild();
    PlayerFamilySystem* family = PlayerFamilySystem::Instance.get();
    // Makes the pack for a player without a mate, which gives the panel a leader row to show.
    ASSERT_TRUE(family->EnsureFamilyPack());
    engine::GameObject* panelObj = nullptr;
    // The argument true includes inactive objects; the panel starts hidden and would not be found
    // otherwise.
    for (game::FamilyPanelUI* p : engine::FindObjectsOfType<game::FamilyPanelUI>(true))
        panelObj = p->gameObject();
    ASSERT_NE(panelObj, nullptr);
    EXPECT_FALSE(panelObj->activeSelf());
    panelObj->SetActive(true);
    game::FamilyPanelUI* panel = panelObj->GetComponent<game::FamilyPanelUI>();
    panel->Refresh();
    EXPECT_EQ(panel->statusText->text, "成员: 1/6\n攻击 x1.00  防御 x1.00");
    ASSERT_EQ(panel->memberListContent->childCount(), 1);
    // Looks the row up afresh on each call, since a Refresh can change the children of the list.
    auto row = [&](int i) {
        return panel->memberListContent->GetChild(i)->GetComponent<game::FamilyMemberItemUI>();
    };
    EXPECT_EQ(row(0)->statusText->text, "首领(我) / Adult");
    // The leader's own row has no hunger bar and no heal button; those belong to the other
    // members.
    EXPECT_FALSE(row(0)->hungerSlider->gameObject()->activeSelf());
    EXPECT_FALSE(row(0)->healCoinButton->gameObject()->activeSelf());

    engine::GameObject* mateObj = game::SpawnManager::Instance->SpawnPrefabByName(
        "Mate_0", PlayerAt() + engine::Vector3(3, 0, 0));
    ASSERT_NE(mateObj, nullptr);
    ASSERT_TRUE(family->AddMate(mateObj->GetComponent<AnimalStats>()));
    // The two values sit on either side of the limit. At 20.0 the warning icon shows and the
    // attack bonus is gone; at 20.5 there is no warning and attack stands at x1.05.
    for (float hunger : {20.0f, 20.5f}) {
        family->GetMate()->hunger = hunger;
        // The buff has to be worked out before the Refresh, because the panel prints the result.
        family->RecalcFamilyBuff();
        panel->Refresh();
        ASSERT_EQ(panel->memberListContent->childCount(), 2);
        EXPECT_EQ(row(1)->statusText->text, "Mate / Adult");
        EXPECT_EQ(row(1)->hungerWarningIcon->activeSelf(), hunger <= 20.0f) << hunger;
        EXPECT_EQ(panel->statusText->text, hunger > 20.0f ? "成员: 2/6\n攻击 x1.05  防御 x1.00"
                                                          : "成员: 2/6\n攻击 x1.00  防御 x1.00");
    }
    // The protection button switches and labels itself.
    EXPECT_TRUE(game::FamilyInteraction::Instance->isProtecting);
    // Protection is on at the start, so one click turns it off and the label must read "off".
    panel->OnClickProtection();
    EXPECT_FALSE(game::FamilyInteraction::Instance->isProtecting);
    EXPECT_EQ(panel->protectionButton->GetComponentInChildren<engine::Text>()->text, "保护:关");
}

TEST_F(FamilyInMap, DevToolsOverlaysToggleByTheirKeysAndTheStatsKeyLogsTheReports) {
    BootInto(1);
    // The tools are not part of the map, so the test puts the template into the scene itself.
    engine::GameObject* tools = engine::Instantiate(
        engine::Resources::Load<engine::GameObject>(content::kPackToolsTemplate));
    ASSERT_NE(tools, nullptr);
    Frames(2);
    game::PackInfoUI* info = engine::FindObjectOfType<game::PackInfoUI>(true);
    game::PackListUI* list = engine::FindObjectOfType<game::PackListUI>(true);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(info->uiRoot->activeSelf());
    // Both keys are tapped before a single frame runs, so each overlay has to react to its own key
    // in the same frame.
    Keys().TapKey(engine::KeyCode::F5);
    Keys().TapKey(engine::KeyCode::F6);
    Frames(1);
    EXPECT_TRUE(info->uiRoot->activeSelf());
    EXPECT_TRUE(list->uiRoot->activeSelf());
    EXPECT_EQ(info->packNameText->text, "独行动物") << "the player has no family yet";
    Keys().TapKey(engine::KeyCode::F5);
    Keys().TapKey(engine::KeyCode::I);
    Frames(1);
    EXPECT_FALSE(info->uiRoot->activeSelf());
    EXPECT_TRUE(log_.Contains("========== 族群系统统计 =========="));
}

TEST_F(FamilyInMap, ReloadingThePlayerInPlaceKeepsItsMateAndCubs) {
    BootInto(1);
    game::SpawnManager::Instance->CancelInvoke(&game::SpawnManager::CullOffscreenEnemies);
    EmptyTheWild();
    PlayerFamilySystem* family = PlayerFamilySystem::Instance.get();
    game::SpawnManager* spawner = game::SpawnManager::Instance.get();
    engine::GameObject* mateObj =
        spawner->SpawnPrefabByName("Mate_0", PlayerAt() + engine::Vector3(3, 0, 0));
    engine::GameObject* cubObj =
        spawner->SpawnPrefabByName("Cub_0", PlayerAt() + engine::Vector3(-3, 0, 0));
    ASSERT_NE(mateObj, nullptr);
    ASSERT_NE(cubObj, nullptr);
    AnimalStats* mate = mateObj->GetComponent<AnimalStats>();
    AnimalStats* cub = cubObj->GetComponent<AnimalStats>();
    ASSERT_TRUE(family->AddMate(mate));
    // The cub joins the pack first and is converted second; its packMember, read below, comes from
    // having joined.
    ASSERT_TRUE(game::PackManager::Instance->AddMemberToPack(family->family, cub));
    family->ConvertToFamilyMember(cub);
    // The ids are copied now to be compared after the reload, which must neither replace the
    // members nor number them anew.
    const std::string mateId = mate->packMember->memberID;
    const std::string cubId = cub->packMember->memberID;
    // A value set by hand marks this record, so a hunger that was reset on the way would show.
    mate->packMember->hunger = 55.0f;

    game::Player::Instance->ReloadPlayer();
    Play(3.0);
    int records = 0;
    for (const auto& p : game::PackManager::Instance->activePacks)
        records += p->isPlayerFamily;
    EXPECT_EQ(records, 1);
    ASSERT_NE(family->GetMate(), nullptr);
    EXPECT_EQ(family->GetMate()->animalStats.get(), mate) << "not respawned";
    EXPECT_EQ(family->GetMate()->memberID, mateId);
    EXPECT_FLOAT_EQ(family->GetMate()->hunger, 55.0f);
    EXPECT_EQ(family->FindMemberByID(cubId), cub->packMember);
    // The leader must be the current player object, so Player::player is read after the reload and
    // not before.
    EXPECT_EQ(family->family->leader->animalStats->gameObject(), game::Player::player.get());
    EXPECT_EQ(mate->GetPack(), family->family);
}

TEST_F(FamilyInMap, TheFamilyPartsCoverNoControlOfTheHud) {
    BootInto(1);
    game::SpawnManager::Instance->CancelInvoke(&game::SpawnManager::CullOffscreenEnemies);
    EmptyTheWild();
    // The Court button and the result text up, Find Mate and Open Family shown.
    CourtshipManager* courtship = CourtshipManager::Instance.get();
    // One second more than the ten it takes for a candidate to appear.
    Play(11.0);
    ASSERT_NE(courtship->currentMate.get(), nullptr);
    game::Player::Instance->mAnimal->Teleport(courtship->currentMate->transform()->position() +
                                              engine::Vector3(2, 0, 0));
    Play(1.0);
    ASSERT_TRUE(courtship->ui->courtButton->activeSelf());
    // Puts the result text up directly, without playing the mini game, so that it is on screen
    // together with the Court button.
    courtship->ui->ShowCourtshipResult(false);
    Frames(1);
    int checked = 0;
    for (engine::Selectable* s : engine::FindObjectsOfType<engine::Selectable>()) {
        engine::GameObject* control = s->gameObject();
        auto* rt = control->GetComponent<engine::RectTransform>();
        // Hidden or disabled controls cannot be tapped, so it does not matter what lies over them.
        if (!rt || !control->activeInHierarchy() || !s->IsInteractable()) continue;
        const engine::Rect r = rt->worldRect();
        // Probes the middle of the control: with x 100 and width 40 the ray goes through x 120.
        const auto hits =
            engine::EventSystem::RaycastAll(engine::Vector2(r.x + r.width / 2, r.y + r.height / 2));
        ASSERT_FALSE(hits.empty()) << host::PathOf(control);
        bool onControl = false;
        // The first hit is often a label or picture inside the control, so the climb through its
        // parents accepts any descendant of the control as the control itself.
        for (engine::Transform* t = hits.front().gameObject->transform(); t; t = t->parent()) {
            if (t->gameObject() == control) onControl = true;
        }
        EXPECT_TRUE(onControl) << host::PathOf(control) << " is covered by "
                               << host::PathOf(hits.front().gameObject.get());
        ++checked;
    }
    // Keeps the test from passing on an empty loop when no control was found or all were skipped.
    EXPECT_GE(checked, 4);
}

}  // namespace
