#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/pack_ai_content.h"
#include "core/animal_stats.h"
#include "packs/pack_data.h"
#include "packs/pack_life_fixture.h"
#include "platform/ai_brain.h"
#include "platform/resources.h"

using engine::Vector3;

namespace {

class PackAIContentTest : public testing_support::PackLifeTest {
  protected:
    // A wolf running the game's own wolf behaviour.
    game::AnimalStats* ContentWolf(const Vector3& at) {
        game::AnimalStats* s = Wolf(at);
        auto set = engine::Resources::Load<engine::AIStateSet>("AI/WildWolf");
        s->aiBrain->stateSet = set;
        s->aiBrain->startState = set ? set->startState : nullptr;
        return s;
    }
    static std::string State(game::AnimalStats* s) {
        const auto& st = s->aiBrain->currentState;
        return st ? st->name : "";
    }
};

TEST_F(PackAIContentTest, WolvesRunThePackBehaviourAndHuntThePlayerTogether) {
    EXPECT_TRUE(content::RunsPackAI("Wolf"));
    EXPECT_FALSE(content::RunsPackAI("Deer"));
    game::AnimalStats* a = ContentWolf(Vector3(0, 0, -40));
    game::AnimalStats* b = ContentWolf(Vector3(3, 0, -40));
    game::AnimalStats* c = ContentWolf(Vector3(-3, 0, -40));
    game::AnimalStats* loner = ContentWolf(Vector3(200, 0, -40));
    auto pack = registry_->CreatePack(a, {a, b, c}, Vector3(0, 0, -40));
    for (const auto& m : pack->members)
        if (m != pack->leader) m->role = game::PackRole::Hunter;
    Frames(2);
    for (auto* w : {a, b, c, loner})
        EXPECT_EQ(State(w), "PackRoam");

    // The player comes within sight of one member: the whole pack takes it as its target.
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    player->transform()->SetPosition(Vector3(-12, 0, -40));
    Run(1.0);
    EXPECT_EQ(pack->sharedTarget.get(), player->transform());
    for (auto* w : {a, b, c}) {
        EXPECT_TRUE(State(w) == "PackHunt" || State(w) == "PackChase") << State(w);
        EXPECT_EQ(w->aiBrain->target.get(), player->transform());
    }
    EXPECT_EQ(State(loner), "PackRoam") << "too far to see it";
    Run(3.5);
    for (auto* w : {a, b, c})
        EXPECT_EQ(State(w), "PackChase") << "surround, then close in";

    // A loose wolf that sees the player hunts alone.
    loner->mAnimal->Teleport(Vector3(-12, 0, -30));
    Run(1.0);
    EXPECT_EQ(State(loner), "PackChase");

    // The player gone, the pack gives the target up and roams again.
    engine::Destroy(player);
    Run(1.5);
    EXPECT_EQ(pack->sharedTarget.get(), nullptr);
    for (auto* w : {a, b, c, loner})
        EXPECT_TRUE(State(w) == "PackRoam" || State(w) == "PackRest") << State(w);
}

TEST_F(PackAIContentTest, TheLoadedPackTuningDecidesWhichSpeciesBehaveAsPacks) {
    // The game's own tuning: wolves only.
    EXPECT_TRUE(content::RunsPackAI("Wolf"));
    EXPECT_FALSE(content::RunsPackAI("Boar"));

    // A tuning that adds boars gives them the pack behaviour; the others keep their own.
    auto config = std::make_shared<game::PackConfig>();
    config->socialSpecies = {"Wolf", "Boar"};
    engine::Resources::Add("Packs/PackConfig", config);
    const struct {
        const char* species;
        const char* behaviour;
    } table[] = {{"Boar", "PackCreature"},
                 {"Wolf", "PackCreature"},
                 {"Bear", "WildHostile"},
                 {"Deer", "WildPrey"}};
    for (const auto& row : table) {
        const auto set =
            engine::Resources::Load<engine::AIStateSet>(std::string("AI/Wild") + row.species);
        ASSERT_TRUE(set) << row.species;
        EXPECT_EQ(set->name, row.behaviour) << row.species;
    }
}

}  // namespace
