/*
 * Checks what the main camera makes of a scene: the conversions between world, viewport and
 * screen, the visibility flag of renderers, and the messages scripts hear when that flag changes.
 * Tests place boxes, run frames and then read isVisible or the shared log, because a renderer only
 * becomes visible in the course of a frame. The fixture supplies a camera at the origin looking
 * down +z, which tests then move, mask, untag or switch off. The two randomised tests hold the
 * engine against a separate calculation: world boxes against composed matrices, and visibility
 * against the frustum test on the world box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/renderer.h"
#include "platform/rendering_service.h"

namespace {

using engine::Bounds;
using engine::Camera;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::Renderer;
using engine::Vector3;

// An absolute tolerance, whatever the unit: a viewport fraction and a pixel coordinate such as
// 1440 must both match to within 0.001.
constexpr float kTol = 1e-3f;

// Compares axis by axis so a failure shows which component is off. The checks are non-fatal, so
// the rest of the test still runs.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Writes "name Visible" / "name Invisible" for what its object hears.
class Watcher : public engine::Script {
  public:
    // Null means nothing is recorded. Thing gives its watchers one common list, so the order of
    // messages between different objects can be checked too.
    std::vector<std::string>* log = nullptr;
    // Runs after the log entry is written, so a handler that makes or destroys objects finds its
    // own message already recorded.
    std::function<void()> onVisible;
    void OnBecameVisible() override {
        if (log) log->push_back(gameObject()->name() + " Visible");
        if (onVisible) onVisible();
    }
    void OnBecameInvisible() override {
        if (log) log->push_back(gameObject()->name() + " Invisible");
    }
};

// Starts each test with one tagged camera and an empty log. The raw pointers refer to objects of
// the current engine, so a test that calls Reset makes its own camera afterwards and leaves
// camera_ alone.
class VisibilityTest : public testing_support::EngineTest {
  protected:
    void SetUp() override { camera_ = MakeCamera(Vector3::zero, Quaternion::identity); }

    // Camera::main finds a camera by this tag, so adding the component alone would not be enough
    // for visibility. A second call adds another tagged camera; it does not replace the first.
    static Camera* MakeCamera(const Vector3& at, const Quaternion& rot) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPositionAndRotation(at, rot);
        return go->AddComponent<Camera>();
    }
    // A unit box with a watcher.
    MeshRenderer* Thing(const std::string& name, const Vector3& at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<Watcher>()->log = &log;
        return go->AddComponent<MeshRenderer>();
    }

    Camera* camera_ = nullptr;
    std::vector<std::string> log;
};

TEST_F(VisibilityTest, CameraConversions) {
    // Half of a 60 degree vertical field of view. tanV is about 0.577 and tanH, widened by
    // 1920/1080, about 1.026, so 10 units ahead the view reaches 10.26 to the side and 5.77 up.
    const float tanV = std::tan(30.0f * engine::Mathf::Deg2Rad);
    const float tanH = tanV * 1920.0f / 1080.0f;
    EXPECT_NEAR(camera_->aspect(), 1920.0f / 1080.0f, 1e-6f);
    EXPECT_EQ(camera_->pixelWidth(), 1920);
    EXPECT_EQ(camera_->pixelHeight(), 1080);
    // Viewport x and y run from 0 to 1 across the view, while z keeps the depth in world units.
    // That depth is what lets a converted point be turned back into a world position.
    ExpectNear(camera_->WorldToViewportPoint(Vector3(0, 0, 10)), Vector3(0.5f, 0.5f, 10));
    ExpectNear(camera_->WorldToViewportPoint(Vector3(10 * tanH, 10 * tanV, 10)), Vector3(1, 1, 10));
    ExpectNear(camera_->WorldToScreenPoint(Vector3(-10 * tanH, -10 * tanV, 10)), Vector3(0, 0, 10));
    // At depth 10 the right edge is at 10 * tanH, so 5 * tanH lies halfway from the centre to it:
    // viewport x 0.75, times 1920 gives pixel 1440. The height stays at the middle, 540.
    ExpectNear(camera_->WorldToScreenPoint(Vector3(5 * tanH, 0, 10)), Vector3(1440, 540, 10));

    // A placed and turned camera: every conversion undoes its inverse.
    camera_->transform()->SetPositionAndRotation(Vector3(3, 4, 5), Quaternion::Euler(10, 30, 0));
    for (const Vector3& p : {Vector3(3, 4, 15), Vector3(-20, 0, 40), Vector3(10, 9, 8)}) {
        SCOPED_TRACE(p.x);
        ExpectNear(camera_->ScreenToWorldPoint(camera_->WorldToScreenPoint(p)), p);
        ExpectNear(camera_->ViewportToWorldPoint(camera_->WorldToViewportPoint(p)), p);
    }
    // Pixel (960, 540) is the centre of the screen, so the ray runs along the camera's forward
    // direction. It starts on the near plane, 0.3 ahead of the camera, not at the camera itself.
    const engine::Ray ray = camera_->ScreenPointToRay(Vector3(960, 540, 0));
    ExpectNear(ray.direction, camera_->transform()->forward());
    ExpectNear(ray.origin, Vector3(3, 4, 5) + camera_->transform()->forward() * 0.3f);
    // Any point along a corner ray has to project back to that corner. A point 50 units out is
    // used so that a small error in direction would show.
    const engine::Ray corner = camera_->ViewportPointToRay(Vector3(1, 1, 0));
    const Vector3 far = camera_->WorldToViewportPoint(corner.GetPoint(50));
    EXPECT_NEAR(far.x, 1.0f, kTol);
    EXPECT_NEAR(far.y, 1.0f, kTol);

    // Turned a quarter to the right, the camera looks down +x.
    camera_->transform()->SetPositionAndRotation(Vector3::zero, Quaternion::Euler(0, 90, 0));
    ExpectNear(camera_->WorldToViewportPoint(Vector3(10, 0, 0)), Vector3(0.5f, 0.5f, 10));
    // A set aspect replaces the ratio derived from the screen until ResetAspect brings that ratio
    // back.
    camera_->SetAspect(2.0f);
    EXPECT_EQ(camera_->aspect(), 2.0f);
    camera_->ResetAspect();
    EXPECT_NEAR(camera_->aspect(), 1920.0f / 1080.0f, 1e-6f);
}

// Covers two divisions by zero: the screen height in the aspect and the viewport, and the depth of
// a point in the camera's own plane.
TEST_F(VisibilityTest, ScreenWithoutHeightStaysFinite) {
    engine::EngineOptions options;
    options.screen.height = 0;
    Reset(options);
    Camera* cam = MakeCamera(Vector3::zero, Quaternion::identity);
    // Width over a zero height would be infinite, so the camera has to fall back to a square view.
    EXPECT_EQ(cam->aspect(), 1.0f);
    const Vector3 v = cam->ScreenToViewportPoint(Vector3(10, 10, 5));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    // This point has depth 0, so a plain perspective divide would give infinity. Only finiteness
    // is asked for, not a certain value.
    const Vector3 onPlane = cam->WorldToViewportPoint(Vector3(1, 0, 0));
    EXPECT_TRUE(std::isfinite(onPlane.x));
}

TEST_F(VisibilityTest, BoxAgainstTheViewVolume) {
    // The view edge at 10 m ahead is 10.26 m to the side and 5.77 m up.
    struct Case {
        const char* name;
        Vector3 at;
        bool visible;
    };
    // The boxes reach 0.5 from their centres. At x 10.6 the left side is at 10.1, inside the 10.26
    // edge; at x 12 it is at 11.5, outside. At y 6 the bottom is at 5.5, below the 5.77 edge. At z
    // 1000.4 the front face is at 999.9 and still counts, while at z -0.3 the box ends at 0.2,
    // short of the near plane at 0.3.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"straddles the right edge", {10.6f, 0, 10}, true},
        {"right of the view", {12, 0, 10}, false},
        {"straddles the top edge", {0, 6, 10}, true},
        {"above the view", {0, 8, 10}, false},
        {"left of the view", {-12, 0, 10}, false},
        {"below the view", {0, -8, 10}, false},
        {"touches the far plane", {0, 0, 1000.4f}, true},
        {"beyond the far plane", {0, 0, 1005}, false},
        {"before the near plane", {0, 0, -0.3f}, false},
    };
    // Kept in the order of the cases, since the check below pairs the two by index.
    std::vector<Renderer*> renderers;
    for (const Case& c : cases)
        renderers.push_back(Thing(c.name, c.at));
    Frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(renderers[i]->isVisible, cases[i].visible) << cases[i].name;
    auto& service = engine().Service<engine::RenderingService>();
    EXPECT_EQ(service.rendererCount(), std::size(cases));
    // The four are the box ahead, the two straddling an edge and the one touching the far plane.
    // The renderer count above includes the hidden ones as well.
    EXPECT_EQ(service.visibleCount(), 4u);

    // Layers the camera does not draw are never visible.
    renderers[0]->gameObject()->SetLayer(5);
    // The mask holds one bit per layer, and this clears bit 5 alone. The box is straight ahead, so
    // nothing but its layer can hide it.
    camera_->cullingMask = ~(1 << 5);
    Frames(1);
    EXPECT_FALSE(renderers[0]->isVisible);
}

TEST_F(VisibilityTest, ChangesAreToldInCreationOrder) {
    MeshRenderer* a = Thing("A", Vector3(0, 0, 10));
    MeshRenderer* b = Thing("B", Vector3(0, 0, -10));
    MeshRenderer* c = Thing("C", Vector3(0, 0, 20));
    // Re-enabled last, A still comes first.
    a->SetEnabled(false);
    a->SetEnabled(true);
    Frames(1);
    // B starts out of view and gets no message: scripts hear about changes, and a new renderer
    // counts as not visible.
    EXPECT_EQ(log, (std::vector<std::string>{"A Visible", "C Visible"}));
    log.clear();
    Frames(3);
    EXPECT_TRUE(log.empty());

    // C is moved before B, yet B has to be told first, so the order of messages comes from
    // creation and not from the order of the changes.
    c->transform()->SetPosition(Vector3(0, 0, -20));
    b->transform()->SetPosition(Vector3(0, 0, 5));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B Visible", "C Invisible"}));
    log.clear();

    // Switched off, a renderer is not visible and says nothing; back on, it is seen again.
    a->SetEnabled(false);
    // Read before the next frame runs: switching a renderer off clears the flag at once.
    EXPECT_FALSE(a->isVisible);
    Frames(1);
    EXPECT_TRUE(log.empty());
    // The component is enabled again while its object is inactive. Both have to be on before the
    // renderer can be seen.
    a->gameObject()->SetActive(false);
    a->SetEnabled(true);
    Frames(1);
    EXPECT_FALSE(a->isVisible);
    a->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A Visible"}));
    log.clear();

    // Without a main camera nothing is visible.
    camera_->gameObject()->SetTag("Untagged");
    Frames(1);
    // C was already out of view, so losing the camera changes nothing for it and it stays silent.
    EXPECT_EQ(log, (std::vector<std::string>{"A Invisible", "B Invisible"}));
    EXPECT_EQ(Camera::main(), nullptr);
    camera_->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera_);
}

TEST_F(VisibilityTest, HandlersMaySwitchOtherRenderersOff) {
    MeshRenderer* a = Thing("A", Vector3(0, 0, 10));
    MeshRenderer* b = Thing("B", Vector3(0, 0, 12));
    MeshRenderer* c = Thing("C", Vector3(0, 0, 14));
    // Changes the set of renderers while messages are being delivered. The locals are captured by
    // reference, which holds because the handler runs inside Frames below. It also has to run just
    // once, as C is gone after the first call; A stays in view, so it is not told again.
    a->GetComponent<Watcher>()->onVisible = [&] {
        b->gameObject()->SetActive(false);
        engine::DestroyImmediate(c->gameObject());
        Thing("D", Vector3(0, 0, 16));
    };
    Frames(1);
    // B and C were in view at the start of the frame too, but a renderer switched off or destroyed
    // before its turn hears nothing. D, made during delivery, waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"A Visible"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A Visible", "D Visible"}));
    EXPECT_FALSE(b->isVisible);
}

TEST_F(VisibilityTest, MainCameraIsTheFirstMadeAndSeesFromWhereItStands) {
    Camera* second = MakeCamera(Vector3(0, 0, 100), Quaternion::identity);
    EXPECT_EQ(Camera::main(), camera_);
    // At z 50 the box is in front of the first camera and behind the second, which stands at z 100
    // and looks the same way. Which camera is used therefore decides the result.
    MeshRenderer* r = Thing("R", Vector3(0, 0, 50));
    Frames(1);
    EXPECT_TRUE(r->isVisible);
    // Disabling the component is enough to pass the role on, even though the object keeps its tag.
    camera_->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    Frames(1);
    EXPECT_FALSE(r->isVisible);
}

TEST_F(VisibilityTest, WorldBoundsFollowTheParents) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPositionAndRotation(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale(Vector3(2, 2, 2));
    MeshRenderer* r = Thing("Child", Vector3::zero);
    r->transform()->SetParent(parent->transform(), false);
    r->transform()->SetLocalPosition(Vector3(0, 0, 1));
    r->localBounds = Bounds(Vector3(0, 0.5f, 0), Vector3(1, 1, 4));
    const Bounds b = r->bounds();
    // The box centre in the parent's space is (0, 0.5, 1). Scaled by two it is (0, 1, 2), the
    // quarter turn takes z to x and gives (2, 1, 0), and the parent's position makes it (12, 1,
    // 0). The size (1, 1, 4) doubles to (2, 2, 8) and turns into (8, 2, 2).
    ExpectNear(b.center, Vector3(12, 1, 0));
    ExpectNear(b.size(), Vector3(8, 2, 2));
}

// The box around a renderer is worked out in the same floats as composing the chain's TRS
// matrices with Matrix4x4's product: visibility decisions and what scripts read stay exact.
TEST_F(VisibilityTest, WorldBoundsAreTheMatrixProductsFloats) {
    unsigned seed = 12345u;
    // A small generator with a fixed seed, so runs repeat. The multiplication wraps, which is
    // defined for unsigned values. The top 24 bits fit a float exactly, and dividing them by 2^24
    // gives a fraction from 0 to just under 1.
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int depth = 1; depth <= 4; ++depth) {
        for (int trial = 0; trial < 50; ++trial) {
            MeshRenderer* r = Thing("Leaf", Vector3::zero);
            r->localBounds = Bounds(Vector3(next(-1, 1), next(-1, 1), next(-1, 1)),
                                    Vector3(next(0, 3), next(0, 3), next(0, 3)));
            engine::Transform* t = r->transform();
            // Counts from 1 because the leaf is the first link: depth 3 adds two parents.
            // Afterwards t is the top of the chain.
            for (int level = 1; level < depth; ++level) {
                GameObject* up = GameObject::Create("Up");
                t->SetParent(up->transform(), false);
                t = up->transform();
            }
            engine::Matrix4x4 expected;
            bool first = true;
            for (engine::Transform* x = r->transform(); x; x = x->parent()) {
                // Negative and zero scales and far positions included.
                x->SetLocalPosition(Vector3(next(-500, 500), next(-50, 50), next(-500, 500)));
                x->SetLocalRotation(
                    Quaternion::Euler(next(-180, 180), next(-180, 180), next(-180, 180)));
                // Trials 0, 10, 20, 30 and 40 flatten the x axis to zero; odd trials mirror z in
                // the line below.
                const float s = trial % 10 == 0 ? 0.0f : next(-2, 2);
                x->SetLocalScale(Vector3(s, next(0.1f, 3), trial % 2 ? -1.0f : 1.0f));
                // Built from the values read back from the transform, so the comparison holds for
                // what the transform really stores.
                const engine::Matrix4x4 m =
                    engine::Matrix4x4::TRS(x->localPosition(), x->localRotation(), x->localScale());
                // Walks from the leaf up, with each parent multiplied on the left: M1 * M0, then
                // M2 * (M1 * M0). Float products are not associative, so another grouping could
                // change the last bits. The first matrix is copied to keep an extra product out of
                // the result.
                expected = first ? m : m * expected;
                first = false;
            }
            const Vector3 e = r->localBounds.extents;
            const Vector3 centre = expected.MultiplyPoint3x4(r->localBounds.center);
            // Half sizes of the axis-aligned box around the transformed one. Each row adds the
            // absolute matrix entries times the local half sizes, so a negative scale or a
            // rotation cannot shrink the box. The order of the additions matters for the exact
            // floats.
            float extents[3];
            for (int row = 0; row < 3; ++row)
                extents[row] = std::fabs(expected(row, 0)) * e.x +
                               std::fabs(expected(row, 1)) * e.y +
                               std::fabs(expected(row, 2)) * e.z;
            const Bounds b = r->bounds();
            // Compares bytes rather than values, so even 0 and -0 count as different.
            EXPECT_EQ(std::memcmp(&b.center, &centre, sizeof(Vector3)), 0) << depth << " " << trial;
            EXPECT_EQ(std::memcmp(&b.extents.x, &extents[0], sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(&b.extents.y, &extents[1], sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(&b.extents.z, &extents[2], sizeof(float)), 0);
        }
    }
}

// Whatever shortcut the service takes, every renderer's visibility is the box test on its world
// box: chains of one to three transforms, offsets, zero, negative and uneven scales, a rotation
// a little off unit length, boxes straddling every plane and far from all of them.
TEST_F(VisibilityTest, VisibilityIsTheBoxTestOnTheWorldBox) {
    unsigned seed = 777u;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto rotation = [&next] {
        return Quaternion::Euler(next(-180, 180), next(-180, 180), next(-180, 180));
    };
    camera_->transform()->SetPositionAndRotation(Vector3(300, 20, -40), rotation());
    std::vector<Renderer*> renderers;
    for (int i = 0; i < 3000; ++i) {
        MeshRenderer* r = Thing("R", Vector3::zero);
        r->localBounds = Bounds(Vector3(next(-2, 2), next(-2, 2), next(-2, 2)),
                                Vector3(next(0, 6), next(0, 6), next(0, 6)));
        engine::Transform* t = r->transform();
        // Gives depths 1, 2, 3, 1 and so on, so a third of the renderers have no parent.
        const int depth = 1 + i % 3;
        for (int level = 1; level < depth; ++level) {
            GameObject* up = GameObject::Create("Up");
            t->SetParent(up->transform(), false);
            t = up->transform();
        }
        // Stops before the top transform, which is placed on its own below. For a chain of one the
        // body does not run.
        for (engine::Transform* x = r->transform(); x->parent(); x = x->parent()) {
            x->SetLocalPosition(Vector3(next(-8, 8), next(-8, 8), next(-8, 8)));
            Quaternion q = rotation();
            // Makes the quaternion one percent too long, so that its matrix is no longer a pure
            // rotation.
            if (i % 7 == 0) q = Quaternion(q.x * 1.01f, q.y * 1.01f, q.z * 1.01f, q.w * 1.01f);
            x->SetLocalRotation(q);
            x->SetLocalScale(i % 11 == 0 ? Vector3(0, 1, 1)
                                         : Vector3(next(-5, 5), next(0.2f, 5), next(0.2f, 5)));
        }
        // The top transform anywhere from beside the camera to past the far plane.
        const float reach = i % 2 ? 60.0f : 1200.0f;
        // Odd chains land within 60 units of the camera on each axis, where boxes tend to cross
        // the planes; even ones spread over 1200.
        t->SetPosition(camera_->transform()->position() +
                       Vector3(next(-reach, reach), next(-reach, reach), next(-reach, reach)));
        if (!t->parent() && t != r->transform()) t->SetLocalRotation(rotation());
        renderers.push_back(r);
    }
    Frames(1);
    const engine::Frustum frustum = engine::Frustum::FromCamera(*camera_);
    int seen = 0;
    for (Renderer* r : renderers) {
        ASSERT_EQ(r->isVisible, frustum.Intersects(r->bounds()));
        seen += r->isVisible;
    }
    // Guards against a scene that proves nothing: more than 200 renderers must be in view and more
    // than 200 out of it.
    EXPECT_GT(seen, 200);
    EXPECT_LT(seen, 2800);
}

// Under a camera that stays put, a renderer is tested again only when something it is seen by
// changed: each change here flips what the view makes of it.
TEST_F(VisibilityTest, UnderAStillCameraEachChangeIsSeen) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(0, 0, 10));
    GameObject* behind = GameObject::Create("Behind");
    behind->transform()->SetPosition(Vector3(0, 0, -10));
    MeshRenderer* r = Thing("R", Vector3::zero);
    r->transform()->SetParent(parent->transform(), false);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool visible;
    };
    // The cases build on each other and have to stay in this order. Each change starts from what
    // the one before left, so a stale result would show as the previous answer.
    const Case cases[] = {
        {"as made", [] {}, true},
        {"parent behind", [&] { parent->transform()->SetPosition(Vector3(0, 0, -10)); }, false},
        {"parent back", [&] { parent->transform()->SetPosition(Vector3(0, 0, 10)); }, true},
        {"box behind", [&] { r->localBounds.center = Vector3(0, 0, -20); }, false},
        {"box back", [&] { r->localBounds.center = Vector3::zero; }, true},
        {"parent behind while switched off",
         [&] {
             // The move happens while the renderer is off, so the service has to notice it on
             // return and not rely on the position it tested last.
             r->SetEnabled(false);
             parent->transform()->SetPosition(Vector3(0, 0, -10));
             r->SetEnabled(true);
         },
         false},
        {"parent back again", [&] { parent->transform()->SetPosition(Vector3(0, 0, 10)); }, true},
        {"under an object behind", [&] { r->transform()->SetParent(behind->transform(), false); },
         false},
        {"back under its parent", [&] { r->transform()->SetParent(parent->transform(), false); },
         true},
        {"mask drops layer 5", [&] { camera_->cullingMask = ~(1 << 5); }, true},
        {"object on layer 5", [&] { r->gameObject()->SetLayer(5); }, false},
        {"object back on 0", [&] { r->gameObject()->SetLayer(0); }, true},
        {"mask drops layer 0", [&] { camera_->cullingMask = ~1; }, false},
        {"mask has all", [&] { camera_->cullingMask = ~0; }, true},
        {"far plane short of it", [&] { camera_->farClipPlane = 5; }, false},
    };
    for (const Case& c : cases) {
        c.change();
        Frames(1);
        EXPECT_EQ(r->isVisible, c.visible) << c.name;
        // Nothing changes before this second frame, so a result that is kept instead of worked out
        // again has to hold.
        Frames(1);
        EXPECT_EQ(r->isVisible, c.visible) << c.name << ", a frame on";
    }
}

// A parent outside the view whose scale, or a rotation far off unit length, carries a small
// child into it: the child is seen.
TEST_F(VisibilityTest, AParentsStretchCarriesAChildIntoView) {
    // The view's right edge at 10 m ahead is 10.26 m to the side.
    struct Case {
        const char* name;
        Vector3 parentAt;
        Quaternion parentRotation;
        float parentScale;
        Vector3 childAt;
    };
    // With the usual quaternion matrix the x entry is 1 - 2 * 1.5 * 1.5 = -3.5, not the -1 of a
    // proper half turn, so this rotation also stretches.
    const Quaternion halfTurnLong(0.0f, 1.5f, 0.0f, 0.0f);  // a half turn, 1.5 times too long
    // In the first case the child is at 14 - 0.5 * 10 = 9, inside the edge at 10.26. In the second
    // it is at 13.5 - 0.5 * 2 * 3.5 = 10; with a unit rotation it would be at 12.5, out of view. A
    // shortcut that judges by the parent's position has to allow for both kinds of stretch.
    const Case cases[] = {
        {"scaled by ten", {14, 0, 10}, Quaternion::identity, 10.0f, {-0.5f, 0, 0}},
        {"rotation off unit length", {13.5f, 0, 10}, halfTurnLong, 2.0f, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition(c.parentAt);
        parent->transform()->SetLocalRotation(c.parentRotation);
        parent->transform()->SetLocalScale(Vector3(c.parentScale, c.parentScale, c.parentScale));
        MeshRenderer* r = Thing(c.name, Vector3::zero);
        r->transform()->SetParent(parent->transform(), false);
        r->transform()->SetLocalPosition(c.childAt);
        r->localBounds = Bounds(Vector3::zero, Vector3(0.1f, 0.1f, 0.1f));
        Frames(1);
        // Confirms that the world box itself is in view, so a failure in the next check points at
        // the service's shortcut and not at the numbers of the case.
        EXPECT_TRUE(engine::Frustum::FromCamera(*camera_).Intersects(r->bounds())) << c.name;
        EXPECT_TRUE(r->isVisible) << c.name;
    }
}

}  // namespace
