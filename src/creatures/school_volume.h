#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class FlockAgent;
}

namespace game {

class GroupState;

// A fish school's box: it fills its starting populations with fish from the group's pool, keeps
// their steering agents inside the box, and tops them up when the school comes back from the
// pool.
class SchoolVolume : public engine::Script {
  public:
    // One starting population: the fish template and how many of it the school keeps.
    struct AgentPopulation {
        engine::Ref<engine::GameObject> prefab;  // the fish's flock-agent template
        int population = 0;
        int currentNum = 0;
    };

    engine::Vector3 size = engine::Vector3(20, 4, 20);  // the box around the school's position
    std::vector<AgentPopulation> populations;
    engine::Ref<GroupState> groupStat;
    bool IsStart = false;

    void Start() override;
    void OnEnable() override;

    // One fish of the named template is gone; a population left empty removes the school.
    void ResetAgentNum(const std::string& name);
    // The box in world space.
    engine::Bounds bounds() const;
    // The agents the school has made, oldest first (the ones still alive).
    std::vector<engine::FlockAgent*> agents() const;

  private:
    // Makes each population's missing fish; false when a population has no template.
    bool Fill();
    void Join(engine::FlockAgent* agent);
    std::vector<engine::Ref<engine::FlockAgent>> agents_;
};

}  // namespace game
