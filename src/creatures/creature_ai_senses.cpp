/*
 * Chooses what a creature does next by searching the scene for water, food, prey, friends, enemies
 * or a free point to move to. A search that succeeds sets behavior along with objTGT, the object
 * concerned, or posTGT, the point to steer for, and the behavior step acts on them. Searches over
 * creatures go by list order and not by nearness; FindPrey is the one that may look past a first
 * match. FindPath reads behavior and objTGT, so callers set both beforehand.
 */
#include <cmath>

#include "creatures/creature_ai.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/terrain.h"

namespace game {

using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;
using Kind = CreatureAI::BehaviorKind;

namespace {
CreatureAI* AiOf(const engine::GameObject* g) {
    return g ? g->GetComponent<CreatureAI>() : nullptr;
}

float Heading(const engine::Transform* t) {
    return t->eulerAngles().y;
}

// Line of sight: the segment hits nothing on the default layers.
bool Clear(const Vector3& a, const Vector3& b) {
    return !Physics::Linecast(a, b);
}

int LayerOf(const RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject()->layer() : -1;
}
}  // namespace

// Refills scan_ and returns it by reference, so code inside a loop over the result must not call
// Listed again. Without a manager the list is empty, and entries that have no CreatureAI are left
// out.
const std::vector<CreatureAI*>& CreatureAI::Listed() {
    scan_.clear();
    if (const ManagerAI* m = manager.get()) {
        for (const auto& g : m->creaturesList) {
            if (CreatureAI* c = AiOf(g.get())) scan_.push_back(c);
        }
    }
    return scan_;
}

// Limits a search to creatures within reach: one that cannot swim skips those in water, a swimmer
// that cannot walk skips those out of it, and one that can do both takes either.
bool CreatureAI::Considers(const CreatureAI& c) const {
    if (!CanSwim) return !c.IsInWater;
    if (CanWalk) return true;
    return c.IsInWater;
}

// ---------------------------------------------------------------- water

void CreatureAI::FindWater() {
    // The old target is dropped before the search, so a failed search leaves none behind, while
    // behavior stays as it was.
    objTGT = nullptr;
    posTGT = Vector3::zero;
    const ManagerAI* m = manager.get();
    // A zero or negative withers height would ring at the same distance for ever.
    if (!m || withersSize >= 200.0f || !(withersSize > 0.0f)) return;
    engine::Physics::QueryBatch batch;
    const Vector3 pos = transform()->position();
    const Vector3 eye = Raised(pos);
    // Rings grow by withersSize and hold 24 probes each, so nearer water is found before farther
    // water. At a withersSize of 3 there are 66 rings, the last at 198, and up to 1584 probes.
    for (int ring = 1;; ++ring) {
        const float d = withersSize * static_cast<float>(ring);
        if (!(d < 200.0f)) break;
        for (int h = 0; h < 360; h += 15) {
            const Vector3 s = pos + Direction(0, static_cast<float>(h)) * d;
            RaycastHit hit;
            if (!Physics::Raycast(Raised(s), Vector3::down, hit)) continue;
            // The cheap tests first; every one must hold.
            const engine::Transform* hitNode = hit.transform();
            if (!hitNode || hitNode->gameObject()->layer() != m->waterLayer) continue;
            if (!Clear(eye, Raised(s))) continue;
            // Something solid must lie within withersSize below the surface, which rules out water
            // too deep to stand in. Triggers are ignored so that a trigger volume does not pass
            // for the bottom.
            if (!Physics::Linecast(hit.point, hit.point - Vector3::up * withersSize,
                                   Physics::AllLayers, engine::QueryTriggerInteraction::Ignore))
                continue;
            behavior = Kind::ToWater;
            posTGT = hit.point;
            return;
        }
    }
}

// ---------------------------------------------------------------- food and prey

bool CreatureAI::FindFood() {
    const Vector3 pos = transform()->position();
    const ManagerAI* m = manager.get();
    if (!Herbivorous) {
        for (CreatureAI* c : Listed()) {
            if (c == this || !Considers(*c)) continue;
            if (Vector3::Distance(pos, c->transform()->position()) > 200.0f) continue;
            // Living creatures are passed over, because the food rule ends at once for a target
            // that is alive.
            if (!c->IsDead) continue;
            behavior = Kind::ToFood;
            objTGT = c->gameObject();
            posTGT = c->CenterOfMass();
            return true;
        }
    } else if (m && m->t && m->tdata) {
        engine::Physics::QueryBatch batch;
        // Tall herbivores feed on trees. Each line runs inward from 50 units away, so it meets the
        // outermost tree on that bearing first.
        if (withersSize > 8.0f) {
            for (int h = 0; h < 360; ++h) {
                RaycastHit hit;
                const Vector3 from = Raised(pos + Direction(0, static_cast<float>(h)) * 50.0f);
                if (Physics::Linecast(from, Raised(pos), hit, m->treeLayer)) {
                    behavior = Kind::ToFood;
                    posTGT = hit.point;
                    return true;
                }
            }
        } else {
            const engine::TerrainData& data = *m->tdata;
            const Vector3 tp = m->tpos;
            const Vector3 size = data.size();
            const float r = m->tres;
            // Turns the world position into a detail cell, two cells back. On a terrain 1000 wide
            // that starts at 0, with tres 500, x = 100 is cell 50, so columns 48 and 49 are
            // probed. The reverse scale below puts them at x = 96 and 98.
            const float cx = (pos.x - tp.x) / size.x * r - 2.0f;
            const float cz = (pos.z - tp.z) / size.z * r - 2.0f;
            for (int row = 0; row < 2; ++row) {
                const float v = cz + static_cast<float>(row);
                for (int col = 0; col < 2; ++col) {
                    const float u = cx + static_cast<float>(col);
                    for (const engine::DetailLayer& layer : data.detailLayers) {
                        if (!(layer.Get(static_cast<int>(u), static_cast<int>(v)) > 0)) continue;
                        Vector3 p(u * size.x / r + tp.x, 0, v * size.z / r + tp.z);
                        p.y = m->t->SampleHeight(p) + tp.y;
                        // Written before the sight test. If no spot passes, the end of the method
                        // sets it back to zero.
                        posTGT = p;
                        if (Clear(Raised(pos), Raised(p))) {
                            objTGT = nullptr;
                            behavior = Kind::ToFood;
                            return true;
                        }
                    }
                }
            }
        }
    }
    objTGT = nullptr;
    posTGT = Vector3::zero;
    return false;
}

// A herbivore under three times the own withersSize ends the search at once, and a smaller meat
// eater of another specie is held as second choice. At a withersSize of 2 the limits are 6 and 3.
// With Food at 0 its own specie counts as well. No match leaves behavior and target untouched.
void CreatureAI::FindPrey() {
    const Vector3 pos = transform()->position();
    bool fallback = false;
    Vector3 fallbackPoint;
    for (CreatureAI* c : Listed()) {
        if (c == this || !Considers(*c)) continue;
        if (Vector3::Distance(pos, c->transform()->position()) > 200.0f) continue;
        if (c->Herbivorous && c->withersSize < 3.0f * withersSize) {
            behavior = Kind::ToHunt;
            objTGT = c->gameObject();
            posTGT = c->CenterOfMass();
            return;
        }
        if (!c->Herbivorous && c->specie != specie && c->withersSize < 1.5f * withersSize) {
            // Provisional: a later match replaces it.
            behavior = Kind::ToHunt;
            objTGT = c->gameObject();
            posTGT = c->CenterOfMass();
            continue;
        }
        if (Food == 0 && c->withersSize < 3.0f * withersSize) {
            objTGT = c->gameObject();
            fallbackPoint = c->CenterOfMass();
            fallback = true;
        }
    }
    if (fallback) {
        behavior = Kind::ToHunt;
        posTGT = fallbackPoint;
    }
}

// ---------------------------------------------------------------- friends

void CreatureAI::Follow(CreatureAI& c, bool custom) {
    // Joins in what c is doing: first its hunt or fight, then its meal or its water if the own
    // stat is below 75, and otherwise its company. When c is after this very creature the first
    // two are passed over, or the creature would target itself.
    engine::GameObject* self = gameObject();
    if (c.behavior.EndsWithHunt() && c.objTGT.get() != self) {
        // custom is true for friends from TargetEditor. A herbivore supports such a friend with
        // Battle, as hunting would lead it on to ToFood at the carcass.
        behavior = custom && Herbivorous ? Kind::Battle : Kind::ToHunt;
        objTGT = c.objTGT;
        posTGT = c.posTGT;
    } else if (c.behavior.Is(Kind::Battle) && c.objTGT.get() != self) {
        behavior = Kind::Battle;
        objTGT = c.objTGT;
        posTGT = c.posTGT;
    } else if (c.behavior.EndsWithFood() && Food < 75) {
        behavior = Kind::ToFood;
        objTGT = c.objTGT;
        posTGT = c.posTGT;
    } else if (c.behavior.EndsWithWater() && Water < 75) {
        behavior = Kind::ToWater;
        posTGT = c.posTGT;
    } else {
        lookTGT = c.transform()->position();
        behavior = custom ? Kind::ToFriend : Kind::ToHerd;
        objTGT = c.gameObject();
        posTGT = c.CenterOfMass();
    }
}

// Joins the first living creature of the same specie that is neither too far nor already close.
// With none, the target is cleared and behavior stays.
void CreatureAI::FindFriend() {
    const Vector3 pos = transform()->position();
    for (CreatureAI* c : Listed()) {
        const float d = Vector3::Distance(pos, c->transform()->position());
        // The lower limit grows with the body: 25 * boxscale.x is 50 at a scale of 2. Above a
        // scale of 8 it passes the upper limit, and no creature qualifies.
        if (d > 200.0f || d < 25.0f * boxscale.x) continue;
        if (c->specie != specie || c->IsDead || c == this) continue;
        // A creature that can swim joins those in water, even if it can walk too, and the others
        // join those out of it.
        if (c->IsInWater != CanSwim) continue;
        Follow(*c, false);
        return;
    }
    objTGT = nullptr;
    posTGT = Vector3::zero;
}

bool CreatureAI::FindCustomTarget() {
    // Outside loop 0 the answer is true without a search, and the present target is left alone.
    if (loop != 0) return true;
    const Vector3 pos = transform()->position();
    for (std::size_t i = 0; i < TargetEditor.size();) {
        engine::GameObject* obj = TargetEditor[i]._TargetObject.get();
        if (!obj) {
            // The index stays put, because erasing moves the next entry into this slot.
            TargetEditor.erase(TargetEditor.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const _TargetEditor entry = TargetEditor[i++];
        const Vector3 at = obj->transform()->position();
        const float d = Vector3::Distance(pos, at);
        // A MaxRange of 0 means no limit.
        if (entry.MaxRange != 0 && d > static_cast<float>(entry.MaxRange)) continue;
        if (entry._TargetType == TargetType::Friend) {
            // A friend already at hand does not end the search, so later entries get their turn.
            if (d < 10.0f * boxscale.z) continue;
            if (CreatureAI* c = AiOf(obj)) {
                Follow(*c, true);
            } else {
                objTGT = obj;
                lookTGT = posTGT = at;
                behavior = Kind::ToFriend;
            }
            return true;
        }
        if (CanAttack) {
            objTGT = obj;
            posTGT = at;
            // Battle ends beyond 50, so farther off the creature has to approach first.
            behavior = d > 50.0f ? Kind::ToTarget : Kind::Battle;
            return true;
        }
        if (d < 50.0f) {
            objTGT = obj;
            behavior = Kind::ToFlee;
            FindPath(true);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- enemies

void CreatureAI::FindEnemy() {
    if (loop != 0) return;
    // A creature that is already fighting, fleeing or chasing keeps its choice, which a new pick
    // at each renewal would keep upsetting.
    if (behavior.Is(Kind::ToFlee) || behavior.Is(Kind::Battle) || behavior.Is(Kind::ToTarget) ||
        behavior.EndsWithHunt())
        return;
    engine::GameObject* self = gameObject();
    const Vector3 pos = transform()->position();
    for (CreatureAI* c : Listed()) {
        if (c == this || c->IsDead) continue;
        if (Vector3::Distance(pos, c->transform()->position()) > 50.0f) continue;
        const bool onMe = c->objTGT.get() == self;
        if (Herbivorous) {
            if (c->Herbivorous) continue;
            // A hunter alarms a herbivore no matter whom it hunts, while a battling meat eater
            // must have this creature as its target.
            if (!(c->behavior.EndsWithHunt() || (c->behavior.Is(Kind::Battle) && onMe))) continue;
            // Standing its ground takes the ability to attack, Health above 25, being the target
            // and more than a third of the foe's size: at boxscale.z 1 it faces a foe of 2.9 but
            // flees from one of 3.
            if (CanAttack && boxscale.z > c->boxscale.z / 3.0f && Health > 25 && onMe) {
                behavior = Kind::Battle;
                behaviorCount = 1000;
                objTGT = c->gameObject();
                posTGT = c->CenterOfMass();
            } else {
                behavior = Kind::ToFlee;
                behaviorCount = 1000;
                objTGT = c->gameObject();
                FindPath(true);
            }
            return;
        }
        if (!c->Herbivorous && (c->behavior.EndsWithHunt() || c->behavior.Is(Kind::Battle))) {
            // Its own specie matters when this creature is the target; other species count
            // whomever they are after.
            if (c->specie == specie && !onMe) continue;
            objTGT = c->gameObject();
            // Fighting takes more than two thirds of the foe's size, so 2 against 3 still flees.
            if (boxscale.z > c->boxscale.z / 1.5f) {
                behavior = Kind::Battle;
                posTGT = c->transform()->position();
            } else {
                behavior = Kind::ToFlee;
                FindPath(true);
            }
            return;
        }
        if (c->Herbivorous && c->behavior.Is(Kind::Battle) && onMe &&
            boxscale.z > c->boxscale.z / 3.0f) {
            behavior = Kind::ToFlee;
            behaviorCount = 1000;
            objTGT = c->gameObject();
            FindPath(true);
            return;
        }
    }
}

// ---------------------------------------------------------------- wander and flight points

void CreatureAI::FindPath(bool invert) {
    // Tries one random point in each call and tests it against what the creature can cross. invert
    // asks for a point to flee to, which needs objTGT.
    const ManagerAI* m = manager.get();
    const Vector3 p = transform()->position();
    const engine::GameObject* target = objTGT.get();
    const bool fleeing = invert && target;
    // Flight follows the way the pursuer faces, not the line between the two. Without a target the
    // creature's own heading is used, as in wandering.
    const float b = fleeing ? Heading(target->transform()) : Heading(transform());
    // Failed tries widen the spread: after three, angleAdd is 15, so 15 degrees to either side
    // becomes 30 in flight and 45 becomes 60 otherwise.
    const float e = (fleeing ? 15.0f : 45.0f) + angleAdd;
    const float heading = b + engine::Random::Range(-e, e);
    const float bz = boxscale.z;
    const int water = m ? m->waterLayer : -1;
    bool found = false;
    Vector3 q;
    if (CanFly) {
        const float pitchDeg = IsOnGround     ? engine::Random::Range(-90.0f, 0.0f)
                               : p.y > 200.0f ? engine::Random::Range(0.0f, 45.0f)
                                              : engine::Random::Range(-15.0f, 0.0f);
        const float dist = engine::Random::Range(10.0f, 20.0f) * bz;
        q = p + Direction(pitchDeg, heading) * dist;
        if (behavior.Is(Kind::ToRepose)) {
            RaycastHit hit;
            found = true;
            // A resting place is taken from whatever lies within 200 below the point, and water is
            // refused. With nothing below, the point in the air is kept.
            if (Physics::Linecast(Raised(q), q - Vector3::up * 200.0f, hit)) {
                if (LayerOf(hit) == water) {
                    found = false;
                } else {
                    q = hit.point;
                }
            }
        } else {
            found = Clear(Raised(p), Raised(q));
        }
    } else if ((CanWalk && !CanSwim) || (CanSwim && CanWalk && !IsOnWater && !IsInWater)) {
        const float dist = engine::Random::Range(4.0f, 10.0f) * bz;
        q = p + Direction(0, heading) * dist;
        RaycastHit hit;
        // The way must be free and ground must lie within 2 * withersSize under the point, which
        // turns down cliffs. Water counts as ground for creatures that can swim.
        if (Clear(Raised(p), Raised(q)) &&
            Physics::Linecast(Raised(q), q - Vector3::up * (2.0f * withersSize), hit)) {
            q = hit.point;
            found = !(LayerOf(hit) == water && !CanSwim);
        }
    } else if (CanSwim) {
        float pitchDeg;
        if (!IsInWater) {
            pitchDeg = engine::Random::Range(0.0f, 45.0f);
        } else if (CanDepthSwim) {
            pitchDeg = IsOnGround ? 0.0f : engine::Random::Range(0.0f, 45.0f);
        } else {
            pitchDeg = IsOnWater ? engine::Random::Range(0.0f, 45.0f)
                                 : engine::Random::Range(-60.0f, 60.0f);
        }
        const float dist =
            (fleeing ? engine::Random::Range(10.0f, 20.0f) : engine::Random::Range(4.0f, 15.0f)) *
            bz;
        q = p + Direction(pitchDeg, heading) * dist;
        // A swimmer in water refuses points above the surface, while one out of the water may take
        // them.
        found = !(IsInWater && q.y > waterY) && Clear(Raised(p), Raised(q));
    }
    // Comes before the test of found, so past 360 even a usable point is dropped and the next call
    // starts again with the narrow spread. Collisions raise angleAdd too, so failed tries are not
    // the sole way here.
    if (angleAdd > 360.0f) {
        angleAdd = 0;
        posTGT = Vector3::zero;
    } else if (found) {
        angleAdd = 0;
        posTGT = q;
    } else {
        // The creature stands still after a failed try. A fleeing one keeps its former posTGT, so
        // that it still has a point to run to.
        angleAdd += 5;
        SetInt(Params::Move, 0);
        SetInt(Params::Idle, 0);
        if (!invert) posTGT = Vector3::zero;
    }
}

}  // namespace game
