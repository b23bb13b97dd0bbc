// Collider geometry, body moves and constraints, contacts, ignored pairs, and how queries keep up
// with moved and edited colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics.h"

namespace engine {
namespace {

constexpr float kTol = 1e-4f;

class Ears : public Script {
  public:
    std::vector<std::string>* log = nullptr;
    std::vector<Collision>* hits = nullptr;

    void OnTriggerEnter(Collider* o) override { Add("TriggerEnter", o); }
    void OnTriggerExit(Collider* o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", c.collider);
        if (hits) hits->push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

  private:
    void Add(const char* what, Collider* other) {
        if (log) log->push_back(name() + " " + what + " " + (other ? other->name() : "null"));
    }
};

class PhysicsApiTest : public testing_support::EngineTest {
  protected:
    void Steps(int n) { Frames(n, 20000); }

    template <class T>
    T* Shape(const std::string& name, const Vector3& pos) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        return g->AddComponent<T>();
    }
    Rigidbody* Body(GameObject* g, bool gravity = false) {
        auto* rb = g->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }
    Ears* Listen(GameObject* g) {
        auto* e = g->AddComponent<Ears>();
        e->log = &log;
        e->hits = &hits;
        return e;
    }

    std::vector<std::string> log;
    std::vector<Collision> hits;
};

TEST_F(PhysicsApiTest, BoundsAndClosestPointsOfEachShape) {
    auto* box = Shape<BoxCollider>("box", {10, 0, 0});
    box->size = {2, 4, 6};
    box->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // x and z swap
    auto* ball = Shape<SphereCollider>("ball", {0, 5, 0});
    ball->center = {0, 1, 0};
    ball->transform()->SetLocalScale({1, 3, 2});  // the largest axis scales the radius
    auto* pill = Shape<CapsuleCollider>("pill", {0, 0, 20});
    pill->direction = 0;  // along x: caps at x = +-0.5 from the centre

    EXPECT_EQ(box->bounds(), Bounds(Vector3(10, 0, 0), Vector3(6, 4, 2)));
    EXPECT_EQ(ball->bounds(), Bounds(Vector3(0, 8, 0), Vector3(3, 3, 3)));
    EXPECT_EQ(pill->bounds(), Bounds(Vector3(0, 0, 20), Vector3(2, 1, 1)));

    struct Case {
        Collider* c;
        Vector3 from, expected;
    };
    const Case cases[] = {
        {box, {10, 0, 0}, {10, 0, 0}},        // inside: the point itself
        {box, {20, 1, 0.5f}, {13, 1, 0.5f}},  // out along the turned long side
        {box, {10, 9, 9}, {10, 2, 1}},        // nearest corner edge
        {ball, {0, 8, 10}, {0, 8, 1.5f}},
        {ball, {0, 8.5f, 0}, {0, 8.5f, 0}},
        {pill, {5, 0, 20}, {1, 0, 20}},  // the cap's tip
        {pill, {0.2f, -4, 20}, {0.2f, -0.5f, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c->name());
        const Vector3 p = c.c->ClosestPoint(c.from);
        EXPECT_LT(Vector3::Distance(p, c.expected), kTol) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(PhysicsApiTest, MovesAndConstraintsOfBodies) {
    GameObject* g = GameObject::Create("body");
    Rigidbody* rb = Body(g);
    rb->velocity = {1, 0, 0};
    rb->angularVelocity = {0, 2, 0};
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    rb->MovePosition({5, 0, 0});
    rb->MoveRotation(Quaternion::Euler(0, 30, 0));
    Steps(1);
    // Placed first, then the velocity carries it on; frozen rotation never spins.
    EXPECT_LT(Vector3::Distance(rb->position(), {5.02f, 0, 0}), kTol);
    EXPECT_NEAR(Quaternion::Angle(rb->rotation(), Quaternion::Euler(0, 30, 0)), 0, 1e-2f);
    EXPECT_EQ(rb->angularVelocity, Vector3::zero);

    // A frozen body (the skills' freeze) neither falls nor drifts, but can still be placed.
    rb->useGravity = true;
    rb->constraints = RigidbodyConstraints::FreezeAll;
    Steps(5);
    EXPECT_LT(Vector3::Distance(rb->position(), {5.02f, 0, 0}), kTol);
    rb->MovePosition({0, 1, 0});
    Steps(1);
    EXPECT_EQ(rb->position(), Vector3(0, 1, 0));
}

TEST_F(PhysicsApiTest, ContactsAndIgnoredPairs) {
    auto* floor = Shape<BoxCollider>("floor", {0, -0.5f, 0});
    floor->size = {10, 1, 10};
    auto* crate = Shape<BoxCollider>("crate", {0, 0.5f, 0});
    Body(crate->gameObject());
    Listen(crate->gameObject());
    auto* zone = Shape<SphereCollider>("zone", {0, 0.5f, 0});
    zone->isTrigger = true;
    Listen(zone->gameObject());
    // The crate and zone never meet; the floor still holds the crate.
    Physics::IgnoreCollision(crate, zone);
    EXPECT_TRUE(Physics::GetIgnoreCollision(zone, crate));
    Steps(1);
    EXPECT_EQ(log, std::vector<std::string>{"crate CollisionEnter floor"});
    ASSERT_EQ(hits.size(), 1u);
    const Collision& c = hits[0];
    EXPECT_EQ(c.gameObject(), floor->gameObject());
    ASSERT_GT(c.contactCount(), 0);
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.02f);  // on the shared face
        EXPECT_GT(p.normal.y, 0.99f);         // from the floor towards the crate
        EXPECT_EQ(p.thisCollider, crate);
        EXPECT_EQ(p.otherCollider, floor);
    }

    // Ignoring a touching pair ends it; letting it go again starts it anew.
    log.clear();
    Physics::IgnoreCollision(crate, floor);
    Physics::IgnoreCollision(crate, zone, false);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"crate CollisionExit floor", "crate TriggerEnter zone",
                                             "zone TriggerEnter crate"}));
    log.clear();
    Physics::IgnoreCollision(crate, floor, false);
    Steps(1);
    EXPECT_EQ(log, std::vector<std::string>{"crate CollisionEnter floor"});
}

// Queries sync only the colliders that changed: every kind of change has to reach them.
TEST_F(PhysicsApiTest, QueriesSeeEveryKindOfChange) {
    GameObject* rig = GameObject::Create("rig");
    GameObject* arm = GameObject::Create("arm");
    arm->transform()->SetParent(rig->transform());
    auto* hand = Shape<BoxCollider>("hand", {0, 0, 5});
    hand->transform()->SetParent(arm->transform());
    auto hits = [] { return Physics::Raycast(Vector3::zero, Vector3::forward, 100.0f); };
    ASSERT_TRUE(hits());

    const std::uint64_t before = rig->transform()->changeCount();
    rig->transform()->SetPosition({4, 0, 0});  // two levels up
    EXPECT_EQ(rig->transform()->changeCount(), before + 1);
    EXPECT_FALSE(hits());
    arm->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 0));
    arm->transform()->SetLocalPosition({-4, 0, 0});
    EXPECT_TRUE(hits());

    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({0, 50, 0});
    arm->transform()->SetParent(other->transform(), false);  // moved along with a new parent
    EXPECT_FALSE(hits());
    other->transform()->SetPosition({4, 0, 0});
    EXPECT_TRUE(hits());
    rig->transform()->SetPosition({0, 99, 0});  // no longer above the collider
    EXPECT_TRUE(hits());

    hand->gameObject()->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    EXPECT_FALSE(hits());
    hand->gameObject()->SetLayer(0);
    hand->SetEnabled(false);
    EXPECT_FALSE(hits());
    hand->SetEnabled(true);
    EXPECT_TRUE(hits());

    // A live collider's own fields are picked up by an explicit sync or the next frame.
    hand->center = {0, 10, 0};
    Physics::SyncTransforms();
    EXPECT_FALSE(hits());
    hand->center = {0, 0, 0};
    Frames(1);
    EXPECT_TRUE(hits());

    // A collider destroyed while queued for a sync is simply gone.
    other->transform()->SetPosition({4, 0, 1});
    DestroyImmediate(hand->gameObject());
    EXPECT_FALSE(hits());
    other->transform()->SetPosition({0, 0, 0});
    EXPECT_FALSE(hits());
}

TEST_F(PhysicsApiTest, ARebuiltTerrainIsSeenAtOnce) {
    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(5);
    data->SetSize({10, 10, 10});
    GameObject* g = GameObject::Create("ground");
    g->AddComponent<Terrain>()->terrainData = data;
    g->AddComponent<TerrainCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 20, 5}, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    data->SetHeights(std::vector<float>(25, 0.5f));
    ASSERT_TRUE(Physics::Raycast({5, 20, 5}, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
}

// A collider handed from one body to another reports its contacts to the new one.
TEST_F(PhysicsApiTest, ReparentedCollidersFollowTheirNewBody) {
    auto* wall = Shape<BoxCollider>("wall", {0, 0, 0});
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Body(a);
    Body(b);
    Listen(a);
    Listen(b);
    auto* probe = Shape<SphereCollider>("probe", {0, 0, 3});
    probe->transform()->SetParent(a->transform());
    Steps(1);
    EXPECT_EQ(probe->attachedRigidbody(), a->GetComponent<Rigidbody>());
    probe->transform()->SetParent(b->transform());
    probe->transform()->SetPosition({0, 0, 0.9f});
    Steps(1);
    EXPECT_EQ(log, std::vector<std::string>{"b CollisionEnter wall"});
    (void)wall;
}

}  // namespace
}  // namespace engine
