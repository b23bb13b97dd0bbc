/*
 * Runs one step of a creature's behavior: it measures the target, lets the rule of the current
 * behavior pick a motion or a follow-up behavior, and writes the choice to the animator.
 * ExecuteBehavior comes first in a step, because it fills distTGT, actionDist, angTGT and delta,
 * which RunRule and the animation routines read unchecked. RunRule passes the work to routines
 * such as anmWalk or AnmBattle, and these mostly leave the heading to AnmTurn. The draws rndMove
 * and rndIdle are held between renewals, so a creature keeps to one variant for a while. A rule
 * that returns true ends the behavior.
 */
#include <algorithm>
#include <cmath>

#include "creatures/creature_ai.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace game {

using engine::Mathf;
using engine::Vector3;
using Kind = CreatureAI::BehaviorKind;
using P = CreatureAI::Params;

namespace {
CreatureAI* AiOf(const engine::GameObject* g) {
    return g ? g->GetComponent<CreatureAI>() : nullptr;
}

// Into (-180, 180]: the remainder modulo 360 in [0, 360], less 360 above 180.
float Wrap(float a) {
    a = Mathf::Repeat(a, 360.0f);
    return a > 180.0f ? a - 360.0f : a;
}
}  // namespace

// ---------------------------------------------------------------- execution step

void CreatureAI::ExecuteBehavior(int idle1, int idle2, int idle3, int idle4, int eat, int drink,
                                 int sleep) {
    // Without a target there is nothing to measure, so the step leaves the animator and the budget
    // as they were.
    if (!HasTarget()) return;
    if (loop == 0) {
        // Range leaves out its upper bound, so rndMove lies in 0..99 and the thresholds in the
        // routines work as percentages: move >= 96 holds for 4 draws in 100. The draw stands until
        // loop is 0 again.
        rndMove = engine::Random::Range(0, 99 + 1);
        const int k = (idle1 > 0) + (idle2 > 0) + (idle3 > 0) + (idle4 > 0);
        // With two positive ids the draw is 0, 1 or 2, where 0 is the plain pose in AnmIdles. The
        // number selects by position, so ids must be filled from idle1 upwards for the draw to
        // reach them. With no positive id the former rndIdle stays.
        if (k > 0) rndIdle = engine::Random::Range(0, k + 1);
    }
    // A moving creature has to be tracked anew in each step. While fleeing, posTGT is the escape
    // point from FindPath, and overwriting it would send the creature towards its pursuer.
    if (CreatureAI* c = AiOf(objTGT.get()); c && !behavior.Is(Kind::ToFlee))
        posTGT = c->CenterOfMass();
    const Vector3 pos = transform()->position();
    distTGT = Vector3::Distance(pos, posTGT);
    angTGT = engine::Quaternion::LookRotation(posTGT - pos);
    // The reach follows the current pose, as it is the distance from the body's origin to the
    // head. Without a head transform the last value is kept.
    if (const engine::Transform* head = HeadPos.get())
        actionDist = Vector3::Distance(pos, head->position());
    // Own yaw less target yaw, taken the short way round: yaw 10 with the target at 350 gives
    // -340, which Wrap turns into 20. A positive delta means that the yaw has to fall to face the
    // target.
    delta = Wrap(transform()->eulerAngles().y - angTGT.eulerAngles().y);

    // The rule may set a new behaviorCount itself. A budget of 5000 set there is already counted
    // down in this same step, leaving 4999.
    const bool ended = RunRule(idle1, idle2, idle3, idle4, eat, drink, sleep);
    if (behaviorCount > 0) {
        behaviorCount -= 1;
        if (ended) ClearTarget();
    }
    // A spent budget ends it whatever the rule said: a budget of n lasts n steps.
    if (behaviorCount <= 0) ClearTarget();
}

// Carries out the current behavior for one step and returns true when it is over. Distances are
// compared with multiples of R, the head reach, or B, the z of boxscale, so the thresholds grow
// with the creature. A switch to another behavior returns false: the target is kept, and the new
// rule starts in the next step with fresh measurements.
bool CreatureAI::RunRule(int idle1, int idle2, int idle3, int idle4, int eat, int drink,
                         int sleep) {
    const float D = distTGT, R = actionDist, B = boxscale.z;
    CreatureAI* c = AiOf(objTGT.get());
    const auto stopEnd = [this] {
        anmStop();
        return true;
    };
    const auto walk = [&] { anmWalk(rndMove, rndIdle, idle1, idle2, idle3, idle4); };
    switch (behavior.kind()) {
        case Kind::ToWaypoint: {
            // nextPath is incremented below without an upper bound, so after the last waypoint it
            // equals the size of PathEditor and must be caught before the lookup.
            if (nextPath < 0 || nextPath >= static_cast<int>(PathEditor.size())) return stopEnd();
            const _PathEditor& w = PathEditor[static_cast<std::size_t>(nextPath)];
            // With R = 2 the creature travels while it is more than 6 away. Inside that range the
            // waypoint's action runs until its stat reaches 100, and then nextPath moves on and
            // the behavior ends.
            if (D > 3 * R) {
                if (w._PathType == PathType::Run) {
                    AnmRun(rndMove);
                } else {
                    walk();
                }
                return false;
            }
            if (w._TargetAction == TargetAction::Sleep && Stamina < 100) {
                AnmSleep(sleep);
            } else if (w._TargetAction == TargetAction::Eat && Food < 100) {
                AnmEat(rndMove, eat, rndIdle, idle1, idle2, idle3, idle4);
            } else if (w._TargetAction == TargetAction::Drink && Water < 100) {
                AnmDrink(drink);
            } else {
                anmStop();
                ++nextPath;
                return true;
            }
            return false;
        }
        case Kind::ToPath:
            // Flyers count a path point as reached at 4 * B, the others at 2 * R. A flyer still in
            // the air keeps its motion values on arrival instead of being stopped there.
            if (Flyer()) {
                if (D > 4 * B) {
                    AnmRun(rndMove);
                    return false;
                }
                if (IsOnGround) anmStop();
                return true;
            }
            if (D > 2 * R) {
                walk();
                return false;
            }
            return stopEnd();
        case Kind::ToTarget:
        case Kind::ToFriend:
            if (!objTGT) return stopEnd();
            // Three bands: with R = 2 it runs beyond 8, walks from 8 down to 4 and has arrived at
            // 4. Flyers run through the middle band too.
            if (D > 4 * R || (D > 2 * R && Flyer())) {
                AnmRun(rndMove);
            } else if (D > 2 * R) {
                walk();
            } else {
                return stopEnd();
            }
            return false;
        case Kind::ToRepose:
            // The exact comparison can succeed because AnmSleep caps Stamina at 100. AnmDrink and
            // AnmEat do the same for Water and Food.
            if (Stamina == 100) return stopEnd();
            if (Flyer() && D > 4 * B) {
                AnmRun(rndMove);
            } else if (D > B) {
                walk();
            } else {
                anmStop();
                behavior = Kind::Repose;
                // At 0.01 Stamina a step, 5000 steps restore at most about 50, so a very tired
                // creature ends its rest before it is full.
                behaviorCount = 5000;
            }
            return false;
        case Kind::Repose:
            if (Stamina == 100) return stopEnd();
            AnmSleep(sleep);
            return false;
        case Kind::ToWater:
            if (Water == 100) return stopEnd();
            if (Flyer() && D > R) {
                AnmRun(rndMove);
            } else if (!(D < B || IsOnWater)) {
                walk();
            } else {
                anmStop();
                // Arrival means D < B or being at the surface. Creatures that can swim do not go
                // on to the Water rule but take a new path point. The others drink, and at 0.025 a
                // step Water rises from 0 to 100 in about 4000 steps, inside the budget of 5000.
                if (CanSwim) {
                    behavior = Kind::ToPath;
                    FindPath(false);
                } else {
                    behavior = Kind::Water;
                    behaviorCount = 5000;
                }
            }
            return false;
        case Kind::Water:
            if (Water == 100) return stopEnd();
            // A creature that has drifted out of reach goes back to ToWater, which closes the gap
            // and returns here with a new budget.
            if ((D < B || IsOnWater) && !CanSwim) {
                AnmDrink(drink);
            } else {
                behavior = Kind::ToWater;
            }
            return false;
        case Kind::ToFood:
        case Kind::Food: {
            // Ends the meal when the creature is full, when a meat eater has lost its object, when
            // the target creature is alive, or when the creature is in a medium it cannot move in.
            // A herbivore needs no object, since its food may be just a point in posTGT.
            const bool unusable = Food == 100 || (!Herbivorous && !objTGT) || (c && !c->IsDead) ||
                                  (!CanSwim && IsInWater) || (!CanWalk && !IsInWater);
            if (unusable) return stopEnd();
            if (behavior.Is(Kind::ToFood)) {
                if (Flyer() && D > 4 * R) {
                    AnmRun(rndMove);
                } else if (D > (Herbivorous ? R : 1.25f * R)) {
                    walk();
                } else {
                    anmStop();
                    behavior = Kind::Food;
                    behaviorCount = 5000;
                }
                return false;
            }
            // These distances match the arrival distances of ToFood. If they were much shorter,
            // the rule would flip between ToFood and Food and renew the budget each time.
            const bool reach = Herbivorous ? D < R : (Touching() || D < 1.25f * R);
            if (reach) {
                AnmEat(rndMove, eat, rndIdle, idle1, idle2, idle3, idle4);
            } else {
                behavior = Kind::ToFood;
            }
            return false;
        }
        case Kind::ToHunt:
        case Kind::Hunt: {
            const bool hunting = behavior.Is(Kind::Hunt);
            if (!objTGT) return stopEnd();
            // Prey without health becomes food. The target is kept and just the behavior changes,
            // so the creature goes on to the carcass.
            if (c && c->Health == 0) {
                anmStop();
                behavior = Kind::ToFood;
                return false;
            }
            // Prey that turns on its hunter ends the chase once it is nearer than 50, the same
            // limit beyond which Battle gives up. ToHunt looks for ToHunt in the other creature
            // and Hunt looks for Hunt, with Battle counting in both.
            const bool turned =
                hunting ? c && (c->behavior.Is(Kind::Hunt) || c->behavior.Is(Kind::Battle))
                        : c && (c->behavior.Is(Kind::ToHunt) || c->behavior.Is(Kind::Battle));
            if (turned && D < 50) {
                anmStop();
                behavior = Kind::Battle;
                return false;
            }
            if (!MotionAllowed()) return stopEnd();
            if (!hunting) {
                // ToHunt and Hunt share the border 1.5 * R: with R = 2 the creature runs while it
                // is more than 3 away and uses the closer moves of AnmHunt below 3.
                if (D > 1.5f * R) {
                    AnmRun(rndMove);
                } else {
                    behavior = Kind::Hunt;
                }
            } else if (D < 1.5f * R) {
                AnmHunt(rndMove, c);
            } else {
                behavior = Kind::ToHunt;
            }
            return false;
        }
        case Kind::Battle:
            if (!objTGT || D > 50 || !MotionAllowed()) return stopEnd();
            // A fighter that is not herbivorous chases a fleeing foe and eats a dead one, whereas
            // a herbivore lets go in both cases.
            if (c && !Herbivorous && c->behavior.Is(Kind::ToFlee)) {
                anmStop();
                behavior = Kind::ToHunt;
                return false;
            }
            if (c && !Herbivorous && c->IsDead) {
                anmStop();
                behavior = Kind::ToFood;
                return false;
            }
            if (c && Herbivorous && (c->behavior.Is(Kind::ToFlee) || c->IsDead)) return stopEnd();
            AnmBattle(rndMove, idle1, idle2, idle3, idle4, c);
            return false;
        case Kind::Contest:
            if (!objTGT || D > 50 || IsInWater) return stopEnd();
            AnmBattle(rndMove, idle1, idle2, idle3, idle4, c);
            return false;
        case Kind::ToHerd: {
            // A companion without health or in the wrong medium is given up. With CanWalk both
            // water tests pass; a swimmer without it leaves a companion that is out of the water.
            const bool goesOn =
                objTGT && (!c || (c->Health != 0 && (!c->IsInWater || CanSwim || CanWalk) &&
                                  (c->IsInWater || !CanSwim || CanWalk)));
            if (!goesOn) return stopEnd();
            // Flyers take this branch at any distance, so the contest below is left to the others.
            if (D > 10 * R || Flyer()) {
                AnmRun(rndMove);
            } else if (D > 3 * R) {
                walk();
            } else if (c && c->behavior.Is(Kind::Contest)) {
                // A companion that is in a contest is run away from. objTGT stays set, because
                // FindPath takes the flight direction from it.
                AnmRun(rndMove);
                behavior = Kind::ToFlee;
                FindPath(true);
            } else if (c && c->behavior.Is(Kind::ToHerd) && CanWalk && CanAttack &&
                       !CanTailAttack && rndMove <= 10) {
                // Both sides switch together with equal budgets and target each other; otherwise
                // the companion would go on herding while this creature fought it. The draw must
                // be 0 to 10, so 11 draws in 100 lead here.
                c->objTGT = gameObject();
                c->behavior = Kind::Contest;
                c->behaviorCount = 500;
                behavior = Kind::Contest;
                behaviorCount = 500;
                anmStop();
            } else {
                return stopEnd();
            }
            return false;
        }
        case Kind::ToFlee:
            // Two distances are in play. The pursuer must be nearer than 100 for the flight to go
            // on, while D is measured to the escape point. When that point is closer than 4 * R a
            // new one is sought, so the creature keeps running instead of arriving.
            if (objTGT &&
                Vector3::Distance(transform()->position(), objTGT->transform()->position()) < 100) {
                AnmRun(rndMove);
                if (D < 4 * R) FindPath(true);
                return false;
            }
            return stopEnd();
        default:
            return stopEnd();
    }
}

// ---------------------------------------------------------------- animation helpers

float CreatureAI::TargetPitch() const {
    // Maps the direction to the target to -1..1. A target straight below gives an angle of 0 and
    // so 1, one at equal height gives 90 and 0, and one straight above gives 180 and -1. The
    // length check keeps a zero vector out of Angle.
    const Vector3 v = CenterOfMass() - posTGT;
    const float a = v.sqrMagnitude() > 0 ? Vector3::Angle(Vector3::up, v) : 0.0f;
    return (90.0f - a) / 90.0f;
}

void CreatureAI::BlendPitch(float rate) {
    // Covers a share of the gap in each call, so the pitch nears its aim without overshooting:
    // from 0 with an aim of 1 and a rate of 0.1 it becomes 0.1, then 0.19.
    const float p = Float(P::Pitch);
    SetFloat(P::Pitch, p + (TargetPitch() - p) * Mathf::Clamp01(rate));
}

void CreatureAI::Flinch() {
    // One draw in 100 sets Idle to 1 and the rest set it to 0, which breaks up long movements now
    // and then.
    SetInt(P::Idle, engine::Random::Range(0, 99 + 1) == 0 ? 1 : 0);
}

// Routines outside the fight call this first, so that an attack begun by an earlier behavior does
// not last into theirs.
void CreatureAI::AttackOff() {
    if (CanAttack) SetBool(P::Attack, false);
}

// Brings the mouth or jaw to the target, not the body's origin, by adding the offset between the
// two. With the tip at x = 3, the target at x = 13 and a rate of 0.1 the body moves by 1. Flyers
// aim one unit higher. The position is set directly, and without a tip transform nothing happens.
void CreatureAI::Lunge(const Vector3& target, float rate, bool mouth) {
    const engine::Transform* tip = mouth ? Mouth() : Jaw();
    if (!tip) tip = Jaw();
    if (!tip) return;
    engine::Transform* t = transform();
    const Vector3 x = t->position();
    const Vector3 e = CanFly ? Vector3::up : Vector3::zero;
    t->SetPosition(x + (target + (x - tip->position()) + e - x) * rate);
}

// ---------------------------------------------------------------- animation routines

void CreatureAI::anmStop() {
    AttackOff();
    SetInt(P::Move, 0);
    SetInt(P::Idle, 0);
}

void CreatureAI::AnmRun(int move) {
    AttackOff();
    if (CanSwim) BlendPitch(2 * ang_t);
    // A grounded flyer gets a fixed pitch. In the air the pitch changes by at most ang_t a call, a
    // steady pace instead of the shrinking steps of BlendPitch.
    if (CanFly) {
        if (IsOnGround) {
            SetFloat(P::Pitch, -0.75f);
        } else {
            SetFloat(P::Pitch, Mathf::MoveTowards(Float(P::Pitch), TargetPitch(), ang_t));
        }
    }
    SetInt(P::Idle, move >= 96 ? 1 : 0);
    SetInt(P::Move, 2);
    AnmTurn(vect::forward, 2 * ang_t);
}

void CreatureAI::anmWalk(int move, int idle, int idle1, int idle2, int idle3, int idle4) {
    AttackOff();
    if (CanFly) {
        if (IsOnGround) {
            SetFloat(P::Pitch, 0.25f);
        } else {
            BlendPitch(ang_t);
        }
        if (move >= 96) {
            AnmIdles(idle, idle1, idle2, idle3, idle4);
        } else {
            SetInt(P::Idle, 0);
            SetInt(P::Move, 1);
        }
        AnmTurn(vect::forward, 10 * ang_t);
        return;
    }
    if (CanSwim) BlendPitch(ang_t);
    // Of 100 draws, 89 walk plainly, 5 walk with Idle at 1 and 6 stand in a pose from AnmIdles.
    // The turn that follows runs in each case, so a pausing creature still comes round to its
    // target.
    if (move >= 11) {
        SetInt(P::Move, 1);
        SetInt(P::Idle, 0);
    } else if (move >= 6) {
        SetInt(P::Move, 1);
        SetInt(P::Idle, 1);
    } else {
        AnmIdles(idle, idle1, idle2, idle3, idle4);
    }
    AnmTurn(vect::forward, ang_t);
}

void CreatureAI::AnmSleep(int sleep) {
    AttackOff();
    SetInt(P::Move, 0);
    // An airborne flyer gains no Stamina and just holds a fixed pitch until it is on the ground.
    if (CanFly && !IsOnGround) {
        SetFloat(P::Pitch, 0.25f);
    } else {
        Stamina = std::min(100.0f, Stamina + 0.01f);
        // The sleep id is requested until the sit pose is playing. From then on draws 91 to 95
        // request it again, 96 to 99 set 1 and the rest set 0.
        if (CurrAnm.IsName(sitIdleHash_)) {
            SetInt(P::Idle, rndMove >= 96 ? 1 : rndMove >= 91 ? sleep : 0);
        } else {
            SetInt(P::Idle, sleep);
        }
    }
    // Must follow the write of Move, because AnmTurn with zero may replace that 0 by a turn on the
    // spot when the target is more than 45 degrees aside.
    AnmTurn(vect::zero, ang_t);
}

void CreatureAI::AnmEat(int move, int eat, int idle, int idle1, int idle2, int idle3, int idle4) {
    AttackOff();
    SetInt(P::Move, 0);
    if (CanSwim) {
        Lunge(posTGT, 0.01f, true);
        BlendPitch(ang_t);
    }
    if (CanFly && !IsOnGround) {
        SetFloat(P::Pitch, 0.25f);
    } else if (delta >= 45 || delta <= -45) {
        // Facing comes first: at 45 degrees or more off the target nothing is eaten, and AnmTurn
        // below brings the creature round.
        SetInt(P::Idle, 0);
    } else if (move > 50) {
        SetInt(P::Idle, eat);
    } else if (move >= 11) {
        SetInt(P::Idle, 0);
        // Food grows on draws 11 to 50, not while the eat id is set, which averages 0.02 a step
        // over 100 draws. Water below 25 is topped up on the way, so eating alone lifts it to
        // about 25 and no further.
        Food = std::min(100.0f, Food + 0.05f);
        if (Water < 25) Water += 0.1f;
    } else {
        AnmIdles(idle, idle1, idle2, idle3, idle4);
    }
    AnmTurn(vect::zero, 0.01f);
}

// Makes no call to AnmTurn, so a drinking creature keeps its heading.
void CreatureAI::AnmDrink(int drink) {
    AttackOff();
    SetInt(P::Move, 0);
    if (CanFly && !IsOnGround) {
        SetFloat(P::Pitch, 0.25f);
        return;
    }
    SetInt(P::Idle, drink);
    Water = std::min(100.0f, Water + 0.025f);
}

void CreatureAI::AnmIdles(int idle, int idle1, int idle2, int idle3, int idle4) {
    AttackOff();
    SetInt(P::Move, 0);
    // 0 is the plain pose and 1 to 4 choose an id by position. Any other number leaves Idle at its
    // former value.
    switch (idle) {
        case 0:
            SetInt(P::Idle, 0);
            break;
        case 1:
            SetInt(P::Idle, idle1);
            break;
        case 2:
            SetInt(P::Idle, idle2);
            break;
        case 3:
            SetInt(P::Idle, idle3);
            break;
        case 4:
            SetInt(P::Idle, idle4);
            break;
        default:
            break;
    }
}

// Plays one step of a fight, with separate moves for flyers, walkers and swimmers. The distance in
// reaches gives the choice of moves and the draw selects among them, so a fighter swings between
// attack, retreat and waiting as rndMove is renewed. other is null when the target is not a
// creature.
void CreatureAI::AnmBattle(int move, int idle1, int idle2, int idle3, int idle4,
                           CreatureAI* other) {
    const float D = distTGT, R = actionDist;
    const bool facing = delta >= -25 && delta <= 25;
    if (Flyer()) {
        AnmTurn(vect::forward, 10 * ang_t);
        // Takes off: the animator's flag and the cached one are cleared together, so that they
        // agree until GetGroundPos measures again.
        SetBool(P::OnGround, false);
        IsOnGround = false;
        BlendPitch(10 * ang_t);
        if (move > 74 && D < 5 * R) {
            SetBool(P::Attack, false);
            Flinch();
            // Draws from 75 up are a pause in the attack: 96 and above give 1, 91 to 95 give -1,
            // 86 to 90 give 10, 81 to 85 give -10 and the rest 0. More than 25 degrees off the
            // target the result is dropped, so the flyer turns first.
            const int m = move >= 96 ? 1 : move >= 91 ? -1 : move >= 86 ? 10 : move >= 81 ? -10 : 0;
            SetInt(P::Move, facing ? m : 0);
        } else if (move > 74) {
            SetInt(P::Move, 2);
            Flinch();
        } else {
            // Uses the best aim at hand: the body centre of a creature, else the object's
            // position, else the last known point.
            const Vector3 t = other    ? other->CenterOfMass()
                              : objTGT ? objTGT->transform()->position()
                                       : posTGT;
            Lunge(t, 0.025f, false);
            SetBool(P::Attack, Touching() || D < 1.25f * R);
            const int m = move >= 41 ? 1 : move >= 31 ? -1 : move >= 21 ? 10 : move >= 11 ? -10 : 0;
            SetInt(P::Move, facing ? m : 0);
        }
        return;
    }
    if (Walker()) {
        // Both draws must be 49 or less for a planned attack, which holds for about one pair in
        // four. Contact forces the attack whatever the draws are.
        const bool calm = !other || other->rndMove <= 49;
        const bool close = move <= 49 && D < 2 * R && calm;
        if (close || Touching()) {
            SetInt(P::Idle, 0);
            SetBool(P::Attack, true);
            int m;
            // Under one reach it gives ground or holds, up to 1.25 reaches it holds or steps in,
            // and beyond that it walks or runs in. With R = 2, D = 2.2 and move = 30, Move becomes
            // 1.
            if (D < R) {
                m = move < 25 ? -1 : 0;
            } else if (D < 1.25f * R) {
                m = move >= 25 ? 1 : 0;
            } else {
                m = move >= 25 ? 2 : 1;
            }
            SetInt(P::Move, m);
            // A rate of 1 covers the whole angle at once, so the creature faces its foe during the
            // strike unless avoidance is bending its heading.
            AnmTurn(vect::forward, 1);
        } else if (D < 5 * R) {
            SetBool(P::Attack, false);
            // Low draws against a calm foe get here from 2 * R outwards, since nearer ones were
            // caught by close. With move = 30, a foe's draw of 60 and D = 1.5 * R, a creature that
            // cannot swim fails the three tests and circles in the strafe branch.
            if (move > 50 && D < 2 * R) {
                SetInt(P::Move, -1);
                AnmTurn(vect::forward, ang_t);
                Flinch();
            } else if (move <= 49 && calm) {
                SetInt(P::Move, 2);
                AnmTurn(vect::forward, 1);
                Flinch();
            } else if (move > 74 || CanSwim) {
                SetInt(P::Move, 0);
                AnmTurn(vect::forward, ang_t);
                AnmIdles(rndIdle, idle1, idle2, idle3, idle4);
            } else {
                SetInt(P::Move, 1);
                AnmTurn(vect::strafe, ang_t);
                Flinch();
            }
        } else {
            SetInt(P::Move, 2);
            SetBool(P::Attack, false);
            AnmTurn(vect::forward, 1);
            Flinch();
        }
        return;
    }
    // Swimmer.
    BlendPitch(10 * ang_t);
    // Swims ahead when the foe is within 25 degrees, and otherwise holds while AnmTurn brings it
    // round.
    const int S = facing ? 2 : 0;
    if (Touching() || (move < 50 && D < 1.5f * R)) {
        SetInt(P::Idle, 0);
        SetBool(P::Attack, true);
        if (D < R) {
            SetInt(P::Move, -1);
            AnmTurn(vect::forward, 10 * ang_t);
        } else if (D < 1.25f * R) {
            SetInt(P::Move, move > 24 ? 1 : 0);
            AnmTurn(vect::forward, 5 * ang_t);
        } else {
            SetInt(P::Move, S);
            AnmTurn(vect::forward, 2 * ang_t);
        }
    } else if (D < 5 * R) {
        SetBool(P::Attack, false);
        if (move > 50 && D < 1.5f * R) {
            SetInt(P::Move, 2);
            // A swimmer retreats by turning its heading away from the foe and swimming forward,
            // unlike the walker, which backs off with Move at -1.
            AnmTurn(vect::backward, ang_t);
            Flinch();
        } else if (move >= 50) {
            SetInt(P::Move, 0);
            AnmTurn(vect::forward, ang_t);
            AnmIdles(rndIdle, idle1, idle2, idle3, idle4);
        } else {
            SetInt(P::Move, S);
            AnmTurn(vect::forward, ang_t);
            Flinch();
        }
    } else {
        SetInt(P::Move, S);
        SetBool(P::Attack, false);
        AnmTurn(vect::forward, ang_t);
        Flinch();
    }
}

void CreatureAI::AnmHunt(int move, CreatureAI* other) {
    const float D = distTGT, R = actionDist;
    // Move 2 is the running value, so prey with another Move counts as still. In approach that
    // holds the hunter at 0, as does prey more than 25 degrees aside, while it keeps turning.
    const bool still = other && other->Int(P::Move) != 2;
    const auto approach = [&] {
        SetInt(P::Move, (delta > 25 || delta < -25 || still) ? 0 : 2);
        SetBool(P::Attack, false);
        AnmTurn(vect::forward, 2 * ang_t);
    };
    if (Flyer()) {
        AnmTurn(vect::forward, 10 * ang_t);
        SetBool(P::OnGround, false);
        IsOnGround = false;
        BlendPitch(10 * ang_t);
        if (other) {
            // Taking over the prey's velocity keeps the pair together, so the pull of 10 percent a
            // call can close the gap that is left.
            if (body && other->body) body->velocity = other->body->velocity;
            Lunge(other->CenterOfMass(), 0.1f, false);
        } else if (objTGT) {
            Lunge(objTGT->transform()->position(), 0.025f, false);
        }
        if (move < 25) {
            SetInt(P::Move, 1);
            SetBool(P::Attack, true);
            SetInt(P::Idle, 0);
        } else if (move < 75) {
            SetInt(P::Move, -10);
            SetBool(P::Attack, true);
            SetInt(P::Idle, 0);
        } else {
            SetInt(P::Move, -1);
            SetBool(P::Attack, false);
            SetInt(P::Idle, 1);
        }
        return;
    }
    if (Swimmer()) {
        if (other) {
            Lunge(other->CenterOfMass(), 0.01f, false);
        } else if (objTGT) {
            Lunge(objTGT->transform()->position(), 0.01f, false);
        }
        SetInt(P::Idle, 0);
        BlendPitch(10 * ang_t);
        if (D < R) {
            // AnmTurn with zero may overwrite this with -1 under 0.9 * R, so a swimmer that is too
            // near backs away.
            SetInt(P::Move, 0);
            SetBool(P::Attack, false);
            AnmTurn(vect::zero, 10 * ang_t);
        } else if (D < 1.25f * R || Touching()) {
            SetInt(P::Move, move < 50 ? 1 : 2);
            SetBool(P::Attack, true);
            AnmTurn(vect::forward, 10 * ang_t);
        } else {
            approach();
        }
        return;
    }
    // Contact is tested before distance here, so a walker that touches its prey attacks even under
    // one reach. For a swimmer the distance test comes first.
    if (Touching()) {
        SetBool(P::Attack, true);
        AnmTurn(vect::zero, 10 * ang_t);
    } else if (D < R) {
        SetInt(P::Move, 0);
        SetBool(P::Attack, false);
        AnmTurn(vect::zero, 10 * ang_t);
    } else if (D < 1.25f * R) {
        SetInt(P::Move, move < 50 ? 1 : 2);
        SetBool(P::Attack, true);
        AnmTurn(vect::forward, 5 * ang_t);
    } else {
        approach();
    }
}

// Steers the animator's Turn, a heading in degrees, by a share of the gap to the aim: from 350
// with the aim at 10 the gap is 20, and an angspeed of 0.1 gives 352. Turn may run past 360, as
// Wrap reduces the next gap again.
void CreatureAI::AnmTurn(vect type, float angspeed) {
    const float Y = angTGT.eulerAngles().y;
    const float T = Float(P::Turn);
    // Avoidance bends the aim off the target by angleAdd, to the side the creature already faces,
    // at four times the speed. With own yaw 30, the target at 10 and angleAdd 15 the aim is 25.
    if (avoidTime > 0) {
        const float a = type == vect::strafe ? Y - T : Y + (delta > 0 ? angleAdd : -angleAdd) - T;
        SetFloat(P::Turn, T + Mathf::Clamp01(4 * angspeed) * Wrap(a));
        // Obstacles and steep ground raise angleAdd. Above 180 the detour is given up and a new
        // path point replaces the target. The reset must precede FindPath, which widens its spread
        // by angleAdd.
        if (angleAdd > 180) {
            angleAdd = 0;
            behavior = Kind::ToPath;
            FindPath(false);
        } else {
            avoidTime -= 1;
        }
        return;
    }
    const float k = Mathf::Clamp01(angspeed);
    float aim = Y;
    switch (type) {
        case vect::strafe:
            aim = Y + (delta > 0 ? 90.0f : -90.0f);
            break;
        case vect::backward:
            aim = Y + (delta > 0 ? 180.0f : -180.0f);
            break;
        case vect::zero: {
            const float D = distTGT, R = actionDist;
            // Steps back when the target is behind or too near, and turns on the spot beyond 45
            // degrees. Otherwise Move stays as the caller set it.
            if (delta < -135 || delta > 135 || (Swimmer() && D < 0.9f * R) ||
                (Walker() && D < 0.4f * R)) {
                SetInt(P::Move, -1);
            } else if (delta > 45) {
                SetInt(P::Move, 10);
            } else if (delta < -45) {
                SetInt(P::Move, -10);
            }
            break;
        }
        case vect::forward:
            break;
    }
    SetFloat(P::Turn, T + k * Wrap(aim - T));
}

}  // namespace game
