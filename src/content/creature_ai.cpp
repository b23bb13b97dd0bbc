/*
 * Builds a wild creature's behaviour as two linked states: one that roams and watches for the
 * player, and one that holds the reaction. The hostile option decides only the name and the
 * reaction, so both kinds share the roaming state, the sight check and the lost check. Both states
 * exist before the transitions are filled in, because each one points at the other.
 */
#include "content/creature_ai.h"

#include <algorithm>

#include "platform/animal/animal_controller.h"

namespace content {

using engine::AIAttackTask;
using engine::AIChaseTask;
using engine::AIFleeTask;
using engine::AIIsDeadDecision;
using engine::AIPlayerInDistanceDecision;
using engine::AIState;
using engine::AIStateSet;
using engine::AITargetLostDecision;
using engine::AIWanderTask;

std::shared_ptr<AIStateSet> MakeWildCreatureAI(const WildCreatureAIOptions& o) {
    auto set = std::make_shared<AIStateSet>();
    set->name = o.hostile ? "WildHostile" : "WildPrey";

    auto wander = std::make_shared<AIState>();
    wander->name = "Wander";
    auto roam = std::make_shared<AIWanderTask>();
    roam->name = "Wander";
    roam->radius = o.wanderRadius;
    roam->speedIndex = o.walkSpeedIndex;
    wander->tasks = {roam};

    auto sees = std::make_shared<AIPlayerInDistanceDecision>();
    sees->name = "PlayerInDistance";
    sees->distance = o.sightDistance;
    auto lost = std::make_shared<AITargetLostDecision>();
    lost->name = "TargetLost";
    // Keep this distance above the sight distance: with the defaults a creature notices at 12 and
    // forgets at 25, so a player hovering around 12 does not make it switch back and forth.
    lost->lostDistance = o.loseDistance;

    auto react = std::make_shared<AIState>();
    if (o.hostile) {
        react->name = "Chase";
        auto chase = std::make_shared<AIChaseTask>();
        chase->name = "Chase";
        chase->speedIndex = o.runSpeedIndex;
        // Stops short of the bite range so that the attack can reach: a range of 2.5 gives 1.5, a
        // range of 2 gives 1.2, and longer ranges are capped at 1.5.
        chase->stoppingDistance = std::min(1.5f, o.attackRange * 0.6f);
        auto bite = std::make_shared<AIAttackTask>();
        bite->name = "Bite";
        bite->attackRange = o.attackRange;
        bite->interval = o.attackInterval;
        react->tasks = {chase, bite};
        auto targetDead = std::make_shared<AIIsDeadDecision>();
        targetDead->name = "TargetDead";
        targetDead->checkTarget = true;
        react->transitions = {{targetDead, wander, nullptr}, {lost, wander, nullptr}};
    } else {
        react->name = "Flee";
        auto flee = std::make_shared<AIFleeTask>();
        flee->name = "Flee";
        flee->speedIndex = o.runSpeedIndex;
        react->tasks = {flee};
        react->transitions = {{lost, wander, nullptr}};
    }
    wander->transitions = {{sees, react, nullptr}};
    set->states = {wander, react};
    set->startState = wander;
    return set;
}

}  // namespace content
