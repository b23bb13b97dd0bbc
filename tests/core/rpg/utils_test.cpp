/*
 * Checks the static helpers of Utils, from time texts and rotation clamping to casts, distances,
 * nav mesh points and input. The first two groups are plain calculations and need no engine. The
 * others run on UtilsSceneTest, which places box colliders or sets input state directly and steps
 * frames where a helper depends on what changed since the last one. The casts that ignore an
 * object also share Utils::castBackups, whose content is checked between calls.
 */
#include "core/rpg/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine_fixture.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/ui/event_system.h"

namespace {

using engine::Vector3;
using game::Utils;

// Days carry no leading space, but hours, minutes and seconds each do, so a text without days
// starts with a space. Parts that are zero are left out: 3661 is 3600 + 60 + 1 and gives " 1h 1m
// 1s", while 3600 gives just " 1h". Negative values, NaN and anything that rounds to zero
// milliseconds give "0s" without the space.
TEST(UtilsPrettySeconds, Table) {
    struct Case {
        float seconds;
        const char* text;
    };
    const float day = 86400.0f;
    const Case cases[] = {
        {0.0f, "0s"},
        {-3.0f, "0s"},
        {0.0004f, "0s"},
        {0.05f, " 0.0s"},
        {1.0f, " 1s"},
        {1.25f, " 1.2s"},
        {60.0f, " 1m"},
        {61.5f, " 1m 1.5s"},
        {90.0f, " 1m 30s"},
        {3600.0f, " 1h"},
        {3661.0f, " 1h 1m 1s"},
        {day, "1d"},
        {day + 0.5f, "1d 0.5s"},
        {day + 3661.0f, "1d 1h 1m 1s"},
        {0.0005f, " 0.0s"},  // half a millisecond rounds up
        {59.99f, " 59.9s"},  // tenths are truncated
        {-90.0f, "0s"},
        {std::numeric_limits<float>::quiet_NaN(), "0s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::PrettySeconds(c.seconds), c.text) << c.seconds;
    // Huge values stay well-formed instead of overflowing.
    EXPECT_EQ(Utils::PrettySeconds(std::numeric_limits<float>::infinity()).back(), 's');
}

// The clamp divides the quaternion by w, so x ends up as the tangent of half the angle and the
// result is not of unit length. For 60 degrees limited to 30 that is tan(15 degrees), about 0.268,
// with w equal to 1.
TEST(UtilsClampRotation, ClampsTheXAngle) {
    // 60 degrees about X, clamped to 0..30.
    const engine::Quaternion q = engine::Quaternion::AngleAxis(60.0f, Vector3::right);
    const engine::Quaternion c = Utils::ClampRotationAroundXAxis(q, 0.0f, 30.0f);
    EXPECT_NEAR(c.x, std::tan(15.0f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
    // Inside the range it only loses its normalisation.
    const engine::Quaternion in = Utils::ClampRotationAroundXAxis(q, -90.0f, 90.0f);
    // 60 degrees lies within the range, so x is simply tan(30 degrees), about 0.577.
    EXPECT_NEAR(in.x, q.x / q.w, 1e-5f);
    // Below min.
    const engine::Quaternion low = Utils::ClampRotationAroundXAxis(
        engine::Quaternion::AngleAxis(-80.0f, Vector3::right), -45.0f, 45.0f);
    // -80 is raised to -45, whose half angle is -22.5 degrees, giving about -0.414.
    EXPECT_NEAR(low.x, std::tan(-22.5f * 3.14159265f / 180.0f), 1e-5f);
    // A half turn (w = 0) is returned as it is, not filled with infinities.
    const engine::Quaternion half(1.0f, 0.0f, 0.0f, 0.0f);
    const engine::Quaternion h = Utils::ClampRotationAroundXAxis(half, -45.0f, 45.0f);
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.w));
}

class UtilsSceneTest : public testing_support::EngineTest {
  protected:
    // The parent is set before the position. SetParent with false keeps the local values, so a
    // position given earlier would be shifted by the parent: Child would land at z 5 instead of 3.
    engine::BoxCollider* Box(const char* name, const Vector3& pos, const Vector3& size,
                             engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }
    engine::InputState& input() { return engine::Input::State(); }
};

// Along the ray Front fills z 1.5 to 2.5, Child 2.5 to 3.5 and the wall starts at 5.5. Forgetting
// the child would therefore show up as a hit on it instead of on the wall.
TEST_F(UtilsSceneTest, CastsSkipTheIgnoredTreeAndRestoreItsLayers) {
    // The ignored object (two nodes on different layers, one inactive) stands in front of a wall.
    engine::BoxCollider* front = Box("Front", Vector3(0, 0, 2), Vector3(1, 1, 1));
    engine::BoxCollider* child =
        Box("Child", Vector3(0, 0, 3), Vector3(1, 1, 1), front->transform());
    engine::BoxCollider* wall = Box("Wall", Vector3(0, 0, 6), Vector3(4, 4, 1));
    // The three nodes get different layers, so putting one common value back on the whole tree
    // would be noticed.
    front->gameObject()->SetLayer(8);
    child->gameObject()->SetLayer(9);
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->transform()->SetParent(front->transform(), false);
    hidden->SetLayer(4);
    hidden->SetActive(false);

    engine::RaycastHit hit;
    ASSERT_TRUE(
        Utils::RaycastWithout(Vector3::zero, Vector3::forward, hit, 100.0f, front->gameObject()));
    EXPECT_EQ(hit.collider, wall);
    ASSERT_TRUE(Utils::LinecastWithout(Vector3::zero, Vector3(0, 0, 10), hit, front->gameObject()));
    EXPECT_EQ(hit.collider, wall);
    ASSERT_TRUE(Utils::SphereCastWithout(Vector3::zero, 0.2f, Vector3::forward, hit, 100.0f,
                                         front->gameObject()));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_EQ(front->gameObject()->layer(), 8);
    EXPECT_EQ(child->gameObject()->layer(), 9);
    EXPECT_EQ(hidden->layer(), 4);
    // One entry each for Front, Child and Hidden: inactive nodes are backed up as well.
    EXPECT_EQ(Utils::castBackups->size(), 3u);  // kept until the next cast

    // A mask that includes "Ignore Raycast" still sees it.
    ASSERT_TRUE(Utils::RaycastWithout(Vector3::zero, Vector3::forward, hit, 100.0f,
                                      front->gameObject(), engine::Physics::AllLayers));
    // The ignored tree is skipped by moving it to the "Ignore Raycast" layer for the duration of
    // the cast, so a mask that covers this layer finds it again.
    EXPECT_EQ(hit.collider, front);
    // Nothing to ignore: a plain cast.
    ASSERT_TRUE(Utils::RaycastWithout(Vector3::zero, Vector3::forward, hit, 100.0f, nullptr));
    EXPECT_EQ(hit.collider, front);
    // A cast with nothing to ignore also empties the backups left by the previous one.
    EXPECT_TRUE(Utils::castBackups->empty());

    // Inside a query batch too, and the batch sees the layers back afterwards.
    {
        engine::Physics::QueryBatch batch;
        ASSERT_TRUE(Utils::RaycastWithout(Vector3::zero, Vector3::forward, hit, 100.0f,
                                          front->gameObject()));
        EXPECT_EQ(hit.collider, wall);
        ASSERT_TRUE(engine::Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100.0f));
        EXPECT_EQ(hit.collider, front);
    }
}

// On the x axis A spans -1 to 1, B 1 to 3 and C 5 to 7. The distance is between surfaces, not
// centres, so A to C is 5 - 1 = 4, and the order of the arguments does not matter.
TEST_F(UtilsSceneTest, ClosestDistance) {
    engine::BoxCollider* a = Box("A", Vector3(0, 0, 0), Vector3(2, 2, 2));
    engine::BoxCollider* touching = Box("B", Vector3(2, 0, 0), Vector3(2, 2, 2));
    engine::BoxCollider* far = Box("C", Vector3(6, 0, 0), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(Utils::ClosestDistance(a, touching), 0.0f);  // a shared face
    EXPECT_FLOAT_EQ(Utils::ClosestDistance(a, a), 0.0f);
    EXPECT_NEAR(Utils::ClosestDistance(a, far), 4.0f, 1e-4f);
    EXPECT_NEAR(Utils::ClosestDistance(far, a), 4.0f, 1e-4f);
}

// The boxes face each other across a gap of 4, from z 0.5 to 4.5, so a limit of 10 reaches the
// target and a limit of 2 does not.
TEST_F(UtilsSceneTest, IsReachableVertically) {
    engine::BoxCollider* origin = Box("Origin", Vector3(0, 0, 0), Vector3(1, 2, 1));
    engine::BoxCollider* target = Box("Target", Vector3(0, 0, 5), Vector3(1, 2, 1));
    EXPECT_TRUE(Utils::IsReachableVertically(origin, target, 10.0f));
    EXPECT_FALSE(Utils::IsReachableVertically(origin, target, 2.0f));  // too far
    // A wall covering every line between them.
    Box("Wall", Vector3(0, 0, 2.5f), Vector3(5, 10, 0.2f));
    EXPECT_FALSE(Utils::IsReachableVertically(origin, target, 10.0f));
    // Whatever the check does to find its way past the origin, the origin's layer must be
    // unchanged afterwards.
    EXPECT_EQ(origin->gameObject()->layer(), 0);
}

// Zero or negative attempts return the given position straight away; three attempts without a mesh
// end at the same fallback.
TEST_F(UtilsSceneTest, NavMeshPointsFallBackToThePosition) {
    const Vector3 p(3, 1, 4);
    EXPECT_EQ(Utils::ReachableRandomUnitCircleOnNavMesh(p, 5.0f, 0), p);
    EXPECT_EQ(Utils::ReachableRandomUnitCircleOnNavMesh(p, 5.0f, -2), p);
    // No mesh at all: nothing nearer than the position itself.
    EXPECT_EQ(Utils::RandomUnitCircleOnNavMesh(p, 5.0f), p);
    EXPECT_EQ(Utils::ReachableRandomUnitCircleOnNavMesh(p, 5.0f, 3), p);
}

TEST_F(UtilsSceneTest, KeyTests) {
    const std::vector<engine::KeyCode> shifts{engine::KeyCode::LeftShift,
                                              engine::KeyCode::RightShift};
    EXPECT_FALSE(Utils::AnyKeyPressed({}));
    EXPECT_FALSE(Utils::AnyKeyDown({}));
    EXPECT_FALSE(Utils::AnyKeyUp({}));
    EXPECT_FALSE(Utils::AnyKeyPressed(shifts));
    input().SetKey(engine::KeyCode::RightShift, true);
    EXPECT_TRUE(Utils::AnyKeyPressed(shifts));
    EXPECT_TRUE(Utils::AnyKeyDown(shifts));
    EXPECT_FALSE(Utils::AnyKeyUp(shifts));
    EXPECT_FALSE(Utils::AnyKeyPressed({engine::KeyCode::A}));
    // A press counts as "down" only briefly, while "pressed" lasts as long as the key is held. The
    // release below is seen at once, without stepping a frame.
    Frames(2);
    EXPECT_TRUE(Utils::AnyKeyPressed(shifts));
    EXPECT_FALSE(Utils::AnyKeyDown(shifts));
    input().SetKey(engine::KeyCode::RightShift, false);
    EXPECT_TRUE(Utils::AnyKeyUp(shifts));
    EXPECT_FALSE(Utils::AnyKeyPressed(shifts));
}

TEST_F(UtilsSceneTest, PinchScrollAndZoom) {
    EXPECT_FLOAT_EQ(Utils::GetPinch(), 0.0f);
    input().SetTouch(0, {100, 100});
    EXPECT_FLOAT_EQ(Utils::GetPinch(), 0.0f);  // one touch
    input().SetTouch(1, {200, 100});
    // Makes the current finger positions the previous ones. They are 100 apart here and 210 - 90 =
    // 120 after the move, so the pinch is 20.
    Frames(1);
    // The fingers spread by 20 pixels in this frame.
    input().SetTouch(0, {90, 100});
    input().SetTouch(1, {210, 100});
    EXPECT_NEAR(Utils::GetPinch(), 20.0f, 1e-4f);
    // Without a mouse the zoom falls back to the pinch, and without touch support it is 0 even
    // though the fingers have not changed.
    input().mousePresent = false;
    EXPECT_NEAR(Utils::GetZoomUniversal(), 20.0f, 1e-4f);
    input().touchSupported = false;
    EXPECT_FLOAT_EQ(Utils::GetZoomUniversal(), 0.0f);
    input().touchSupported = true;
    input().SetTouch(2, {300, 300});
    // A pinch needs exactly two touches; one or three give 0.
    EXPECT_FLOAT_EQ(Utils::GetPinch(), 0.0f);  // three touches

    // With a mouse the wheel decides, touches or not.
    input().mousePresent = true;
    EXPECT_FLOAT_EQ(Utils::GetZoomUniversal(), 0.0f);
    input().Scroll({0, 0.3f});
    // Only the direction of the wheel counts: 0.3 becomes 1 and -2 becomes -1. The frames stepped
    // in between let the first scroll expire before the second.
    EXPECT_FLOAT_EQ(Utils::GetAxisRawScrollUniversal(), 1.0f);
    EXPECT_FLOAT_EQ(Utils::GetZoomUniversal(), 1.0f);
    Frames(2);
    input().Scroll({0, -2.0f});
    EXPECT_FLOAT_EQ(Utils::GetAxisRawScrollUniversal(), -1.0f);
}

TEST_F(UtilsSceneTest, CursorOverUserInterface) {
    EXPECT_FALSE(Utils::IsCursorOverUserInterface());
    // A hot control counts as being over the interface even while no EventSystem exists.
    engine::GUIUtility::SetHotControl(7);
    EXPECT_TRUE(Utils::IsCursorOverUserInterface());
    engine::GUIUtility::SetHotControl(0);

    auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    EXPECT_FALSE(Utils::IsCursorOverUserInterface());
    events->SetPointerOver(panel);  // the mouse
    EXPECT_TRUE(Utils::IsCursorOverUserInterface());
    events->SetPointerOver(nullptr);
    EXPECT_FALSE(Utils::IsCursorOverUserInterface());
    // A touch over the UI counts by its finger id.
    input().SetTouch(3, {10, 10});
    events->SetPointerOver(panel, 3);
    EXPECT_TRUE(Utils::IsCursorOverUserInterface());
    // Pointer 5 stays over the panel when pointer 3 leaves it. The final false shows that only the
    // finger ids of current touches are asked about, not every known pointer.
    events->SetPointerOver(panel, 5);  // a pointer that is no current touch
    events->SetPointerOver(nullptr, 3);
    EXPECT_FALSE(Utils::IsCursorOverUserInterface());
}

}  // namespace
