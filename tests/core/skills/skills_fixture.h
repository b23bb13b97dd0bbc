#pragma once

#include <memory>
#include <string>

#include "core/player.h"
#include "core/skills/scriptable_skill.h"
#include "core/skills/skills.h"
#include "engine_fixture.h"
#include "platform/animal/stats.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/resources.h"

namespace skills_testing {

// A damage skill that only counts its effects.
class ProbeSkill : public game::DamageSkill {
  public:
    int applies = 0;
    int lastLevel = -1;
    void Apply(engine::GameObject*, int level, const engine::Vector3&) override {
        ++applies;
        lastLevel = level;
    }
};

// An empty resource folder with skills registered in code, and a bare player: a "Health" stat,
// the Player and its PlayerSkills.
class SkillsTest : public testing_support::ResourceFolderTest {
  protected:
    template <class T = ProbeSkill>
    std::shared_ptr<T> AddSkill(const std::string& name, float castTime = 0.0f,
                                float cooldown = 0.0f, int maxLevel = 5) {
        auto s = std::make_shared<T>();
        s->castTime = {castTime, 0.0f};
        s->cooldown = {cooldown, 0.0f};
        s->maxLevel = maxLevel;
        engine::Resources::Add<T>("Skills/" + name, s);
        s->name = name;
        return s;
    }

    // Builds the player with the given definitions as its default skills.
    game::PlayerSkills* MakePlayer(
        std::initializer_list<std::shared_ptr<game::ScriptableSkill>> defs) {
        engine::GameObject* root = nullptr;
        {
            engine::BuildScope scope;
            root = engine::GameObject::Create("Player");
            auto* stats = root->AddComponent<engine::Stats>();
            stats->Add(engine::Stat("Health", 100.0f, 100.0f));
            player_ = root->AddComponent<game::Player>();
            player_->mStats = stats;
            skills_ = root->AddComponent<game::PlayerSkills>();
            skills_->defaultSkills = defs;
        }
        return skills_;
    }
    void KillPlayer() { player_->mStats->Stat_Get("Health")->SetValue(0.0f); }

    game::Player* player_ = nullptr;
    game::PlayerSkills* skills_ = nullptr;
};

}  // namespace skills_testing
