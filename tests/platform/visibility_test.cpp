#include <gtest/gtest.h>

#include <cmath>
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

constexpr float kTol = 1e-3f;

void ExpectNear(const Vector3& a, const Vector3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Writes "name Visible" / "name Invisible" for what its object hears.
class Watcher : public engine::Script {
  public:
    std::vector<std::string>* log = nullptr;
    std::function<void()> onVisible;
    void OnBecameVisible() override {
        if (log) log->push_back(gameObject()->name() + " Visible");
        if (onVisible) onVisible();
    }
    void OnBecameInvisible() override {
        if (log) log->push_back(gameObject()->name() + " Invisible");
    }
};

class VisibilityTest : public testing_support::EngineTest {
  protected:
    void SetUp() override { camera_ = MakeCamera(Vector3::zero, Quaternion::identity); }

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
    const float tanV = std::tan(30.0f * engine::Mathf::Deg2Rad);
    const float tanH = tanV * 1920.0f / 1080.0f;
    EXPECT_NEAR(camera_->aspect(), 1920.0f / 1080.0f, 1e-6f);
    EXPECT_EQ(camera_->pixelWidth(), 1920);
    EXPECT_EQ(camera_->pixelHeight(), 1080);
    ExpectNear(camera_->WorldToViewportPoint(Vector3(0, 0, 10)), Vector3(0.5f, 0.5f, 10));
    ExpectNear(camera_->WorldToViewportPoint(Vector3(10 * tanH, 10 * tanV, 10)), Vector3(1, 1, 10));
    ExpectNear(camera_->WorldToScreenPoint(Vector3(-10 * tanH, -10 * tanV, 10)), Vector3(0, 0, 10));
    ExpectNear(camera_->WorldToScreenPoint(Vector3(5 * tanH, 0, 10)), Vector3(1440, 540, 10));

    // A placed and turned camera: every conversion undoes its inverse.
    camera_->transform()->SetPositionAndRotation(Vector3(3, 4, 5), Quaternion::Euler(10, 30, 0));
    for (const Vector3& p : {Vector3(3, 4, 15), Vector3(-20, 0, 40), Vector3(10, 9, 8)}) {
        SCOPED_TRACE(p.x);
        ExpectNear(camera_->ScreenToWorldPoint(camera_->WorldToScreenPoint(p)), p);
        ExpectNear(camera_->ViewportToWorldPoint(camera_->WorldToViewportPoint(p)), p);
    }
    const engine::Ray ray = camera_->ScreenPointToRay(Vector3(960, 540, 0));
    ExpectNear(ray.direction, camera_->transform()->forward());
    ExpectNear(ray.origin, Vector3(3, 4, 5) + camera_->transform()->forward() * 0.3f);
    const engine::Ray corner = camera_->ViewportPointToRay(Vector3(1, 1, 0));
    const Vector3 far = camera_->WorldToViewportPoint(corner.GetPoint(50));
    EXPECT_NEAR(far.x, 1.0f, kTol);
    EXPECT_NEAR(far.y, 1.0f, kTol);

    // Turned a quarter to the right, the camera looks down +x.
    camera_->transform()->SetPositionAndRotation(Vector3::zero, Quaternion::Euler(0, 90, 0));
    ExpectNear(camera_->WorldToViewportPoint(Vector3(10, 0, 0)), Vector3(0.5f, 0.5f, 10));
    camera_->SetAspect(2.0f);
    EXPECT_EQ(camera_->aspect(), 2.0f);
    camera_->ResetAspect();
    EXPECT_NEAR(camera_->aspect(), 1920.0f / 1080.0f, 1e-6f);
}

TEST_F(VisibilityTest, ScreenWithoutHeightStaysFinite) {
    engine::EngineOptions options;
    options.screen.height = 0;
    Reset(options);
    Camera* cam = MakeCamera(Vector3::zero, Quaternion::identity);
    EXPECT_EQ(cam->aspect(), 1.0f);
    const Vector3 v = cam->ScreenToViewportPoint(Vector3(10, 10, 5));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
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
    std::vector<Renderer*> renderers;
    for (const Case& c : cases)
        renderers.push_back(Thing(c.name, c.at));
    Frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(renderers[i]->isVisible, cases[i].visible) << cases[i].name;
    auto& service = engine().Service<engine::RenderingService>();
    EXPECT_EQ(service.rendererCount(), std::size(cases));
    EXPECT_EQ(service.visibleCount(), 4u);

    // Layers the camera does not draw are never visible.
    renderers[0]->gameObject()->SetLayer(5);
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
    EXPECT_EQ(log, (std::vector<std::string>{"A Visible", "C Visible"}));
    log.clear();
    Frames(3);
    EXPECT_TRUE(log.empty());

    c->transform()->SetPosition(Vector3(0, 0, -20));
    b->transform()->SetPosition(Vector3(0, 0, 5));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B Visible", "C Invisible"}));
    log.clear();

    // Switched off, a renderer is not visible and says nothing; back on, it is seen again.
    a->SetEnabled(false);
    EXPECT_FALSE(a->isVisible);
    Frames(1);
    EXPECT_TRUE(log.empty());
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
    EXPECT_EQ(log, (std::vector<std::string>{"A Invisible", "B Invisible"}));
    EXPECT_EQ(Camera::main(), nullptr);
    camera_->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera_);
}

TEST_F(VisibilityTest, HandlersMaySwitchOtherRenderersOff) {
    MeshRenderer* a = Thing("A", Vector3(0, 0, 10));
    MeshRenderer* b = Thing("B", Vector3(0, 0, 12));
    MeshRenderer* c = Thing("C", Vector3(0, 0, 14));
    a->GetComponent<Watcher>()->onVisible = [&] {
        b->gameObject()->SetActive(false);
        engine::DestroyImmediate(c->gameObject());
        Thing("D", Vector3(0, 0, 16));
    };
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A Visible"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A Visible", "D Visible"}));
    EXPECT_FALSE(b->isVisible);
}

TEST_F(VisibilityTest, MainCameraIsTheFirstMadeAndSeesFromWhereItStands) {
    Camera* second = MakeCamera(Vector3(0, 0, 100), Quaternion::identity);
    EXPECT_EQ(Camera::main(), camera_);
    MeshRenderer* r = Thing("R", Vector3(0, 0, 50));
    Frames(1);
    EXPECT_TRUE(r->isVisible);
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
    ExpectNear(b.center, Vector3(12, 1, 0));
    ExpectNear(b.size(), Vector3(8, 2, 2));
}

}  // namespace
