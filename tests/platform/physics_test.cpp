#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::ForceMode;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Terrain;
using engine::TerrainCollider;
using engine::TerrainData;
using engine::Vector3;

constexpr float kTol = 1e-3f;

std::string NameOf(const Collider* c) {
    return c ? c->gameObject()->name() : "null";
}

// Writes "step:who Event other" for every physics message its object hears.
class Recorder : public engine::Script {
  public:
    std::vector<std::string>* log = nullptr;
    std::vector<Collision>* collisions = nullptr;
    std::function<void(Collider* other)> onTriggerEnter;

    void OnTriggerEnter(Collider* o) override {
        Add("TriggerEnter", o);
        if (onTriggerEnter) onTriggerEnter(o);
    }
    void OnTriggerStay(Collider* o) override { Add("TriggerStay", o); }
    void OnTriggerExit(Collider* o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { AddCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { AddCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { AddCollision("CollisionExit", c); }

  private:
    void Add(const char* what, Collider* other) {
        if (!log) return;
        log->push_back(std::to_string(engine::Engine::Current().fixedStepCount()) + ":" +
                       gameObject()->name() + " " + what + " " + NameOf(other));
    }
    void AddCollision(const char* what, const Collision& c) {
        Add(what, c.collider);
        if (collisions) collisions->push_back(c);
    }
};

class PhysicsTest : public testing_support::EngineTest {
  protected:
    // One fixed step (20 ms) per frame.
    void Steps(int n) { Frames(n, 20000); }

    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}, int layer = 0,
                    bool trigger = false) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->SetLayer(layer);
        auto* b = g->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return g;
    }

    GameObject* MakeTerrain(int n, Vector3 size, Vector3 pos,
                            const std::function<float(int, int)>& height) {
        auto data = std::make_shared<TerrainData>();
        data->SetHeightmapResolution(n);
        data->SetSize(size);
        std::vector<float> h(static_cast<std::size_t>(n * n));
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                h[static_cast<std::size_t>(z * n + x)] = height(x, z);
        data->SetHeights(h);
        GameObject* g = GameObject::Create("Terrain");
        g->transform()->SetPosition(pos);
        g->AddComponent<Terrain>()->terrainData = data;
        g->AddComponent<TerrainCollider>();
        return g;
    }

    // A sphere collider on an object of its own.
    GameObject* Sphere(const std::string& name, Vector3 pos, float radius = 0.25f) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<SphereCollider>()->radius = radius;
        return g;
    }

    // A sphere on a kinematic body, with no script at all.
    Rigidbody* Still(const std::string& name, Vector3 pos) {
        auto* rb = Sphere(name, pos)->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return rb;
    }

    // A gravity-free sphere body with a recorder.
    Rigidbody* Mover(const std::string& name, Vector3 pos, Vector3 velocity, float radius = 0.25f) {
        GameObject* g = Sphere(name, pos, radius);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->velocity = velocity;
        Listen(g);
        return rb;
    }

    Recorder* Listen(GameObject* g) {
        auto* r = g->AddComponent<Recorder>();
        r->log = &log;
        r->collisions = &collisions;
        return r;
    }

    std::vector<std::string> log;
    std::vector<Collision> collisions;
};

// ---------------------------------------------------------------- terrain data

using TerrainTest = PhysicsTest;

TEST_F(TerrainTest, SampleHeightAndNormalOfPlaneAndSlopes) {
    struct Case {
        const char* name;
        std::function<float(int, int)> height;        // normalised, per sample
        std::function<float(float, float)> expected;  // world height above the corner at (dx, dz)
        Vector3 normal;
    };
    const int n = 17;
    const Vector3 size(32, 8, 64);
    const float last = static_cast<float>(n - 1);
    const Case cases[] = {
        {"plane", [](int, int) { return 0.5f; }, [](float, float) { return 4.0f; }, Vector3::up},
        {"slope x", [&](int x, int) { return x / last; },
         [](float dx, float) { return dx * 8.0f / 32.0f; }, Vector3(-0.25f, 1, 0).normalized()},
        {"slope z", [&](int, int z) { return 0.2f + 0.6f * z / last; },
         [](float, float dz) { return 1.6f + dz * 4.8f / 64.0f; },
         Vector3(0, 1, -4.8f / 64.0f).normalized()},
    };
    const Vector3 corner(10, 5, -20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terrain* t = MakeTerrain(n, size, corner, c.height)->GetComponent<Terrain>();
        // Interior, a sample corner, the near and far edges.
        const Vector3 offsets[] = {
            {3.3f, 0, 17.9f}, {8, 0, 12}, {0, 0, 0}, {32, 0, 64}, {32, 0, 5}};
        for (const Vector3& o : offsets) {
            const Vector3 p = corner + o + Vector3(0, 100, 0);  // y is ignored
            EXPECT_NEAR(t->SampleHeight(p), c.expected(o.x, o.z), kTol);
            const Vector3 normal = t->SampleNormal(p);
            EXPECT_NEAR(Vector3::Distance(normal, c.normal), 0, kTol);
        }
        // Outside the terrain the nearest edge is read.
        EXPECT_NEAR(t->SampleHeight(corner + Vector3(40, 0, 70)), c.expected(32, 64), kTol);
        EXPECT_NEAR(t->terrainData->GetHeight(n - 1, 0), c.expected(32, 0), kTol);
        engine::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TerrainTest, ActiveTerrainIsFirstEnabledAndResetsPerEngine) {
    auto* a = MakeTerrain(2, {1, 1, 1}, {}, [](int, int) { return 0.f; })->GetComponent<Terrain>();
    auto* b = MakeTerrain(2, {1, 1, 1}, {}, [](int, int) { return 0.f; })->GetComponent<Terrain>();
    EXPECT_EQ(Terrain::activeTerrain.get(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Terrain::activeTerrain.get(), b);
    a->SetEnabled(true);
    EXPECT_EQ(Terrain::activeTerrains(), (std::vector<Terrain*>{a, b}));
    engine::DestroyImmediate(a->gameObject());
    EXPECT_EQ(Terrain::activeTerrain.get(), b);
    Reset();
    EXPECT_EQ(Terrain::activeTerrain.get(), nullptr);
    EXPECT_TRUE(Terrain::activeTerrains().empty());
}

// ---------------------------------------------------------------- rays on terrain

using PhysicsTerrainTest = PhysicsTest;

TEST_F(PhysicsTerrainTest, DownwardRaysHitTheAnalyticSlopeEverywhere) {
    // Heights 0.25..0.75: the heightfield's box centre is far from the corner's height, so a
    // misplaced heightfield shows as an offset on every hit.
    const int n = 9;
    const Vector3 size(16, 8, 32), corner(-5, 3, 7);
    GameObject* go = MakeTerrain(n, size, corner, [](int x, int) { return 0.25f + 0.5f * x / 8; });
    auto analytic = [&](float u) { return corner.y + 8.0f * (0.25f + 0.5f * u); };
    const Vector3 normal = Vector3(-4.0f / 16.0f, 1, 0).normalized();
    struct Case {
        const char* name;
        float u, v;
    };
    const Case cases[] = {
        {"interior", 0.37f, 0.61f}, {"sample corner", 0.5f, 0.25f}, {"cell edge", 0.625f, 0.3f},
        {"near corner", 0, 0},      {"far edge x", 1, 0.4f},        {"far edge z", 0.3f, 1},
        {"far corner", 1, 1},       {"near edge x", 0, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 origin(corner.x + c.u * size.x, 50, corner.z + c.v * size.z);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, Vector3::down, hit));
        EXPECT_NEAR(hit.point.y, analytic(c.u), kTol);
        EXPECT_NEAR(hit.distance, 50 - analytic(c.u), kTol);
        EXPECT_NEAR(Vector3::Distance(hit.normal, normal), 0, kTol);
        EXPECT_EQ(hit.collider, go->GetComponent<TerrainCollider>());
        EXPECT_EQ(hit.transform(), go->transform());
    }
    // Past the far edges there is nothing to hit.
    EXPECT_FALSE(Physics::Raycast(corner + Vector3(16.2f, 50, 5), Vector3::down));
    EXPECT_FALSE(Physics::Raycast(corner + Vector3(5, 50, 32.2f), Vector3::down));
    EXPECT_FALSE(Physics::Raycast(corner + Vector3(-0.2f, 50, 5), Vector3::down));
}

TEST_F(PhysicsTerrainTest, RaysAgreeWithSampleHeightOnBumpyCells) {
    // Non-planar cells show which diagonal splits them.
    const int n = 5;
    const Vector3 size(8, 6, 8), corner(2, -1, 3);
    GameObject* go = MakeTerrain(n, size, corner, [](int x, int z) {
        return 0.5f + 0.4f * std::sin(1.7f * x + 0.3f) * std::cos(2.3f * z);
    });
    auto* t = go->GetComponent<Terrain>();
    // Samples, points on either side of each cell's diagonal, and the far edges.
    std::vector<float> along;
    for (int cell = 0; cell < n - 1; ++cell)
        for (float f : {0.0f, 0.1f, 0.45f, 0.55f, 0.9f})
            along.push_back((static_cast<float>(cell) + f) / static_cast<float>(n - 1));
    along.push_back(1.0f);
    for (float u : along) {
        for (float v : along) {
            const Vector3 origin(corner.x + u * size.x, 20, corner.z + v * size.z);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(origin, Vector3::down, hit)) << u << "," << v;
            EXPECT_NEAR(hit.point.y, corner.y + t->SampleHeight(origin), kTol) << u << "," << v;
        }
    }
}

TEST_F(PhysicsTerrainTest, FlatTerrainAndHorizontalRayThroughAHill) {
    const Vector3 corner(0, 2, 0);
    GameObject* flat = MakeTerrain(3, {10, 10, 10}, corner, [](int, int) { return 0.6f; });
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({4, 20, 4}, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 8, kTol);
    engine::DestroyImmediate(flat);

    // A ridge along z: a level ray across it crosses several triangles but hits once.
    MakeTerrain(9, {8, 4, 8}, corner, [](int x, int) { return x == 4 ? 1.0f : 0.0f; });
    auto hits = Physics::RaycastAll({-1, 4, 3.3f}, Vector3::right);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 3.5f, kTol);  // the slope from (3, 0) up to (4, 4)
}

// A ray of layers holding a terrain and nothing else skips the broadphase: what else shares or
// leaves those layers must still be met, and the nearer of two terrains.
TEST_F(PhysicsTerrainTest, RaysOnATerrainsLayerMeetWhatElseIsThere) {
    const int walk = LayerMask::NameToLayer("WalkLayer");
    const int walkMask = LayerMask::GetMask({"WalkLayer"});
    const int defaultMask = LayerMask::GetMask({"Default"});
    GameObject* low = MakeTerrain(3, {10, 10, 10}, {0, 0, 0}, [](int, int) { return 0.2f; });
    low->SetLayer(walk);
    GameObject* box = Box("box", {5, 6, 5}, {1, 1, 1}, walk);
    auto hitY = [](int mask) {
        RaycastHit hit;
        return Physics::Raycast({5, 20, 5}, Vector3::down, hit, 100.0f, mask,
                                QueryTriggerInteraction::Ignore)
                   ? hit.point.y
                   : -1.0f;
    };
    EXPECT_NEAR(hitY(walkMask), 6.5f, kTol);
    EXPECT_EQ(Physics::RaycastAll({5, 20, 5}, Vector3::down, 100.0f, walkMask).size(), 2u);

    box->SetLayer(0);
    EXPECT_NEAR(hitY(walkMask), 2.0f, kTol);
    EXPECT_NEAR(hitY(defaultMask), 6.5f, kTol);
    EXPECT_EQ(hitY(LayerMask::GetMask({"Animal"})), -1.0f);
    box->GetComponent<BoxCollider>()->isTrigger = true;
    box->SetLayer(walk);
    EXPECT_NEAR(hitY(walkMask), 2.0f, kTol);

    // A higher terrain made later, first on another layer, then on the same.
    engine::DestroyImmediate(box);
    GameObject* high = MakeTerrain(3, {10, 10, 10}, {0, 0, 0}, [](int, int) { return 0.4f; });
    EXPECT_NEAR(hitY(walkMask), 2.0f, kTol);
    EXPECT_NEAR(hitY(defaultMask), 4.0f, kTol);
    high->SetLayer(walk);
    EXPECT_NEAR(hitY(walkMask), 4.0f, kTol);
    EXPECT_EQ(Physics::RaycastAll({5, 20, 5}, Vector3::down, 100.0f, walkMask,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              2u);
}

// ---------------------------------------------------------------- queries

using PhysicsQueryTest = PhysicsTest;

TEST_F(PhysicsQueryTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("WalkLayer"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Enemy");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::GetMask({"Water", "Animal", "Nope"}), (1 << 4) | (1 << 8));
    EXPECT_EQ(Physics::DefaultRaycastLayers & (1 << 2), 0);
    LayerMask::SetLayerName(12, "Herd");
    EXPECT_EQ(LayerMask::NameToLayer("Herd"), 12);
    LayerMask::SetLayerName(40, "Bad");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "out of range"));
    Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Herd"), -1);
}

TEST_F(PhysicsQueryTest, RaysHonourLayerMasks) {
    struct Case {
        const char* layer;
        int mask;
        bool hits;
    };
    const Case cases[] = {
        {"Default", Physics::DefaultRaycastLayers, true},
        {"Ignore Raycast", Physics::DefaultRaycastLayers, false},
        {"Ignore Raycast", Physics::AllLayers, true},
        {"Animal", LayerMask::GetMask({"Water"}), false},
        {"Animal", LayerMask::GetMask({"Water", "Animal"}), true},
        {"Default", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.mask));
        GameObject* box = Box("box", {0, 0, 5}, {1, 1, 1}, LayerMask::NameToLayer(c.layer));
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, Vector3::forward, 100.0f, c.mask), c.hits);
        engine::DestroyImmediate(box);
    }
}

TEST_F(PhysicsQueryTest, TriggersFollowQueryTriggerInteraction) {
    Box("trigger", {0, 0, 3}, {1, 1, 1}, 0, true);
    Box("wall", {0, 0, 6});
    struct Case {
        bool global;
        QueryTriggerInteraction q;
        const char* first;
        float distance;
    };
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "trigger", 2.5f},
        {false, QueryTriggerInteraction::UseGlobal, "wall", 5.5f},
        {false, QueryTriggerInteraction::Collide, "trigger", 2.5f},
        {true, QueryTriggerInteraction::Ignore, "wall", 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.global ? " global on" : " global off"));
        Physics::queriesHitTriggers = c.global;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, Physics::Infinity,
                                     Physics::DefaultRaycastLayers, c.q));
        EXPECT_EQ(NameOf(hit.collider), c.first);
        EXPECT_NEAR(hit.distance, c.distance, kTol);
        EXPECT_NEAR(Vector3::Distance(hit.normal, Vector3::back), 0, kTol);
        const auto all = Physics::OverlapSphere({0, 0, 3}, 0.2f, Physics::AllLayers, c.q);
        EXPECT_EQ(all.size(), std::string(c.first) == "trigger" ? 1u : 0u);
    }
}

TEST_F(PhysicsQueryTest, RaycastAllLinecastAndSphereCast) {
    Box("far", {0, 0, 9});
    Box("near", {0, 0, 3});
    Box("mid", {0, 0, 6});
    const auto hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0].collider), "near");
    EXPECT_EQ(NameOf(hits[1].collider), "mid");
    EXPECT_EQ(NameOf(hits[2].collider), "far");
    EXPECT_NEAR(hits[2].distance, 8.5f, kTol);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward, 6.0f).size(), 2u);

    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 2.4f}, hit));
    ASSERT_TRUE(Physics::Linecast({0, 0, 7}, {0, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "mid");
    EXPECT_NEAR(hit.point.z, 6.5f, kTol);

    // The sphere's centre stops a radius short of the face; it clips the box off-axis too.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward, hit));
    EXPECT_EQ(NameOf(hit.collider), "near");
    EXPECT_NEAR(hit.distance, 2.0f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-2f);
    EXPECT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.5f, Vector3::forward, hit));
    EXPECT_FALSE(Physics::Raycast({0.8f, 0, 0}, Vector3::forward));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::back, hit));
    // Starting inside "near", the sweep passes it by.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 2.3f}, 0.5f, Vector3::forward, hit));
    EXPECT_EQ(NameOf(hit.collider), "mid");
    EXPECT_NEAR(hit.distance, 2.7f, 1e-2f);
}

TEST_F(PhysicsQueryTest, OverlapSphereListsCollidersInCreationOrder) {
    GameObject* a = Box("a", {1, 0, 0});
    Box("b", {-1, 0, 0});
    Box("c", {0, 1, 0}, {1, 1, 1}, LayerMask::NameToLayer("Water"));
    Box("out", {5, 0, 0});
    // Re-registering "a" puts it last in the world; the result keeps creation order.
    auto names = [](const std::vector<Collider*>& cs) {
        std::string s;
        for (Collider* c : cs)
            s += NameOf(c);
        return s;
    };
    a->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f)), "bc");
    a->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f)), "abc");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f, ~LayerMask::GetMask({"Water"}))), "ab");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.4f)), "");
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.1f));
    a->SetActive(false);
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f)), "bc");
}

TEST_F(PhysicsQueryTest, OverlapSphereInACrowdListsEachColliderOnce) {
    // Boxes that each touch the sphere in several points, more than a short scan handles.
    for (int i = 0; i < 40; ++i)
        Box("box" + std::to_string(i), {0.05f * static_cast<float>(i % 7), 0, 0.05f * (i / 7)});
    const auto all = Physics::OverlapSphere({0, 0, 0}, 3.0f);
    ASSERT_EQ(all.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(NameOf(all[static_cast<std::size_t>(i)]), "box" + std::to_string(i));
}

TEST_F(PhysicsQueryTest, OverlapSphereWithAFilterLeavesOutOnlyTheRejected) {
    MakeTerrain(5, {20, 2, 20}, {-10, -1, -10}, [](int x, int z) { return 0.1f * (x + z); });
    for (int i = 0; i < 30; ++i) {
        Box("box" + std::to_string(i), {0.3f * static_cast<float>(i % 6) - 1, 0, 0.3f * (i / 6)},
            {1, 1, 1}, i % 4 == 0 ? LayerMask::NameToLayer("Water") : 0, i % 5 == 0);
    }
    const std::vector<Collider*> all = Physics::OverlapSphere({0, 0, 0}, 4.0f, Physics::AllLayers,
                                                              QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 31u);  // the terrain too
    std::vector<Collider*> kept;
    for (Collider* c : all) {
        if (c->kind() != Collider::Kind::Terrain && c->gameObject()->name().back() % 3 != 0)
            kept.push_back(c);
    }
    int asked = 0;
    const std::vector<Collider*> filtered = Physics::OverlapSphere(
        {0, 0, 0}, 4.0f, Physics::AllLayers, QueryTriggerInteraction::Collide,
        [&asked](const Collider& c) {
            ++asked;
            return c.kind() != Collider::Kind::Terrain && c.gameObject()->name().back() % 3 != 0;
        });
    EXPECT_EQ(filtered, kept);
    EXPECT_GE(asked, 31);
    // Layer and trigger rules still come first.
    const auto water = Physics::OverlapSphere({0, 0, 0}, 4.0f, LayerMask::GetMask({"Water"}),
                                              QueryTriggerInteraction::Ignore,
                                              [](const Collider&) { return true; });
    EXPECT_EQ(water.size(), 6u);  // boxes 4, 8, 12, 16, 24, 28 (0 and 20 are triggers)
}

TEST_F(PhysicsQueryTest, QueriesSeeCurrentTransformsAndFields) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* box = Box("box", {0, 0, 5});
    box->transform()->SetParent(parent->transform());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward));

    box->transform()->SetPosition({3, 0, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));
    parent->transform()->SetPosition({-3, 0, 0});  // moves the child back onto the ray
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kTol);

    parent->transform()->SetLocalScale({1, 1, 3});  // the box now spans z 13.5..16.5
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 5 * 3 - 1.5f, kTol);

    parent->transform()->SetLocalScale({1, 1, 1});
    box->GetComponent<BoxCollider>()->size = {1, 1, 4};
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 3.0f, kTol);
    EXPECT_EQ(box->GetComponent<BoxCollider>()->bounds(),
              engine::Bounds(Vector3(0, 0, 5), Vector3(1, 1, 4)));

    box->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward));
}

// A sphere turning about its own centre keeps its box, and its rotation reaches the collision
// library only when a test is about to read it: each query, and the contacts of the next step,
// find what they find on a sphere placed at that rotation from the start, to the last bit.
TEST_F(PhysicsQueryTest, ASphereTurnedInPlaceIsTestedAtItsNewRotation) {
    const Vector3 at(0.3f, 0.2f, 5.0f);
    enum class Test { Queries, Contacts };
    auto seen = [&](Test test, bool spun, engine::Quaternion& rotation) {
        GameObject* ball = GameObject::Create("ball");
        ball->transform()->SetPosition(at);
        if (!spun) ball->transform()->SetRotation(rotation);
        ball->AddComponent<SphereCollider>()->radius = 1.0f;
        Listen(ball);
        // A capsule body pressing into it from the side, held still.
        GameObject* pusher = GameObject::Create("pusher");
        pusher->transform()->SetPosition(at + Vector3(1.3f, 0.4f, 0.2f));
        pusher->transform()->SetRotation(engine::Quaternion::Euler(20, 0, 35));
        pusher->AddComponent<engine::CapsuleCollider>()->radius = 0.4f;
        pusher->AddComponent<Rigidbody>()->isKinematic = true;
        if (spun) {
            Steps(1);
            for (int i = 0; i < 7; ++i) {
                ball->transform()->Rotate(Vector3(3.7f, 41.0f, -12.5f), true);
                Steps(1);
            }
            ball->transform()->Rotate(Vector3(0, 13.0f, 0), true);
            rotation = ball->transform()->rotation();
        }
        std::vector<float> out;
        auto keep = [&out](const Vector3& v) { out.insert(out.end(), {v.x, v.y, v.z}); };
        collisions.clear();
        if (test == Test::Contacts || !spun) Steps(1);
        if (test == Test::Contacts) {
            for (const Collision& c : collisions) {
                for (const engine::ContactPoint& p : c.contacts) {
                    keep(p.point);
                    keep(p.normal);
                    out.push_back(p.separation);
                }
            }
            return out;
        }
        RaycastHit hit;
        for (const Vector3& from : {Vector3(0, 0, 0), Vector3(0.9f, -0.4f, 0), Vector3(-1, 1, 2)}) {
            const Vector3 dir = (at + Vector3(0.35f, 0.45f, -0.2f) - from).normalized();
            if (Physics::Raycast(from, dir, hit)) {
                out.push_back(hit.distance);
                keep(hit.point);
                keep(hit.normal);
            }
            for (const RaycastHit& h : Physics::RaycastAll(from, dir)) {
                out.push_back(h.distance);
                keep(h.normal);
            }
            if (Physics::SphereCast(from, 0.3f, dir, hit)) {
                out.push_back(hit.distance);
                keep(hit.point);
                keep(hit.normal);
            }
        }
        out.push_back(
            static_cast<float>(Physics::OverlapSphere(at + Vector3(0, 1.1f, 0), 0.12f).size()));
        return out;
    };
    for (Test test : {Test::Queries, Test::Contacts}) {
        SCOPED_TRACE(test == Test::Queries ? "queries" : "contacts");
        engine::Quaternion rotation = engine::Quaternion::identity;
        const std::vector<float> spun = seen(test, true, rotation);
        Reset();
        const std::vector<float> placed = seen(test, false, rotation);
        Reset();
        ASSERT_GT(spun.size(), 6u);
        ASSERT_EQ(spun.size(), placed.size());
        for (std::size_t i = 0; i < spun.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(spun[i]),
                      std::bit_cast<std::uint32_t>(placed[i]))
                << "value " << i;
    }
}

// ---------------------------------------------------------------- triggers and contacts

using PhysicsContactTest = PhysicsTest;

TEST_F(PhysicsContactTest, TriggerEnterStayExitFollowAMovingBody) {
    GameObject* zone = Box("zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    Listen(zone);
    // The body sits on a parent; its collider is a child with its own listener.
    GameObject* rig = GameObject::Create("rig");
    rig->transform()->SetPosition({-2, 0, 0});
    auto* rb = rig->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {5, 0, 0};  // 0.1 per step
    Listen(rig);
    GameObject* probe = GameObject::Create("probe");
    probe->transform()->SetParent(rig->transform(), false);
    probe->AddComponent<SphereCollider>()->radius = 0.25f;
    Listen(probe);
    EXPECT_EQ(probe->GetComponent<SphereCollider>()->attachedRigidbody(), rb);

    Steps(30);
    // Touching from x = -0.75 (step 13) to x = 0.75 (step 27).
    std::vector<std::string> expected;
    auto both = [&](int step, const std::string& what) {
        expected.push_back(std::to_string(step) + ":zone Trigger" + what + " probe");
        expected.push_back(std::to_string(step) + ":probe Trigger" + what + " zone");
        expected.push_back(std::to_string(step) + ":rig Trigger" + what + " zone");
    };
    both(13, "Enter");
    for (int s = 14; s <= 27; ++s)
        both(s, "Stay");
    both(28, "Exit");
    EXPECT_EQ(log, expected);
}

TEST_F(PhysicsContactTest, DestroyAndDisableWhileMessagesAreSent) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Recorder* zoneEars = Listen(zone);
    Rigidbody* a = Mover("a", {-1.3f, 0, 0}, {5, 0, 0});
    Rigidbody* b = Mover("b", {1.3f, 0, 0}, {-5, 0, 0});
    // The zone destroys "a" on sight; "b" switches its own collider off when it enters.
    zoneEars->onTriggerEnter = [&](Collider* other) {
        if (other && other->gameObject()->name() == "a") engine::DestroyImmediate(a->gameObject());
    };
    b->GetComponent<Recorder>()->onTriggerEnter = [&](Collider*) {
        b->GetComponent<SphereCollider>()->SetEnabled(false);
    };
    // Elsewhere a gate switches itself off on its first visitor, before "c" hears of it: "c"
    // then hears neither the enter nor an exit.
    GameObject* gate = Box("gate", {0, 0, 20}, {2, 2, 2}, 0, true);
    Listen(gate)->onTriggerEnter = [&](Collider*) {
        gate->GetComponent<BoxCollider>()->SetEnabled(false);
    };
    Mover("c", {-1.3f, 0, 20}, {5, 0, 0});
    Steps(3);
    const std::vector<std::string> expected = {
        "1:zone TriggerEnter a",  // "a" is gone before its own side hears anything
        "1:zone TriggerEnter b",   "1:b TriggerEnter zone", "1:gate TriggerEnter c",
        "2:zone TriggerExit null",  // only the zone is left to hear the exits
        "2:zone TriggerExit b",
    };
    EXPECT_EQ(log, expected);
}

// A handler of a touch that ends may destroy a collider whose touch begins in the same step:
// that touch is then told to no one.
TEST_F(PhysicsContactTest, AnExitHandlerDestroysAColliderThatBeginsTouching) {
    struct DestroyOnExit : engine::Script {
        GameObject* victim = nullptr;
        void OnTriggerExit(Collider*) override {
            if (victim) engine::DestroyImmediate(victim);
            victim = nullptr;
        }
    };
    GameObject* leaving = Box("leaving", {0, 0, 0}, {1, 1, 1}, 0, true);
    Listen(leaving);
    GameObject* entering = Box("entering", {0, 0, 20}, {1, 1, 1}, 0, true);
    Listen(entering);
    Mover("a", {0.5f, 0, 0}, {5, 0, 0});                   // leaves at step 3
    Rigidbody* v = Mover("v", {-1.0f, 0, 20}, {5, 0, 0});  // would enter at step 3
    leaving->AddComponent<DestroyOnExit>()->victim = v->gameObject();
    Steps(4);
    const std::vector<std::string> expected = {
        "1:leaving TriggerEnter a", "1:a TriggerEnter leaving", "2:leaving TriggerStay a",
        "2:a TriggerStay leaving",  "3:leaving TriggerExit a",  "3:a TriggerExit leaving",
    };
    EXPECT_EQ(log, expected);
}

// A step with as many touches as the last, of the same pairs, carries every touch on; a pair
// whose collider was switched off and on again in between, or one that ends as another begins,
// does not.
TEST_F(PhysicsContactTest, TouchesGoOnOnlyBetweenTheSameColliders) {
    GameObject* zone = Box("zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    Listen(zone);
    Rigidbody* a = Mover("a", {-0.3f, 0, 0}, {0, 0, 0}, 0.1f);
    Rigidbody* b = Mover("b", {0.3f, 0, 0}, {0, 0, 0}, 0.1f);
    Steps(2);
    auto* collider = a->GetComponent<SphereCollider>();
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    Steps(1);
    // "b" leaves as "c" arrives: still two touches.
    b->transform()->SetPosition({0, 0, 30});
    Mover("c", {0, 0, 0.3f}, {0, 0, 0}, 0.1f);
    Steps(2);
    const std::vector<std::string> expected = {
        "1:zone TriggerEnter a", "1:a TriggerEnter zone", "1:zone TriggerEnter b",
        "1:b TriggerEnter zone", "2:zone TriggerStay a",  "2:a TriggerStay zone",
        "2:zone TriggerStay b",  "2:b TriggerStay zone",  "3:zone TriggerExit a",
        "3:a TriggerExit zone",  "3:zone TriggerEnter a", "3:a TriggerEnter zone",
        "3:zone TriggerStay b",  "3:b TriggerStay zone",  "4:zone TriggerExit b",
        "4:b TriggerExit zone",  "4:zone TriggerStay a",  "4:a TriggerStay zone",
        "4:zone TriggerEnter c", "4:c TriggerEnter zone", "5:zone TriggerStay a",
        "5:a TriggerStay zone",  "5:zone TriggerStay c",  "5:c TriggerStay zone",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(PhysicsContactTest, SolidPairsNeedABodyAndHonourIgnores) {
    struct Case {
        const char* name;
        bool body;
        bool kinematic;
        bool ignoreLayers;
        bool ignorePair;
        bool touches;
    };
    const Case cases[] = {
        {"body", true, false, false, false, true},
        {"kinematic body", true, true, false, false, true},
        {"no body", false, false, false, false, false},
        {"layers ignored", true, false, true, false, false},
        {"pair ignored", true, false, false, true, false},
    };
    const int animal = LayerMask::NameToLayer("Animal");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        GameObject* wall = Box("wall", {0, 0, 0}, {1, 1, 1}, animal);
        GameObject* ball = GameObject::Create("ball");
        ball->transform()->SetPosition({0.6f, 0, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.2f;
        Listen(ball);
        if (c.body) {
            auto* rb = ball->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->isKinematic = c.kinematic;
        }
        Physics::IgnoreLayerCollision(0, animal, c.ignoreLayers);
        Physics::IgnoreCollision(wall->GetComponent<Collider>(), ball->GetComponent<Collider>(),
                                 c.ignorePair);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(animal, 0), c.ignoreLayers);
        Steps(2);
        const std::vector<std::string> touching = {"1:ball CollisionEnter wall",
                                                   "2:ball CollisionStay wall"};
        EXPECT_EQ(log, c.touches ? touching : std::vector<std::string>{});
        Reset();
    }
}

// A body creeping up on a trigger moves within the box the broadphase keeps for it: the touch
// still begins at the step its exact shape comes within reach, and ends likewise (a stale box
// would begin it late and end it early).
TEST_F(PhysicsContactTest, ACreepingBodyTouchesAtTheExactStep) {
    Listen(Box("zone", {0, 0, 0}, {1, 1, 1}, 0, true));
    // 1 mm a step towards the zone, from 45.5 mm away, then back.
    Rigidbody* ball = Mover("ball", {-0.7955f, 0, 0}, {0.05f, 0, 0});
    Steps(40);
    ball->velocity = {-0.05f, 0, 0};
    Steps(6);
    std::vector<std::string> heard;
    for (const std::string& line : log) {
        if (line.find("zone Trigger") != std::string::npos &&
            line.find("Stay") == std::string::npos)
            heard.push_back(line);
    }
    EXPECT_EQ(heard,
              (std::vector<std::string>{"37:zone TriggerEnter ball", "44:zone TriggerExit ball"}));
}

// Two trigger spheres touch while their centres are no farther apart than their radii; tiny
// ones go by the same rule through the library's own test.
TEST_F(PhysicsContactTest, TriggerSpheresTouchUpToTheirRadiiApart) {
    struct Case {
        const char* name;
        float radius;  // of the ball; the zone's is twice that
        float gap;     // centre distance less the two radii
        bool touches;
    };
    const Case cases[] = {
        {"overlapping", 0.5f, -0.25f, true},         {"just touching", 0.5f, 0.0f, true},
        {"a hair apart", 0.5f, 1e-4f, false},        {"tiny, overlapping", 0.01f, -0.005f, true},
        {"tiny, a hair apart", 0.01f, 1e-4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        GameObject* zone = GameObject::Create("zone");
        auto* zs = zone->AddComponent<SphereCollider>();
        zs->radius = 2 * c.radius;
        zs->isTrigger = true;
        Rigidbody* ball = Mover("ball", {3 * c.radius + c.gap, 0, 0}, {0, 0, 0}, c.radius);
        ball->isKinematic = true;
        Steps(1);
        EXPECT_EQ(log, c.touches ? std::vector<std::string>{"1:ball TriggerEnter zone"}
                                 : std::vector<std::string>{});
        Reset();
    }
}

// Physics tells only scripts whose class has a trigger or collision message of its own (any of
// the six, here or in a base below Script); the rest would hear empty calls.
namespace contact_kinds {
struct Silent : engine::Script {
    void Update() override {}
};
struct TriggerEnter : engine::Script {
    void OnTriggerEnter(Collider*) override {}
};
struct TriggerStay : engine::Script {
    void OnTriggerStay(Collider*) override {}
};
struct TriggerExit : engine::Script {
    void OnTriggerExit(Collider*) override {}
};
struct CollisionEnter : engine::Script {
    void OnCollisionEnter(const Collision&) override {}
};
struct CollisionStay : engine::Script {
    void OnCollisionStay(const Collision&) override {}
};
struct CollisionExit : engine::Script {
    void OnCollisionExit(const Collision&) override {}
};
struct FromABase : CollisionStay {
    void Update() override {}
};
struct CountsStays : engine::Script {
    int* count = nullptr;
    void OnTriggerStay(Collider*) override { ++*count; }
};
}  // namespace contact_kinds

TEST_F(PhysicsContactTest, OnlyScriptsWithAMessageOfTheirOwnAreTold) {
    namespace k = contact_kinds;
    GameObject* g = GameObject::Create("kinds");
    // Each is told only the messages its class has.
    const std::pair<const char*, unsigned> expected[] = {
        {"silent", 0u},
        {"trigger enter", engine::kHearsTriggerEnter},
        {"trigger stay", engine::kHearsTriggerStay},
        {"trigger exit", engine::kHearsTriggerExit},
        {"collision enter", engine::kHearsCollisionEnter},
        {"collision stay", engine::kHearsCollisionStay},
        {"collision exit", engine::kHearsCollisionExit},
        {"from a base", engine::kHearsCollisionStay},
        {"recorder", engine::kHearsContacts},
    };
    const engine::Script* scripts[] = {
        g->AddComponent<k::Silent>(),
        g->AddComponent<k::TriggerEnter>(),
        g->AddComponent<k::TriggerStay>(),
        g->AddComponent<k::TriggerExit>(),
        g->AddComponent<k::CollisionEnter>(),
        g->AddComponent<k::CollisionStay>(),
        g->AddComponent<k::CollisionExit>(),
        g->AddComponent<k::FromABase>(),
        Listen(g),
    };
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
        EXPECT_EQ(scripts[i]->contactMessages(), expected[i].second) << expected[i].first;
        EXPECT_EQ(scripts[i]->hearsContacts(), expected[i].second != 0) << expected[i].first;
    }

    // A class whose message comes from its base still hears it, copies included.
    struct Heard : contact_kinds::CollisionStay {
        int* count = nullptr;
        void OnCollisionStay(const Collision&) override { ++*count; }
    };
    int heard = 0;
    GameObject* wall = Box("wall", {0, 0, 0});
    Rigidbody* ball = Mover("ball", {0.6f, 0, 0}, {0, 0, 0});
    ball->isKinematic = true;
    wall->AddComponent<Heard>()->count = &heard;
    GameObject* copy = engine::Instantiate(wall, Vector3(0, 0, 3), engine::Quaternion::identity);
    Mover("ball2", {0.6f, 0, 3}, {0, 0, 0})->isKinematic = true;
    Steps(3);
    EXPECT_TRUE(copy->GetComponent<Heard>()->hearsContacts());
    EXPECT_EQ(heard, 4);  // two steps of staying, on each wall

    // One side alone having the message is enough: a zone that counts stays, a body with no
    // script at all.
    int stays = 0;
    Box("zone", {0, 0, 10}, {1, 1, 1}, 0, true)->AddComponent<k::CountsStays>()->count = &stays;
    Still("silent", {0.6f, 0, 10});
    Steps(3);
    EXPECT_EQ(stays, 2);
}

// Stays are looked up only while some script alive has that message: a copy of a script has it
// too, after its original is gone.
TEST_F(PhysicsContactTest, AStayIsHeardWhileAnyScriptWithItLives) {
    int stays = 0;
    GameObject* zone = Box("zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    zone->AddComponent<contact_kinds::CountsStays>()->count = &stays;
    engine::Instantiate(zone, Vector3(0, 0, 5), engine::Quaternion::identity);
    engine::DestroyImmediate(zone);
    Still("ball", {0, 0, 5});
    Steps(3);
    EXPECT_EQ(stays, 2);
}

// A pair at rest keeps its contact test's answer only while neither side is placed or shaped
// anew: each change below ends the touch at the very next step (the shapes' boxes still
// overlap, so only the contact test can tell).
TEST_F(PhysicsContactTest, ARestingPairIsTestedAgainWhenEitherSideChanges) {
    enum class Change { None, LiftBall, ShrinkBall, TurnGround, LowerTerrain };
    const std::pair<Change, const char*> cases[] = {
        {Change::None, "none"},
        {Change::LiftBall, "ball lifted"},
        {Change::ShrinkBall, "ball shrunk"},
        {Change::TurnGround, "ground turned in place"},
        {Change::LowerTerrain, "terrain lowered"},
    };
    for (const auto& [change, name] : cases) {
        SCOPED_TRACE(name);
        Reset();
        log.clear();
        collisions.clear();
        // A 0.25 ball resting 5 mm deep: on a plane at 0.5, or near one end of a long bar.
        const bool onTerrain = change == Change::LowerTerrain;
        std::shared_ptr<TerrainData> data;
        if (onTerrain) {
            GameObject* t = MakeTerrain(5, {4, 1, 4}, {-2, 0, -2}, [](int, int) { return 0.5f; });
            data = t->GetComponent<Terrain>()->terrainData;
        } else {
            Box("ground", {0, 0, 0}, {0.2f, 0.2f, 2.0f});
        }
        const Vector3 at = onTerrain ? Vector3(0, 0.745f, 0) : Vector3(0, 0.345f, 0.9f);
        Rigidbody* ball = Mover("ball", at, {0, 0, 0});
        Steps(3);
        const std::string ground = onTerrain ? "Terrain" : "ground";
        ASSERT_EQ(log, (std::vector<std::string>{"1:ball CollisionEnter " + ground,
                                                 "2:ball CollisionStay " + ground,
                                                 "3:ball CollisionStay " + ground}));
        // Nothing moved: the same points every step.
        ASSERT_EQ(collisions.size(), 3u);
        for (const Collision& c : collisions) {
            ASSERT_EQ(c.contacts.size(), collisions[0].contacts.size());
            ASSERT_FALSE(c.contacts.empty());
            for (std::size_t i = 0; i < c.contacts.size(); ++i) {
                EXPECT_EQ(std::memcmp(&c.contacts[i].point, &collisions[0].contacts[i].point,
                                      sizeof(Vector3)),
                          0);
                EXPECT_EQ(c.contacts[i].separation, collisions[0].contacts[i].separation);
            }
        }
        log.clear();
        switch (change) {
            case Change::None:
                break;
            case Change::LiftBall:  // 15 mm clear, past the touching slop
                ball->transform()->SetPosition(at + Vector3(0, 0.02f, 0));
                break;
            case Change::ShrinkBall:
                ball->GetComponent<SphereCollider>()->radius = 0.23f;
                break;
            case Change::TurnGround:  // the bar now runs diagonally, far from the ball
                GameObject::Find("ground")->transform()->SetRotation(
                    engine::Quaternion::Euler(0, 45, 0));
                break;
            case Change::LowerTerrain:
                data->SetHeights(std::vector<float>(25, 0.48f));
                break;
        }
        Steps(2);
        if (change == Change::None) {
            EXPECT_EQ(log, (std::vector<std::string>{"4:ball CollisionStay ground",
                                                     "5:ball CollisionStay ground"}));
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"4:ball CollisionExit " + ground}));
        }
    }
}

// Pairs where neither side has a body are not kept; a body that comes later, however it
// comes, finds the pair at the next step, as if it had always been looked for.
// A pair the broadphase turned away, for want of a body or between layers that do not collide,
// is found once it could touch, though neither side moves.
TEST_F(PhysicsContactTest, APairTurnedAwayIsFoundWhenItCouldTouch) {
    enum class Way { AddBody, ReparentUnderBody, LayersMadeToCollide, MovedToACollidingLayer };
    const std::pair<const char*, Way> ways[] = {
        {"add body", Way::AddBody},
        {"reparent under a body", Way::ReparentUnderBody},
        {"layers made to collide", Way::LayersMadeToCollide},
        {"moved to a colliding layer", Way::MovedToACollidingLayer}};
    constexpr int kApart = 8;  // a layer that does not collide with the zone's
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        log.clear();
        const bool byLayer = way == Way::LayersMadeToCollide || way == Way::MovedToACollidingLayer;
        if (byLayer) Physics::IgnoreLayerCollision(0, kApart);
        GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        Listen(zone);
        GameObject* rig = GameObject::Create("rig");
        rig->transform()->SetPosition({0, 0, 5});
        rig->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* ball = Sphere("ball", {0.5f, 0, 0});
        if (byLayer) {
            ball->SetLayer(kApart);
            ball->AddComponent<Rigidbody>()->isKinematic = true;
        }
        Listen(ball);
        Steps(5);  // long enough for the resting pair to settle in the broadphase
        EXPECT_TRUE(log.empty());
        switch (way) {
            case Way::AddBody:
                ball->AddComponent<Rigidbody>()->isKinematic = true;
                break;
            case Way::ReparentUnderBody:
                ball->transform()->SetParent(rig->transform(), true);
                break;
            case Way::LayersMadeToCollide:
                Physics::IgnoreLayerCollision(0, kApart, false);
                break;
            case Way::MovedToACollidingLayer:
                ball->SetLayer(1);
                break;
        }
        Steps(1);
        EXPECT_EQ(log, (std::vector<std::string>{"6:zone TriggerEnter ball",
                                                 "6:ball TriggerEnter zone"}));
        Reset();
    }
}

// ---------------------------------------------------------------- rigid bodies

// Bodies land on terrain and on the layers named as ground; these tests name "WalkLayer", as the
// game's content does.
class PhysicsBodyTest : public PhysicsTest {
  protected:
    PhysicsBodyTest() { engine::Physics::groundLayers = LayerMask::GetMask({"WalkLayer"}); }
};

TEST_F(PhysicsBodyTest, FallsUnderGravityAndRestsOnTerrain) {
    GameObject* ground =
        MakeTerrain(5, {20, 10, 20}, {-10, 0, -10}, [](int x, int) { return 0.3f + 0.1f * x; });
    Listen(ground);
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({1, 20, 2});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = ball->AddComponent<Rigidbody>();
    Listen(ball);

    Steps(10);  // free fall, v += g dt then x += v dt
    const float dt = 0.02f, g = 9.81f;
    EXPECT_NEAR(rb->position().y, 20 - g * dt * dt * 55, 1e-3f);
    EXPECT_NEAR(rb->velocity.y, -g * dt * 10, 1e-3f);
    EXPECT_TRUE(collisions.empty());

    Steps(150);
    const float surface = ground->GetComponent<Terrain>()->SampleHeight({1, 0, 2});
    EXPECT_NEAR(surface, 10 * (0.3f + 0.4f * 0.55f), kTol);
    EXPECT_NEAR(rb->position().y, surface + 0.5f, kTol);  // the sphere's bottom on the ground
    EXPECT_EQ(rb->velocity.y, 0.0f);
    EXPECT_NEAR(rb->position().x, 1, 1e-6f);

    // It landed once and has been resting since; the terrain (created first) hears first.
    ASSERT_GE(log.size(), 4u);
    EXPECT_NE(log[0].find("Terrain CollisionEnter ball"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("ball CollisionEnter Terrain"), std::string::npos) << log[1];
    for (std::size_t i = 2; i < log.size(); ++i)
        EXPECT_NE(log[i].find("CollisionStay"), std::string::npos) << log[i];
    const Collision& landing = collisions[1];
    EXPECT_EQ(landing.gameObject(), ground);
    EXPECT_GT(landing.relativeVelocity.y, 15.0f);  // it hit the ground at about 16.7 m/s
    ASSERT_GT(landing.contactCount(), 0);
    EXPECT_GT(landing.GetContact(0).normal.y, 0.9f);  // from the ground towards the ball
    EXPECT_EQ(collisions[0].gameObject(), ball);
    EXPECT_LT(collisions[0].relativeVelocity.y, -15.0f);
    EXPECT_LT(collisions[0].GetContact(0).normal.y, -0.9f);
}

TEST_F(PhysicsBodyTest, RestsOnWalkLayerColliders) {
    Box("ledge", {0, 1, 0}, {4, 2, 4}, LayerMask::NameToLayer("WalkLayer"));
    Box("not ground", {0, 4, 0}, {4, 0.2f, 4});  // other layers are passed through
    GameObject* crate = Box("crate", {0.5f, 6, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_NEAR(rb->position().y, 2.5f, kTol);
    EXPECT_EQ(rb->velocity.y, 0.0f);
}

// The ground search skips layers that hold no collider: it must see one come to the ground layer
// and see it go.
TEST_F(PhysicsBodyTest, GroundFollowsCollidersIntoAndOutOfTheGroundLayer) {
    GameObject* ledge = Box("ledge", {0, 1, 0}, {4, 2, 4});
    GameObject* crate = Box("crate", {0.5f, 12, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    Steps(10);  // still falling, well above the ledge
    ASSERT_GT(rb->position().y, 5.0f);
    ledge->SetLayer(LayerMask::NameToLayer("WalkLayer"));
    Steps(100);
    EXPECT_NEAR(rb->position().y, 2.5f, kTol);
    EXPECT_EQ(rb->velocity.y, 0.0f);

    ledge->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(30);
    EXPECT_LT(rb->position().y, 2.0f);
}

TEST_F(PhysicsBodyTest, KinematicBodiesMoveOnlyWhenTold) {
    GameObject* g = GameObject::Create("door");
    g->transform()->SetPosition({0, 5, 0});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    Steps(5);  // neither gravity nor forces move it
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
    rb->MovePosition({2, 5, 0});
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));  // placed at the next step
    Steps(1);
    EXPECT_EQ(rb->position(), Vector3(2, 5, 0));
    EXPECT_EQ(rb->velocity, Vector3::zero);
}

TEST_F(PhysicsBodyTest, ForceModesAndConstraints) {
    struct Case {
        ForceMode mode;
        unsigned constraints;
        float dv;  // for a push of 10 on a body of mass 2 over one 20 ms step
    };
    const Case cases[] = {
        {ForceMode::Force, 0, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 0, 10.0f * 0.02f},
        {ForceMode::Impulse, 0, 10.0f / 2},
        {ForceMode::VelocityChange, 0, 10.0f},
        {ForceMode::Impulse, engine::RigidbodyConstraints::FreezePositionX, 0},
        {ForceMode::Impulse, engine::RigidbodyConstraints::FreezePositionY, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* g = GameObject::Create("body");
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 2;
        rb->useGravity = false;
        rb->constraints = c.constraints;
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity.x, 0.0f);  // nothing happens before the step
        Steps(1);
        EXPECT_NEAR(rb->velocity.x, c.dv, 1e-5f);
        EXPECT_NEAR(rb->position().x, c.dv * 0.02f, 1e-5f);
        Steps(1);  // forces last one step
        EXPECT_NEAR(rb->velocity.x, c.dv, 1e-5f);
        engine::DestroyImmediate(g);
    }
}

TEST_F(PhysicsBodyTest, SleepingBodiesHoldUntilWoken) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody*)> wake;  // null: nothing wakes it
        bool moves;
    };
    const Case cases[] = {
        {"asleep", nullptr, false},
        {"force",
         [](Rigidbody* rb) {
             rb->AddForce({0, 0, 1}, ForceMode::Impulse);
         },
         true},
        {"velocity write",
         [](Rigidbody* rb) {
             rb->velocity = {0, 0, 2};
         },
         true},
        {"wake", [](Rigidbody* rb) { rb->WakeUp(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create("sleeper");
        g->transform()->SetPosition({0, 10, 0});
        auto* rb = g->AddComponent<Rigidbody>();
        rb->velocity = {3, 0, 0};
        rb->Sleep();
        EXPECT_TRUE(rb->IsSleeping());
        EXPECT_EQ(rb->velocity, Vector3::zero);
        Steps(5);  // no gravity while asleep
        EXPECT_EQ(rb->position(), Vector3(0, 10, 0));
        if (c.wake) c.wake(rb);
        Steps(2);
        EXPECT_EQ(rb->IsSleeping(), !c.moves);
        EXPECT_EQ(rb->position().y < 10, c.moves);
        engine::DestroyImmediate(g);
    }
}

TEST_F(PhysicsBodyTest, CenterOfMassFollowsSolidCollidersUntilSet) {
    GameObject* root = GameObject::Create("creature");
    root->transform()->SetPosition({10, 0, 0});
    root->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    EXPECT_EQ(rb->centerOfMass(), Vector3::zero);  // no colliders yet
    GameObject* body = GameObject::Create("body");
    body->transform()->SetParent(root->transform(), false);
    body->transform()->SetLocalPosition({0, 2, 0});
    body->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
    GameObject* head = GameObject::Create("head");
    head->transform()->SetParent(root->transform(), false);
    head->transform()->SetLocalPosition({0, 2, 4});
    head->AddComponent<SphereCollider>()->radius = 1;
    // A trigger and a child with its own body are not part of it.
    GameObject* sense = GameObject::Create("sense");
    sense->transform()->SetParent(root->transform(), false);
    auto* senseCollider = sense->AddComponent<SphereCollider>();
    senseCollider->isTrigger = true;
    senseCollider->radius = 30;
    GameObject* rider = GameObject::Create("rider");
    rider->transform()->SetParent(root->transform(), false);
    rider->transform()->SetLocalPosition({0, 20, 0});
    rider->AddComponent<SphereCollider>();
    rider->AddComponent<Rigidbody>();

    // Local box (-1..1, 1..3, -1..5): centre (0, 2, 2), turned 90 degrees about y in the world.
    EXPECT_NEAR((rb->centerOfMass() - Vector3(0, 2, 2)).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((rb->worldCenterOfMass() - Vector3(12, 2, 0)).magnitude(), 0, 1e-4f);
    rb->SetCenterOfMass({0, 1, 0});
    EXPECT_EQ(rb->centerOfMass(), Vector3(0, 1, 0));
    EXPECT_NEAR((rb->worldCenterOfMass() - Vector3(10, 1, 0)).magnitude(), 0, 1e-4f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR((rb->centerOfMass() - Vector3(0, 2, 2)).magnitude(), 0, 1e-4f);
    // A field only: overlapping bodies are never pushed apart.
    rb->maxDepenetrationVelocity = 0;
    EXPECT_EQ(engine::Instantiate(root)->GetComponent<Rigidbody>()->maxDepenetrationVelocity, 0);
}

}  // namespace
