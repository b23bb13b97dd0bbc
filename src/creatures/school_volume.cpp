/*
 * Fills a box-shaped school with fish and counts them per population. Start and OnEnable both go
 * through Fill, which takes fish from the group when there is one and otherwise copies the
 * template, then hands each to Join to be placed and listed. A population's currentNum goes up in
 * Fill and down in ResetAgentNum, so a later Fill makes just the difference.
 */
#include "creatures/school_volume.h"

#include <algorithm>

#include "creatures/group_state.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/flock.h"
#include "platform/random.h"

namespace game {

engine::Bounds SchoolVolume::bounds() const {
    return engine::Bounds(transform()->position(), size);
}

std::vector<engine::FlockAgent*> SchoolVolume::agents() const {
    std::vector<engine::FlockAgent*> out;
    for (const auto& a : agents_) {
        engine::FlockAgent* agent = a.get();
        // A fish given back to the pool may since swim in another school.
        if (agent && agent->transform()->IsChildOf(transform())) out.push_back(agent);
    }
    return out;
}

void SchoolVolume::Start() {
    // IsStart is set once Fill has gone through the whole list; until then OnEnable makes nothing.
    if (!IsStart && Fill()) IsStart = true;
}

void SchoolVolume::OnEnable() {
    // Back from the pool: the populations are topped up again.
    if (IsStart) Fill();
}

bool SchoolVolume::Fill() {
    GroupState* group = groupStat.get();
    for (AgentPopulation& pop : populations) {
        engine::GameObject* prefab = pop.prefab.get();
        if (!prefab) return false;  // the rest of the school is not made either
        const std::string& name = prefab->name();
        if (group) group->CreatePrefabPool(name);
        // With population 5 and currentNum 3, two fish are made.
        while (pop.currentNum < pop.population) {
            engine::FlockAgent* agent = nullptr;
            if (group) {
                agent = group->SpawnerFish(name);
                if (agent) group->SetEnemyState(agent->gameObject());
            } else {
                engine::GameObject* copy = engine::Instantiate(prefab, transform());
                agent = copy->GetComponent<engine::FlockAgent>();
            }
            if (!agent) break;  // no fish template in the pool: this population stays empty
            Join(agent);
            ++pop.currentNum;
        }
    }
    return true;
}

void SchoolVolume::Join(engine::FlockAgent* agent) {
    const engine::Bounds box = bounds();
    const engine::Vector3 e = box.extents;
    // The extents are half the size: the default 20 x 4 x 20 box places fish up to 10, 2 and 10
    // units from its centre.
    const engine::Vector3 p(box.center.x + engine::Random::Range(-e.x, e.x),
                            box.center.y + engine::Random::Range(-e.y, e.y),
                            box.center.z + engine::Random::Range(-e.z, e.z));
    if (auto* animal = agent->GetComponent<engine::AnimalController>()) {
        animal->Teleport(p);
    } else {
        agent->transform()->SetPosition(p);
    }
    agent->SetBounds(box);
    agent->school = transform();
    // Agents given back to the pool are forgotten; the list only keeps live ones.
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                                 [](const engine::Ref<engine::FlockAgent>& a) { return !a; }),
                  agents_.end());
    // A reused fish can come back while its old entry is still live, and must not be listed twice.
    if (std::find(agents_.begin(), agents_.end(), engine::Ref<engine::FlockAgent>(agent)) ==
        agents_.end()) {
        agents_.emplace_back(agent);
    }
}

void SchoolVolume::ResetAgentNum(const std::string& name) {
    for (AgentPopulation& pop : populations) {
        engine::GameObject* prefab = pop.prefab.get();
        // A substring match: "Tuna(Clone)" counts against the template "Tuna". The first
        // population that matches takes the loss.
        if (!prefab || name.find(prefab->name()) == std::string::npos) continue;
        pop.currentNum = std::max(0, pop.currentNum - 1);
        // One emptied population is enough, even if others still have fish.
        if (pop.currentNum == 0) {
            if (GroupState* group = groupStat.get()) group->RemovePlayer();
        }
        return;
    }
}

}  // namespace game
