#include "platform/animal/terrain_probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine_fixture.h"
#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace engine {
namespace {

class TerrainProbeTest : public testing_support::EngineTest {
  protected:
    // A 100 m square of terrain at 4 m, from (0, 0) to (100, 100), with no collider: only
    // its heights carry animals.
    void MakeTerrain() {
        GameObject* ground = GameObject::Create("Terrain");
        auto data = std::make_shared<TerrainData>();
        data->SetSize(Vector3(100, 10, 100));
        const int n = data->heightmapResolution();
        data->SetHeights(std::vector<float>(static_cast<std::size_t>(n * n), 0.4f));
        ground->AddComponent<Terrain>()->terrainData = data;
    }
    // A walkable box whose top is at 2 m, and a pond volume whose surface is at 1 m.
    void MakePhysicsWorld() {
        GameObject* floor = GameObject::Create("Floor");
        floor->SetLayer(LayerMask::NameToLayer("WalkLayer"));
        floor->transform()->SetPosition(Vector3(0, 1, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(1000, 2, 1000);
        GameObject* pond = GameObject::Create("Pond");
        pond->SetLayer(LayerMask::NameToLayer("Water"));
        auto* volume = pond->AddComponent<BoxCollider>();
        volume->size = Vector3(20, 2, 20);
        volume->isTrigger = true;
    }
    TerrainProbe probe_;
};

TEST_F(TerrainProbeTest, ReadsTheTerrainAndItsOwnWaterBoxElsePhysics) {
    MakePhysicsWorld();
    Frames(1);
    // Neither terrain nor box: what physics says, as the default probe.
    EXPECT_EQ(probe_.GroundHeight(Vector3(50, 5, 50), 10, 10), std::optional<float>(2.0f));
    EXPECT_EQ(probe_.WaterSurface(Vector3(0, 0, 0), 0.5f), std::optional<float>(1.0f));
    EXPECT_EQ(probe_.WaterSurface(Vector3(50, 0, 50), 0.5f), std::nullopt);

    MakeTerrain();
    probe_.SetWater(Bounds(Vector3(50, 5, 50), Vector3(20, 10, 20)));  // surface at 10 m
    Frames(1);
    const struct {
        Vector3 at;
        float above, below;
        std::optional<float> ground;
    } grounds[] = {
        {{50, 5, 50}, 10, 10, 4.0f},           // the terrain, not the box under it
        {{50, 20, 50}, 1, 10, std::nullopt},   // too far below the ray's start
        {{50, 1, 50}, 1, 0.5f, std::nullopt},  // above the ray's start
        {{150, 5, 50}, 10, 10, std::nullopt},  // off the terrain
    };
    for (const auto& g : grounds)
        EXPECT_EQ(probe_.GroundHeight(g.at, g.above, g.below), g.ground) << g.at.x << "," << g.at.y;

    const struct {
        Vector3 at;
        float radius;
        std::optional<float> surface;
    } waters[] = {
        {{50, 5, 50}, 0.5f, 10.0f},          // inside the box
        {{61, 5, 50}, 0.5f, std::nullopt},   // beside it
        {{61, 5, 50}, 1.5f, 10.0f},          // beside it, within the radius
        {{50, 11, 50}, 0.5f, std::nullopt},  // over it
        {{0, 0, 0}, 0.5f, std::nullopt},     // the pond that physics knows is not its water
    };
    for (const auto& w : waters)
        EXPECT_EQ(probe_.WaterSurface(w.at, w.radius), w.surface) << w.at.x << "," << w.at.y;

    probe_.ClearWater();
    EXPECT_EQ(probe_.WaterSurface(Vector3(0, 0, 0), 0.5f), std::optional<float>(1.0f));
}

}  // namespace
}  // namespace engine
