/*
 * Builds the state graph for species that live in packs, and decides from the pack tuning which
 * species get it. Seven states are created before any of them is wired, so a transition can name a
 * state that is filled in further down. Roaming, resting and guarding are the calm loop; a pack
 * target or a sighted player leads out of it to alert, hunt or chase, and clearing the target
 * leads back to roaming.
 */
#include "content/pack_ai_content.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/pack_content.h"
#include "packs/pack_ai.h"
#include "packs/pack_data.h"

namespace content {
namespace {

template <class T>
std::shared_ptr<T> Named(const char* name) {
    auto p = std::make_shared<T>();
    p->name = name;
    return p;
}

}  // namespace

// LoadPackConfig falls back to a default object, so the result is used without a null test.
bool RunsPackAI(const std::string& species) {
    return LoadPackConfig()->IsSocialSpecies(species);
}

std::shared_ptr<engine::AIStateSet> MakePackCreatureAI(const WildCreatureAIOptions& o) {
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
    // Twice the losing distance: with loseDistance 20 a member answers a pack target up to 40
    // away.
    packTarget->maxResponseDistance = o.loseDistance * 2.0f;
    auto guardian = Named<game::IsGuardianDecision>("IsGuardian");
    auto hasPack = Named<game::HasPackDecision>("HasPack");
    auto done = Named<engine::AITasksDoneDecision>("TasksDone");
    auto rested = Named<engine::AIStateTimeDecision>("Rested");
    rested->seconds = 1.0f;
    auto surrounded = Named<engine::AIStateTimeDecision>("Surrounded");
    surrounded->seconds = 3.0f;
    auto lost = Named<engine::AITargetLostDecision>("TargetLost");
    lost->lostDistance = o.loseDistance;
    auto targetDead = Named<engine::AIIsDeadDecision>("TargetDead");
    // Tests the creature's target instead of the creature itself.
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
    // The second slot is taken when the decision holds and the third when it fails: a guardian
    // stays here, and one that loses the role goes back to roaming.
    guard->transitions.push_back({guardian, nullptr, roam});

    alert->tasks = {Named<game::AlertPackTask>("AlertPack")};
    // A loose animal has nobody to surround with, so it skips the hunt and chases at once.
    alert->transitions = {{hasPack, hunt, chase}};

    auto adopt = Named<game::AdoptPackTargetTask>("AdoptPackTarget");
    auto surround = Named<game::CooperativeHuntTask>("CooperativeHunt");
    hunt->tasks = {adopt, surround};
    hunt->transitions = {
        {targetDead, clear, nullptr}, {lost, clear, nullptr}, {surrounded, chase, nullptr}};

    auto run = Named<engine::AIChaseTask>("Chase");
    run->speedIndex = o.runSpeedIndex;
    // Stops well inside biting range: a range of 2 gives 1.2, and a range of 3 gives 1.8, which is
    // capped at 1.5.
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
