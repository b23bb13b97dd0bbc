#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "creatures/feedback_fixture.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "progression/achievement_config.h"
#include "progression/achievement_system.h"
#include "progression/creature_codex.h"

namespace testing_support {

// A definition as the tests need it.
inline std::shared_ptr<game::AchievementData> Def(const std::string& id,
                                                  game::AchievementCategory category, int target,
                                                  int coins = 0, int gems = 0) {
    auto d = std::make_shared<game::AchievementData>();
    d->achievementId = id;
    d->category = category;
    d->targetValue = target;
    d->coinReward = coins;
    d->diamondReward = gems;
    return d;
}

inline std::shared_ptr<game::CodexAnimalData> Species(const std::string& name,
                                                      game::AnimalType type,
                                                      const std::string& diet = "") {
    auto a = std::make_shared<game::CodexAnimalData>();
    a->creatureName = name;
    a->animalType = type;
    a->dietType = diet;
    return a;
}

// The creature world of CreatureTest (content, spawner, popups, analytics) with the calendar
// clock pinned and the progression services made on demand.
class ProgressionTest : public CreatureTest {
  protected:
    // The local clock at an ISO time with a zone offset in minutes (UTC when 0).
    void SetLocalTime(const char* localIso, int offsetMinutes = 0) {
        engine::Clock& c = engine().clock();
        c.SetLocalOffsetMinutes(offsetMinutes);
        const engine::DateTime local = *engine::DateTime::Parse(localIso);
        c.SetUtcNow(local.ToUnixMicros() - std::int64_t{offsetMinutes} * 60000000);
    }
    void AdvanceClock(double seconds) {
        engine().clock().Advance(static_cast<std::int64_t>(seconds * 1e6));
    }

    std::shared_ptr<game::AchievementConfig> MakeConfig(
        std::vector<std::shared_ptr<game::AchievementData>> achievements,
        std::vector<std::shared_ptr<game::CodexAnimalData>> animals = {}) {
        auto c = std::make_shared<game::AchievementConfig>();
        c->allAchievements = std::move(achievements);
        c->allAnimals = std::move(animals);
        return c;
    }
    // The achievement service and the codex over one definition asset.
    game::AchievementSystem* MakeServices(std::shared_ptr<game::AchievementConfig> config) {
        engine::BuildScope scope;
        engine::GameObject* boot = engine::GameObject::Create("Progression");
        auto* a = boot->AddComponent<game::AchievementSystem>();
        a->config = config;
        boot->AddComponent<game::CreatureCodex>();
        return a;
    }
    int Int(const std::string& key) { return engine::Prefs::GetInt(key, 0); }
    // Resource events sent, as "currency amount itemId".
    std::vector<std::string> Resources() const {
        std::vector<std::string> out;
        for (const auto& e : analytics_->events) {
            if (e.value("kind", "") != "resource") continue;
            out.push_back(e.value("currency", "") + " " +
                          std::to_string(static_cast<int>(e.value("amount", 0.0))) + " " +
                          e.value("itemId", ""));
        }
        return out;
    }
};

}  // namespace testing_support
