#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "content/lake_creatures.h"
#include "creatures/creature_ai.h"
#include "creatures/spinosaurus_ai.h"
#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/terrain.h"

namespace creature_testing {

using content::LakeCreatureDef;
using engine::GameObject;
using engine::Vector3;
using game::CreatureAI;
using game::ManagerAI;
using game::SpinosaurusAI;

inline constexpr int kWalkLayer = 10;
inline constexpr int kWaterLayer = 4;

// A flat world: ground at height 0 on the walk layer (a box, so the ray rule finds it), the main
// camera carrying the manager, and the creatures of each test built in the same scope as the
// manager (it lists them when it wakes). Ray mode and a real-time manager unless a test says.
class CreatureWorldTest : public testing_support::EngineTest {
  protected:
    void SetUp() override { content::RegisterLakeCreatureAssets(); }

    static GameObject* Box(const char* name, Vector3 center, Vector3 size, int layer = 0,
                           bool trigger = false) {
        GameObject* g = GameObject::Create(name);
        g->SetLayer(layer);
        g->transform()->SetPosition(center);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return g;
    }
    // A trigger water volume whose top is at `top`, over ground whose top is at `floor`.
    static void Pool(Vector3 center, Vector3 size, float top) {
        Box("Water", Vector3(center.x, top - size.y * 0.5f, center.z), size, kWaterLayer, true);
    }

    // Builds the ground, whatever `extra` adds, the creatures and the manager, then wakes them.
    std::vector<SpinosaurusAI*> World(const std::vector<LakeCreatureDef>& defs,
                                      const std::function<void()>& extra = {}) {
        std::vector<SpinosaurusAI*> out;
        engine::BuildScope scope;
        if (withGround) Box("Ground", Vector3(0, -0.5f, 0), Vector3(400, 1, 400), kWalkLayer);
        if (extra) extra();
        for (LakeCreatureDef s : defs) {
            // The ground is at 0, the creatures' default water level: keep them dry.
            if (s.waterY == 0) s.waterY = -1000;
            out.push_back(content::BuildLakeCreature(s));
        }
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(cameraAt);
        cam->AddComponent<engine::Camera>();
        manager = cam->AddComponent<ManagerAI>();
        manager->RealtimeGame = realtime;
        manager->UseRaycast = rayMode;
        manager->walkableLayer = kWalkLayer;
        manager->waterLayer = kWaterLayer;
        return out;
    }
    SpinosaurusAI* One(LakeCreatureDef def = {}) { return World({def})[0]; }

    static LakeCreatureDef Herbivore(Vector3 at, float water = 100) {
        LakeCreatureDef s;
        s.species = "Parasaurolophus";
        s.herbivorous = true;
        s.position = at;
        s.water = water;
        return s;
    }
    static LakeCreatureDef Carnivore(Vector3 at, float food = 100) {
        LakeCreatureDef s;
        s.canAttack = true;
        s.position = at;
        s.food = food;
        return s;
    }

    bool withGround = true;
    bool realtime = true;
    bool rayMode = true;
    Vector3 cameraAt = Vector3(0, 50, -50);
    ManagerAI* manager = nullptr;
};

}  // namespace creature_testing
