// The living world in a run (module "world"): on map 1 the run's own goal walks the animal to
// the bird flock until it first walks into it (or for the run goal's time at most), and the
// report's "world" section shows the sky, the weather, the flocks, the scene animals and the
// lake creatures as the game scene left them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/world_content.h"
#include "core/player.h"
#include "creatures/creature_ai.h"
#include "creatures/scene_animals.h"
#include "creatures/world_scripts.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/sky.h"
#include "scheduler.h"

namespace host {
namespace {

// Module name shared by the scheduler goal and the report section, so both appear under the same
// key.
constexpr const char* kModule = "world";

// There is no default case: a value outside the four named states drops out of the switch and
// gives an empty string, which the report then shows.
const char* StateName(game::SceneWildAnimalAction::State s) {
    switch (s) {
        case game::SceneWildAnimalAction::State::Nono:
            return "Nono";
        case game::SceneWildAnimalAction::State::Wander:
            return "Wander";
        case game::SceneWildAnimalAction::State::Pursue:
            return "Pursue";
        case game::SceneWildAnimalAction::State::Evade:
            return "Evade";
    }
    return "";
}

// One creature followed through a scene. The Ref may go null when the creature is destroyed, so
// everything the report needs is copied into the other fields while it still lives.
struct CreatureTrack {
    engine::Ref<game::CreatureAI> ai;
    nlohmann::json last;  // as it was when last seen
    engine::Vector3 at;
    // Length of the path walked, not the distance from the start: 3 units out and 3 back give 6.
    double moved = 0;
    // Each distinct behavior once, in the order first seen.
    std::vector<std::string> behaviors;
};

// What the run has seen of the current game scene's world.
struct World {
    engine::Ref<game::SkyRoatate> sky;  // a new one: a new scene
    std::int64_t frames = 0;
    float rotation = 0;
    nlohmann::json weather = nlohmann::json::object();
    engine::Ref<game::WeatherController> weatherController;
    std::vector<engine::Ref<game::GlobalFlock>> flocks;
    std::vector<engine::Ref<game::SpawnAnimals>> groups;
    std::vector<CreatureTrack> creatures;
    nlohmann::json flocksJson = nlohmann::json::array();
    nlohmann::json groupsJson = nlohmann::json::array();
    bool reachedFlock = false;

    // Looks up the new scene's objects once, so a flock, group or creature that appears later in
    // the same scene is not followed. The rotation, the weather and reachedFlock are left as they
    // were, so a flock reached once keeps the goal finished for later scenes too.
    void SceneChanged(game::SkyRoatate* newSky) {
        sky = newSky;
        frames = 0;
        weatherController = engine::FindObjectOfType<game::WeatherController>(true);
        flocks.clear();
        for (game::GlobalFlock* f : engine::FindObjectsOfType<game::GlobalFlock>())
            flocks.emplace_back(f);
        groups.clear();
        for (game::SpawnAnimals* s : engine::FindObjectsOfType<game::SpawnAnimals>())
            groups.emplace_back(s);
        creatures.clear();
        if (auto* m = engine::FindObjectOfType<game::ManagerAI>()) {
            for (const auto& g : m->creaturesList) {
                game::CreatureAI* c = g ? g->GetComponent<game::CreatureAI>() : nullptr;
                // The track starts at the creature's present position. Starting from zero would
                // count the way from the world's origin as its first move, 100 units for a
                // creature standing at x = 100.
                if (c) creatures.push_back({c, {}, c->transform()->position(), 0, {}});
            }
        }
    }

    // Runs after every frame and copies live state into plain JSON, so Json() still has the last
    // picture once the scene's objects are gone.
    void Watch() {
        if (!sky) {
            // A scene without one is no game scene: what the last one showed stays.
            auto* current = engine::FindObjectOfType<game::SkyRoatate>();
            // The return has to come before the arrays below are rebuilt, otherwise the dead Refs
            // of the last scene would leave them empty.
            if (!current) return;
            SceneChanged(current);
        }
        ++frames;
        if (const engine::Camera* cam = engine::Camera::main()) {
            const auto* box = cam->GetComponent<engine::Skybox>();
            // Without a camera, skybox or material the last rotation read is kept.
            if (box && box->material) rotation = box->material->GetFloat("_Rotation");
        }
        if (const engine::SkySystem* s = engine::SkySystem::instance.get()) {
            const engine::WeatherPreset* p = s->currentWeather();
            const game::WeatherController* w = weatherController.get();
            const engine::GameObject* rain = w ? w->RainCamera.get() : nullptr;
            // No current preset gives an empty name, and a missing controller or rain camera
            // counts as false.
            weather = {{"preset", p ? p->name : std::string()},
                       {"changes", s->changes()},
                       {"rainCamera", rain && rain->activeSelf()}};
        }
        flocksJson = nlohmann::json::array();
        for (const auto& f : flocks) {
            if (f)
                flocksJson.push_back({{"birds", f->allBirds.size()}, {"scattered", f->scatters()}});
        }
        groupsJson = nlohmann::json::array();
        for (const auto& g : groups) {
            if (!g) continue;
            nlohmann::json states = nlohmann::json::array();
            for (const auto& a : g->_SpawnedObjects) {
                // An animal that is gone or lacks this component adds no state, while "animals"
                // below still counts its entry. The states list can therefore be shorter than that
                // number.
                const auto* action = a ? a->GetComponent<game::SceneWildAnimalAction>() : nullptr;
                if (action) states.push_back(StateName(action->m_state));
            }
            groupsJson.push_back({{"created", g->created()},
                                  {"animals", g->_SpawnedObjects.size()},
                                  {"states", states},
                                  {"evades", content::AnimalSense::Evades(g->GetInstanceID())}});
        }
        for (CreatureTrack& t : creatures) {
            const game::CreatureAI* c = t.ai.get();
            if (!c) continue;  // a corpse that went: its last look stays
            const engine::Vector3 p = c->transform()->position();
            // Only x and z count, so bobbing or sinking in water is not movement. A step of 3 in x
            // and 4 in z adds 5.
            t.moved += std::hypot(p.x - t.at.x, p.z - t.at.z);
            t.at = p;
            const std::string b(c->behavior.str());
            if (!b.empty() &&
                std::find(t.behaviors.begin(), t.behaviors.end(), b) == t.behaviors.end())
                t.behaviors.push_back(b);
            t.last = {{"species", c->specie},  {"behavior", b},   {"Health", c->Health},
                      {"Water", c->Water},     {"Food", c->Food}, {"Stamina", c->Stamina},
                      {"dead", c->Health <= 0}};
        }
    }

    // Builds the section from the copies alone and touches no scene object. The distance and
    // behaviors are added to each creature's last look here, as they are kept outside it.
    nlohmann::json Json() const {
        nlohmann::json list = nlohmann::json::array();
        for (const CreatureTrack& t : creatures) {
            nlohmann::json j = t.last;
            j["moved"] = t.moved;
            j["behaviors"] = t.behaviors;
            list.push_back(std::move(j));
        }
        return {{"sky", {{"rotation", rotation}, {"frames", frames}}},
                {"weather", weather},
                {"flocks", flocksJson},
                {"sceneAnimals", groupsJson},
                {"creatures", list}};
    }

    // The run's own goal: to the flock until the animal first walks into it.
    std::optional<Steer> ToFlock() {
        // Once set, this flag ends the goal for good, even after the birds have settled again.
        if (reachedFlock) return std::nullopt;
        game::Player* player = game::Player::Instance.get();
        const game::GlobalFlock* flock = flocks.empty() ? nullptr : flocks.front().get();
        if (!player || !flock) return std::nullopt;
        // The flock's own scatter count is the proof of arrival, so no distance limit is needed
        // here. Only the first flock found is steered to and tested.
        if (flock->scatters() > 0) {
            reachedFlock = true;
            return std::nullopt;
        }
        engine::Vector3 d = flock->transform()->position() - player->transform()->position();
        // Height is dropped so that a flock in the air does not shorten the ground direction after
        // normalizing.
        d.y = 0;
        // Below a squared length of 1e-6, about 0.001 units, there is no usable direction to
        // normalize, so a default Steer is returned instead.
        if (d.sqrMagnitude() < 1e-6f) return Steer{};
        return Steer{.direction = d.normalized()};
    }
};

// The callbacks share ownership of the World, which lives as long as they do. Watching and
// reporting happen on every map, and only the walk is tied to map 1. ToFlock has no flock to offer
// until Watch has first filled the list.
void Install(ModuleContext& m) {
    auto world = std::make_shared<World>();
    if (m.options.map == 1) {
        m.scheduler.AddGoal({.module = kModule,
                             .name = "flock",
                             .priority = GoalPriority::RunGoal,
                             .steer = [world] { return world->ToFlock(); },
                             .limitSeconds = Scheduler::kRunGoalSeconds});
    }
    m.AddAfterFrame([world] { world->Watch(); });
    m.AddReportSection(kModule, [world] { return world->Json(); });
}

}  // namespace

HOST_MODULE("world", Install);

}  // namespace host
