#include "platform/rendering_service.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/camera.h"
#include "platform/prefetch.h"
#include "platform/renderer.h"

namespace engine {

namespace {
bool CreatedBefore(const Camera* a, const Camera* b) {
    // Object creation order first (the order a scan of the scene meets them), then component.
    if (a->transform()->sequence() != b->transform()->sequence())
        return a->transform()->sequence() < b->transform()->sequence();
    return a->sequence() < b->sequence();
}

// A ball around a renderer's world box, from its transform chain without composing matrices:
// the centre is the top transform's position, the radius covers how far the box's centre can
// lie from it plus the box's half-diagonal. Norms are taken as sums of magnitudes (never below
// the length) and a rotation of a quaternion q stretches by at most 1 + 2 * |q.q - 1|.
struct Ball {
    Vector3 centre;
    float radius = 0.0f;
};

float SumOfMagnitudes(const Vector3& v) {
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

float Stretch(const Transform* t) {
    const Quaternion q = t->localRotation();
    const float k = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const Vector3 s = t->localScale();
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) *
           (1.0f + 2.0f * std::fabs(k - 1.0f));
}

// Inlined: a moving renderer's test runs it every frame, and as a call it costs a tenth more.
[[gnu::always_inline]] inline Ball BallAround(const Renderer* r, const Transform* t) {
    float stretch = Stretch(t);
    float offset = SumOfMagnitudes(r->localBounds.center) * stretch;
    float reach = SumOfMagnitudes(r->localBounds.extents) * stretch;
    for (const Transform* p = t->parent(); p; t = p, p = p->parent()) {
        const float up = Stretch(p);
        offset = (offset + SumOfMagnitudes(t->localPosition())) * up;
        reach *= up;
    }
    return {t->localPosition(), offset + reach};
}

// The six planes a lane each, in two vectors of four (lanes 6 and 7 are off), with their lengths
// and the magnitudes of their distances, once per frame: a ball meets all six at once. GCC and
// Clang lower these vectors to the target's own (SSE, NEON).
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));

struct PlaneLanes {
    Lanes nx[2], ny[2], nz[2], d[2], length[2], distance[2];
    LaneMask on[2];
};

PlaneLanes LanesOf(const Frustum& f) {
    PlaneLanes out{};
    for (int i = 0; i < 6; ++i) {
        const Frustum::Plane& pl = f.planes[i];
        const int k = i / 4, j = i % 4;
        out.nx[k][j] = pl.normal.x;
        out.ny[k][j] = pl.normal.y;
        out.nz[k][j] = pl.normal.z;
        out.d[k][j] = pl.distance;
        out.length[k][j] = pl.normal.magnitude();
        out.distance[k][j] = std::fabs(pl.distance);
        out.on[k][j] = -1;
    }
    return out;
}

// What the box test gives when the ball decides it: false when the ball lies wholly outside a
// plane, true when it lies inside all six, each by a margin far above the rounding of the box
// and of its test; -1 when only the box can tell (NaN and infinity never decide). Each lane does
// a plane's arithmetic in the order a single plane's test would.
int BallDecides(const PlaneLanes& p, const Ball& b) {
    constexpr float kMargin = 1e-3f;
    const float size = SumOfMagnitudes(b.centre) + b.radius;
    LaneMask outside = {}, notInside = {};
    for (int k = 0; k < 2; ++k) {
        const Lanes at =
            p.nx[k] * b.centre.x + p.ny[k] * b.centre.y + p.nz[k] * b.centre.z + p.d[k];
        const Lanes spread = p.length[k] * b.radius;
        const Lanes margin = kMargin * (p.length[k] * size + p.distance[k] + 1.0f);
        outside |= (at + spread < -margin) & p.on[k];
        notInside |= ~(at - spread > margin) & p.on[k];
    }
    std::uint64_t out[2], notIn[2];
    std::memcpy(out, &outside, sizeof(out));
    std::memcpy(notIn, &notInside, sizeof(notIn));
    if ((out[0] | out[1]) != 0) return 0;
    return (notIn[0] | notIn[1]) == 0 ? 1 : -1;
}

bool CanHear(const Script* s) {
    if (!s->awoken()) return false;
    const GameObject* g = s->gameObject();
    return g->activeInHierarchy() && !g->isMarkedForDestroy();
}
}  // namespace

// ---------------------------------------------------------------- frustum

Frustum Frustum::FromCamera(const Camera& camera) {
    const Transform* t = camera.transform();
    const Vector3 p = t->position();
    const Quaternion q = t->rotation();
    const Vector3 f = q * Vector3::forward;
    const Vector3 r = q * Vector3::right;
    const Vector3 u = q * Vector3::up;
    const float tanV = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float tanH = tanV * camera.aspect();

    Frustum out;
    auto set = [&](int i, const Vector3& n, float d) {
        out.planes[i].normal = n;
        out.planes[i].distance = d;
    };
    set(0, f, -Vector3::Dot(f, p) - camera.nearClipPlane);
    set(1, -f, Vector3::Dot(f, p) + camera.farClipPlane);
    // Side planes through the eye; their normals need not be unit length for the sign test.
    const Vector3 left = r + f * tanH;
    const Vector3 right = -r + f * tanH;
    const Vector3 bottom = u + f * tanV;
    const Vector3 top = -u + f * tanV;
    set(2, left, -Vector3::Dot(left, p));
    set(3, right, -Vector3::Dot(right, p));
    set(4, bottom, -Vector3::Dot(bottom, p));
    set(5, top, -Vector3::Dot(top, p));
    return out;
}

bool Frustum::Intersects(const Bounds& box) const {
    const Vector3 c = box.center;
    const Vector3 e = box.extents;
    for (const Plane& pl : planes) {
        const Vector3 n = pl.normal;
        const float reach = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        if (Vector3::Dot(n, c) + pl.distance + reach < 0.0f) return false;
    }
    return true;
}

// ---------------------------------------------------------------- lists

void RenderingService::Add(Renderer* r) {
    if (r->slot_.registered()) return;
    r->slot_.index = static_cast<int>(renderers_.size());
    r->slot_.service = this;
    r->isVisible = false;
    if (!renderers_.empty() && r->sequence() < maxSequence_) unsorted_ = true;
    maxSequence_ = std::max(maxSequence_, r->sequence());
    renderers_.push_back(r);
}

void RenderingService::Remove(Renderer* r) {
    const int i = r->slot_.index;
    if (i < 0 || static_cast<std::size_t>(i) >= renderers_.size() || renderers_[i] != r) return;
    renderers_[static_cast<std::size_t>(i)] = nullptr;
    ++holes_;
    if (r->isVisible && visible_ > 0) --visible_;
    r->isVisible = false;
    r->slot_.index = -1;
    r->slot_.service = nullptr;
}

void RenderingService::Compact() {
    if (holes_ == 0 && !unsorted_) return;
    if (holes_ > 0) {
        std::erase(renderers_, nullptr);
        holes_ = 0;
    }
    if (unsorted_) {
        std::sort(renderers_.begin(), renderers_.end(), [](const Renderer* a, const Renderer* b) {
            return a->sequence() < b->sequence();
        });
        unsorted_ = false;
    }
    for (std::size_t i = 0; i < renderers_.size(); ++i)
        renderers_[i]->slot_.index = static_cast<int>(i);
}

void RenderingService::AddCamera(Camera* c) {
    if (c->slot_.registered()) return;
    c->slot_.index = 0;
    c->slot_.service = this;
    cameras_.insert(std::upper_bound(cameras_.begin(), cameras_.end(), c, CreatedBefore), c);
}

void RenderingService::RemoveCamera(Camera* c) {
    std::erase(cameras_, c);
    c->slot_.index = -1;
    c->slot_.service = nullptr;
}

Camera* RenderingService::MainCamera() const {
    for (Camera* c : cameras_) {
        if (c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the frame's test

void RenderingService::UpdateVisibility() {
    Compact();
    changes_.clear();
    visible_ = 0;
    const Camera* cam = MainCamera();
    const Frustum frustum = cam ? Frustum::FromCamera(*cam) : Frustum{};
    const unsigned mask = cam ? static_cast<unsigned>(cam->cullingMask) : 0u;
    const PlaneLanes lanes = LanesOf(frustum);
    const bool hasCamera = cam != nullptr;
    if (hasCamera != lastHadCamera_ || mask != lastMask_ ||
        std::memcmp(&frustum, &lastFrustum_, sizeof(Frustum)) != 0) {
        ++view_;
        lastFrustum_ = frustum;
        lastMask_ = mask;
        lastHadCamera_ = hasCamera;
    }
    auto test = [&](const Renderer* r, const Ball& b, int layer) {
        if (!(mask & (1u << (static_cast<unsigned>(layer) & 31u)))) return false;
        // Most renderers are far inside or outside: a ball around the box answers for it.
        const int ball = BallDecides(lanes, b);
        return ball >= 0 ? ball == 1 : frustum.Intersects(r->bounds());
    };
    // What the view makes of a renderer follows from its layer, its local bounds and its
    // placement: one that stays put is kept with its ball, and seen as before while none of
    // them and the view changed. A moving one is tested afresh, with nothing kept.
    auto sees = [&](Renderer* r) {
        Renderer::ViewCache& v = r->view_;
        const GameObject* g = r->gameObject();
        const Transform* t = g->transform();
        const std::uint64_t at = t->placementVersion();
        const int layer = g->layer();
        if (v.at != at) {
            v.at = at;
            v.placed = false;
            return test(r, BallAround(r, t), layer);
        }
        if (!v.placed || !r->SameLocalBounds(v.local)) {
            const Ball b = BallAround(r, t);
            v.centre = b.centre;
            v.radius = b.radius;
            v.local = r->localBounds;
            v.placed = true;
            v.view = 0;
        }
        if (v.view != view_ || v.layer != layer) {
            v.seen = test(r, Ball{v.centre, v.radius}, layer);
            v.view = view_;
            v.layer = layer;
        }
        return v.seen;
    };
    // Over thousands of renderers the test waits on memory: each renderer, its object and its
    // transform and its parent are asked for ahead of their turn, sixteen, eight, four and two
    // ahead (the list has no holes once compacted).
    const std::size_t n = renderers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 16 < n) PrefetchLines(renderers_[i + 16], 3);
        if (i + 8 < n) PrefetchLines(renderers_[i + 8]->gameObject(), 3);
        if (i + 4 < n) PrefetchLines(renderers_[i + 4]->transform(), 3);
        if (i + 2 < n) {
            if (const Transform* p = renderers_[i + 2]->transform()->parent()) PrefetchLines(p, 3);
        }
        Renderer* r = renderers_[i];
        const bool seen = hasCamera && sees(r);
        if (seen) ++visible_;
        if (seen != r->isVisible) {
            r->isVisible = seen;
            changes_.push_back(i);
        }
    }
    // Handlers may switch renderers or objects on and off: removed renderers leave holes and new
    // ones go to the end, so the indices stay good until the next frame's compaction.
    for (std::size_t i : changes_) {
        Renderer* r = renderers_[i];
        if (!r) continue;
        const bool seen = r->isVisible;
        GameObject* g = r->gameObject();
        RefBase alive(g);
        for (std::size_t k = 0; k < g->components().size(); ++k) {
            auto* s = ComponentAs<Script>(g->components()[k].get());
            if (!s || !CanHear(s)) continue;
            if (seen) {
                s->OnBecameVisible();
            } else {
                s->OnBecameInvisible();
            }
            if (!alive.raw() || renderers_[i] != r) break;
        }
    }
}

}  // namespace engine
