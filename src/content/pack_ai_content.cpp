#include "content/pack_ai_content.h"

#include <memory>
#include <string>

#include "core/animal_stats.h"
#include "packs/pack_ai.h"
#include "packs/pack_data.h"

namespace content {
namespace {

using engine::AIBrain;

// Every task of the state has finished.
class TasksDoneDecision : public engine::AIDecision {
  public:
    bool Decide(AIBrain& brain, int /*index*/) override { return brain.AllTasksDone(); }
};

// The state has lasted `seconds`.
class StateTimeDecision : public engine::AIDecision {
  public:
    float seconds = 1.0f;
    bool Decide(AIBrain& brain, int /*index*/) override { return brain.StateTime() >= seconds; }
};

// A member that joins a hunt it did not see begin takes the pack's shared target as its own.
class AdoptPackTargetTask : public engine::AITask {
  public:
    void StartTask(AIBrain& brain, int index) override {
        brain.TaskDone(index);
        if (brain.target) return;
        game::AnimalStats* stats = game::BrainStats(brain);
        const std::shared_ptr<game::PackData> pack = stats ? stats->GetPack() : nullptr;
        if (engine::Transform* t = pack ? pack->GetSharedTarget() : nullptr) brain.SetTarget(t);
    }
};

template <class T>
std::shared_ptr<T> Named(const char* name) {
    auto p = std::make_shared<T>();
    p->name = name;
    return p;
}

}  // namespace

bool RunsPackAI(const std::string& species) {
    return game::PackConfig{}.IsSocialSpecies(species);
}

std::shared_ptr<engine::AIStateSet> MakePackCreatureAI(const engine::WildCreatureAIOptions& o) {
    auto set = std::make_shared<engine::AIStateSet>();
    set->name = "PackCreature";

    auto roam = Named<engine::AIState>("PackRoam");
    auto rest = Named<engine::AIState>("PackRest");
    auto guard = Named<engine::AIState>("PackGuard");
    auto alert = Named<engine::AIState>("PackAlert");
    auto hunt = Named<engine::AIState>("PackHunt");
    auto chase = Named<engine::AIState>("PackChase");
    auto clear = Named<engine::AIState>("PackClear");

    auto follow = Named<game::FollowAlphaTask>("FollowAlpha");
    follow->patrolRadiusRatio = 0.5f;
    auto sees = Named<engine::AIPlayerInDistanceDecision>("PlayerInDistance");
    sees->distance = o.sightDistance;
    auto packTarget = Named<game::PackHasTargetDecision>("PackHasTarget");
    packTarget->maxResponseDistance = o.loseDistance * 2.0f;
    auto guardian = Named<game::IsGuardianDecision>("IsGuardian");
    auto hasPack = Named<game::HasPackDecision>("HasPack");
    auto done = Named<TasksDoneDecision>("TasksDone");
    auto rested = Named<StateTimeDecision>("Rested");
    rested->seconds = 1.0f;
    auto surrounded = Named<StateTimeDecision>("Surrounded");
    surrounded->seconds = 3.0f;
    auto lost = Named<engine::AITargetLostDecision>("TargetLost");
    lost->lostDistance = o.loseDistance;
    auto targetDead = Named<engine::AIIsDeadDecision>("TargetDead");
    targetDead->checkTarget = true;

    // The player is only noticed by hunting kinds; prey packs keep to their roaming.
    auto answer = [&](std::shared_ptr<engine::AIState>& s) {
        s->transitions.push_back({packTarget, hunt, nullptr});
        if (o.hostile) s->transitions.push_back({sees, alert, nullptr});
    };

    roam->tasks = {follow};
    answer(roam);
    roam->transitions.push_back({guardian, guard, nullptr});
    roam->transitions.push_back({done, rest, nullptr});

    rest->tasks = {Named<engine::AIIdleTask>("Idle")};
    answer(rest);
    rest->transitions.push_back({rested, roam, nullptr});

    auto nest = Named<game::GuardNestTask>("GuardNest");
    guard->tasks = {nest};
    answer(guard);
    guard->transitions.push_back({guardian, nullptr, roam});

    alert->tasks = {Named<game::AlertPackTask>("AlertPack")};
    alert->transitions = {{hasPack, hunt, chase}};

    auto adopt = Named<AdoptPackTargetTask>("AdoptPackTarget");
    auto surround = Named<game::CooperativeHuntTask>("CooperativeHunt");
    hunt->tasks = {adopt, surround};
    hunt->transitions = {
        {targetDead, clear, nullptr}, {lost, clear, nullptr}, {surrounded, chase, nullptr}};

    auto run = Named<engine::AIChaseTask>("Chase");
    run->speedIndex = o.runSpeedIndex;
    run->stoppingDistance = std::min(1.5f, o.attackRange * 0.6f);
    auto bite = Named<engine::AIAttackTask>("Bite");
    bite->attackRange = o.attackRange;
    bite->interval = o.attackInterval;
    chase->tasks = {adopt, run, bite};
    chase->transitions = {{targetDead, clear, nullptr}, {lost, clear, nullptr}};

    clear->tasks = {Named<game::ClearPackTargetTask>("ClearPackTarget")};
    clear->transitions = {{done, roam, nullptr}};

    set->states = {roam, rest, guard, alert, hunt, chase, clear};
    set->startState = roam;
    return set;
}

}  // namespace content
