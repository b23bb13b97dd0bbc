/*
 * Sets up the manager once, keeps a creature's needs and picks its goals. StatusUpdate refreshes
 * visibility and animator state, then moves the needs or counts a corpse down. AICore reads those
 * needs: while posTGT is zero it picks a goal and returns, otherwise it checks for custom targets
 * or enemies and runs the current behaviour. Both share behaviorCount, which is a positive budget
 * for a living creature's goal and runs below zero for a corpse.
 */
#include "creatures/creature_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/terrain.h"

namespace game {

using engine::Vector3;
using Kind = CreatureAI::BehaviorKind;

namespace {
// Indexed by the numeric value of BehaviorKind, so the order must match the enum: "ToHunt" is
// entry 9 in both. The empty first entry makes empty text mean None.
constexpr std::string_view kNames[] = {"",         "ToWaypoint", "ToPath",  "ToRepose", "Repose",
                                       "ToWater",  "Water",      "ToFood",  "Food",     "ToHunt",
                                       "Hunt",     "Battle",     "Contest", "ToHerd",   "ToFlee",
                                       "ToFriend", "ToTarget",   "Dead"};
// Catches a missing or extra name, but not two names in swapped places.
static_assert(std::size(kNames) == static_cast<std::size_t>(Kind::Other));

// Clamping lands exactly on 0, which the == 0 tests in StatusUpdate rely on.
float Need(float v) {
    return std::clamp(v, 0.0f, 100.0f);
}
}  // namespace

// ---------------------------------------------------------------- behaviour text

void CreatureAI::Behavior::Assign(std::string_view text) {
    // Known text is stored as its kind alone and other_ stays empty, so comparing two behaviours
    // needs the string only for Other.
    other_.clear();
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (kNames[i] == text) {
            kind_ = static_cast<Kind>(i);
            return;
        }
    }
    kind_ = Kind::Other;
    other_ = std::string(text);
}

// For Other the view points into other_, so it must not be kept past the next assignment.
std::string_view CreatureAI::Behavior::str() const {
    return kind_ == Kind::Other ? std::string_view(other_)
                                : kNames[static_cast<std::size_t>(kind_)];
}

// The caller passes as a and b the two known kinds whose names end in suffix; only free text is
// compared by characters.
bool CreatureAI::Behavior::EndsWith(std::string_view suffix, Kind a, Kind b) const {
    if (kind_ == a || kind_ == b) return true;
    return kind_ == Kind::Other && other_.size() >= suffix.size() &&
           std::string_view(other_).substr(other_.size() - suffix.size()) == suffix;
}
bool CreatureAI::Behavior::EndsWithHunt() const {
    return EndsWith("Hunt", Kind::ToHunt, Kind::Hunt);
}
bool CreatureAI::Behavior::EndsWithFood() const {
    return EndsWith("Food", Kind::ToFood, Kind::Food);
}
bool CreatureAI::Behavior::EndsWithWater() const {
    return EndsWith("Water", Kind::ToWater, Kind::Water);
}

// ---------------------------------------------------------------- manager

void ManagerAI::Awake() {
    // A second run would list the creatures twice and shift the masks again: layer 8 becomes 256,
    // and 256 % 32 is 0, which would give mask 1.
    if (started_) return;
    started_ = true;
    for (engine::GameObject* g : engine::GameObject::FindGameObjectsWithTag("Creature")) {
        const std::string& n = g->name();
        constexpr std::string_view kClone = "(Clone)";
        // Creatures whose name ends in "(Clone)" are destroyed instead of listed; the suffix
        // elsewhere in a name does not count.
        if (n.size() >= kClone.size() &&
            std::string_view(n).substr(n.size() - kClone.size()) == kClone) {
            engine::Destroy(g);
        } else {
            creaturesList.emplace_back(g);
        }
    }
    walkableLayer = 1 << (walkableLayer % 32);
    treeLayer = 1 << (treeLayer % 32);
    if (engine::Terrain* terrain = engine::Terrain::activeTerrain.get()) {
        t = terrain;
        tdata = terrain->terrainData;
        tpos = terrain->GetPosition();
        tres = tdata ? static_cast<float>(tdata->heightmapResolution()) : 0.0f;
    }
}

// Decided afresh on each call and UseRaycast is never changed here, so terrain mode resumes once
// both t and tdata are set.
bool ManagerAI::UsesRaycast() {
    if (UseRaycast) return true;
    if (t && tdata) return false;
    if (!warnedNoTerrain_) {
        warnedNoTerrain_ = true;
        engine::Debug::LogWarning(
            "ManagerAI: terrain mode without an active terrain; creatures find the ground by ray");
    }
    return true;
}

// ---------------------------------------------------------------- conventions

Vector3 CreatureAI::Direction(float pitchDeg, float headingDeg) {
    const float p = pitchDeg * engine::Mathf::Deg2Rad;
    const float h = headingDeg * engine::Mathf::Deg2Rad;
    // Heading 0 faces +z and 90 faces +x; a positive pitch points down, so pitch 90 gives (0, -1,
    // 0).
    return Vector3(std::cos(p) * std::sin(h), -std::sin(p), std::cos(p) * std::cos(h));
}

Vector3 CreatureAI::CenterOfMass() const {
    if (const engine::Rigidbody* b = body.get()) return b->worldCenterOfMass();
    return transform()->position();
}

engine::Transform* CreatureAI::Jaw() const {
    const engine::Transform* head = HeadPos.get();
    return head && head->childCount() > 0 ? head->GetChild(0) : nullptr;
}

engine::Transform* CreatureAI::Mouth() const {
    const engine::Transform* jaw = Jaw();
    return jaw && jaw->childCount() > 0 ? jaw->GetChild(0) : nullptr;
}

// Without an animator this reads 0, so StatusUpdate takes the creature as not moving; the setters
// below then do nothing.
int CreatureAI::Int(int id) const {
    return anm ? anm->GetInteger(id) : 0;
}
void CreatureAI::SetInt(int id, int value) {
    if (anm) anm->SetInteger(id, value);
}
float CreatureAI::Float(int id) const {
    return anm ? anm->GetFloat(id) : 0.0f;
}
void CreatureAI::SetFloat(int id, float value) {
    if (anm) anm->SetFloat(id, value);
}
void CreatureAI::SetBool(int id, bool value) {
    if (anm) anm->SetBool(id, value);
}

bool CreatureAI::Ready() {
    // The first call's verdict is kept for good, so parts must be assigned before it; later
    // changes are not noticed.
    if (partsChecked_) return partsOk_;
    partsChecked_ = true;
    partsOk_ = true;
    const auto missing = [&](bool absent, std::string_view what) {
        if (!absent) return;
        partsOk_ = false;
        engine::Debug::LogWarning("CreatureAI on '" + gameObject()->name() + "': no " +
                                  std::string(what) + "; the creature idles");
    };
    const engine::Transform* skeleton =
        transform()->childCount() > 1 ? transform()->GetChild(1) : nullptr;
    missing(!skeleton || skeleton->childCount() == 0, "withers bone");
    missing(rend.empty() || !rend[0], "renderer (rend entry 0)");
    missing(!body, "rigid body");
    missing(!anm, "animator");
    missing(source.size() < 2 || !source[0] || !source[1], "two audio sources");
    missing(!HeadPos, "head node (HeadPos)");
    // Tested only when HeadPos exists, so a missing head gives one warning rather than two.
    missing(HeadPos && !Jaw(), "jaw (the head's first child)");
    return partsOk_;
}

// ---------------------------------------------------------------- set-up

void CreatureAI::FindManager() {
    engine::Camera* cam = engine::Camera::main();
    engine::GameObject* holder =
        cam ? cam->gameObject() : engine::GameObject::FindWithTag("MainCamera");
    manager = holder ? holder->GetComponent<ManagerAI>() : nullptr;
}

void CreatureAI::OnEnable() {
    FindManager();
    SetScale(transform()->localScale().x);
    // A random start spreads the needs ticks of creatures enabled together over different steps.
    loop = engine::Random::Range(0, 49 + 1);
    if (transform()->childCount() > 0) specie = transform()->GetChild(0)->gameObject()->name();
    sitIdleHash_ = engine::Animator::StringToHash(specie + "|SitIdle");
}

void CreatureAI::SetScale(float resize) {
    Size = resize;
    transform()->SetLocalScale(Vector3(resize, resize, resize));
    const engine::Transform* skeleton =
        transform()->childCount() > 1 ? transform()->GetChild(1) : nullptr;
    engine::Debug::Log(" == " + (skeleton ? skeleton->gameObject()->name() : std::string("null")));
    // Measured after the scale is set, because the distance changes with it. Without this bone
    // withersSize keeps its old value.
    if (skeleton && skeleton->childCount() > 0)
        withersSize = Vector3::Distance(transform()->position(), skeleton->GetChild(0)->position());
    if (!rend.empty() && rend[0]) boxscale = rend[0]->bounds().extents;
}

void CreatureAI::SetAI(bool on) {
    UseAI = on;
    if (on) return;
    // Switching off leaves no goal, contact or budget behind, though behavior keeps its last
    // value. Switching on changes nothing but the flag.
    objTGT = nullptr;
    posTGT = Vector3::zero;
    objCOL = nullptr;
    behaviorCount = 0;
}

// ---------------------------------------------------------------- needs

void CreatureAI::StatusUpdate() {
    ManagerAI* m = manager.get();
    if (!m) {
        FindManager();  // the camera may have woken after this creature
        m = manager.get();
        if (!m) return;
    }
    IsVisible = false;
    for (const auto& r : rend) {
        if (r && r->isVisible) {
            IsVisible = true;
            break;
        }
    }
    const engine::Camera* cam = engine::Camera::main();
    // Far, unseen creatures freeze here: needs stop changing and a corpse's countdown pauses until
    // the creature is near or visible again.
    if (!m->RealtimeGame && cam &&
        Vector3::Distance(cam->transform()->position(), transform()->position()) > 100.0f &&
        !IsVisible) {
        IsActive = false;
        if (anm) anm->cullingMode = engine::AnimatorCullingMode::CullCompletely;
        return;
    }
    IsActive = true;
    if (engine::Animator* a = anm.get()) {
        a->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
        a->speed = AnimSpeed;
        CurrAnm = a->GetCurrentAnimatorStateInfo(0);
        NextAnm = a->GetNextAnimatorStateInfo(0);
        // currframe maps the clip's fraction to 0..15: a normalised time of 2.4 gives 0.4 * 15 =
        // 6. After 15, or past half of a transition, it restarts at 0, with lastframe at -1 so
        // that it equals no frame.
        if (currframe == 15.0f || a->GetAnimatorTransitionInfo(0).normalizedTime > 0.5f) {
            currframe = 0.0f;
            lastframe = -1.0f;
        } else {
            const float t = CurrAnm.normalizedTime;
            currframe = engine::Mathf::Round((t - std::floor(t)) * 15.0f);
        }
    }

    if (Health > 0) {
        // Needs change once every 51 steps: fifty steps raise loop from 0 to 50 and the next one
        // does the work.
        if (loop == 50) {
            loop = 0;
            const bool moving = Int(Params::Move) != 0;
            if (CanSwim) {
                if (moving) Food = Need(Food - 0.01f);
                if (IsInWater || IsOnWater) {
                    Stamina = Need(Stamina + 1.0f);
                    Water = Need(Water + 1.0f);
                } else if (CanWalk) {
                    Stamina = Need(Stamina - 0.01f);
                    Water = Need(Water - 0.01f);
                } else {
                    // A swimmer that cannot walk is stranded out of water. It loses 1 health and
                    // regains 0.1 below, a net 0.9 per tick, or 1.1 once a need is at 0.
                    Stamina = Need(Stamina - 1.0f);
                    Health = Need(Health - 1.0f);
                    Water = Need(Water - 1.0f);
                }
            } else {
                if (moving) {
                    Stamina = Need(Stamina - 0.01f);
                    Water = Need(Water - 0.01f);
                    Food = Need(Food - 0.01f);
                }
                if (IsInWater) {
                    Stamina = Need(Stamina - 1.0f);
                    Health = Need(Health - 1.0f);
                }
            }
            const bool lacking = Water == 0 || Stamina == 0 || Food == 0;
            Health = Need(Health + (lacking ? -0.1f : 0.1f));
        } else {
            ++loop;
        }
    }

    // Tested after the tick rather than as its else, so a creature whose health just reached 0
    // dies in the same step.
    if (Health <= 0) {
        Food = Stamina = Water = 0;
        behavior = Kind::Dead;
        if (m->TimeAfterDead == 0) return;
        // Drops the unused goal budget so the countdown starts at 0. With TimeAfterDead 3, four
        // steps see 0, -1, -2 and -3, and the fourth removes the corpse.
        if (behaviorCount > 0) behaviorCount = 0;
        if (behaviorCount == static_cast<float>(-m->TimeAfterDead)) {
            engine::GameObject* self = gameObject();
            // Taken off the shared list before it is destroyed, so scans no longer meet it.
            std::erase_if(m->creaturesList, [self](const auto& g) { return g.get() == self; });
            engine::Destroy(self);
            return;
        }
        behaviorCount -= 1;
    }

    const float turn = Float(Params::Turn);
    // Keeps Turn in 0 to below 360 by snapping, not by wrapping: 370 becomes 0, not 10.
    if (turn >= 360.0f) {
        SetFloat(Params::Turn, 0.0f);
    } else if (turn < 0.0f) {
        SetFloat(Params::Turn, 359.9999f);
    }
}

// ---------------------------------------------------------------- decisions

void CreatureAI::AICore(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep) {
    if (!manager) return;
    if (!HasTarget()) {
        bool chosen = false;
        if (!PathEditor.empty()) {
            // Restarts the list when nextPath has run past its end or the list has become shorter.
            if (nextPath >= static_cast<int>(PathEditor.size()) || nextPath < 0) nextPath = 0;
            const _PathEditor& w = PathEditor[static_cast<std::size_t>(nextPath)];
            const int r = engine::Random::Range(0, 99 + 1);
            // The roll is 0 to 99, so priority 100 passes whenever the waypoint exists and
            // priority 0 never does.
            if (r < w._Priority && w._Waypoint) {
                objTGT = w._Waypoint;
                posTGT = w._Waypoint->transform()->position();
                behavior = Kind::ToWaypoint;
                behaviorCount = 4000;
                chosen = true;
            }
        }
        if (!chosen) {
            // The lower the need, the likelier the search: at Water 30 the rolls 31 to 74 pass, 44
            // of 75, and from 74 up none do. Water is tried before food, and food before rest.
            if (CanWalk && Water < static_cast<float>(engine::Random::Range(0, 74 + 1))) {
                FindWater();
                behaviorCount = 4000;
            } else if (Food < static_cast<float>(engine::Random::Range(0, 74 + 1))) {
                const bool found = FindFood();
                // Prey is sought only by creatures that are not herbivorous, and only after
                // FindFood came back empty.
                if (!Herbivorous && !found) FindPrey();
                behaviorCount = 4000;
            } else if (!CanSwim && Stamina < static_cast<float>(engine::Random::Range(0, 49 + 1))) {
                behavior = Kind::ToRepose;
                FindPath(false);
                behaviorCount = 4000;
            } else if (engine::Random::Range(0, 1 + 1) == 0) {
                FindFriend();
                behaviorCount = 4000;
            }
        }
        // Reached without a target when a search failed or no need was picked; wandering then
        // fills the gap.
        if (!HasTarget()) {
            behavior = Kind::ToPath;
            FindPath(false);
            behaviorCount = 4000;
        }
        return;
    }
    bool custom = false;
    if (!TargetEditor.empty()) custom = FindCustomTarget();
    // A custom target takes precedence, so the enemy scan runs only when none was found.
    if (!custom) FindEnemy();
    ExecuteBehavior(idle1, idle2, idle3, idle4, eat, drink, sleep);
}

void CreatureAI::ClearTarget() {
    // Zeroing posTGT is what makes HasTarget false and lets AICore choose again; behavior and its
    // budget are left as they are.
    objTGT = nullptr;
    posTGT = Vector3::zero;
}

void CreatureAI::OnCollisionExit(const engine::Collision& /*collision*/) {
    // Any contact that ends clears objCOL, which makes Touching false.
    objCOL = nullptr;
}

}  // namespace game
