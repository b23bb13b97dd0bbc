/*
 * Looks up the abilities of a mode and turns an attacking animal toward its nearest living
 * neighbour. ModeAlign::Start subscribes to the controller's mode starts, and each start that
 * passes the filter runs Align, which may also be called directly.
 */
#include "platform/animal/modes.h"

#include <algorithm>
#include <cmath>

#include "platform/animal/animal_controller.h"
#include "platform/engine.h"

namespace engine {

ModeAbility* ControllerMode::Ability(int index) {
    for (auto& a : abilities) {
        // An explicit index also finds an inactive ability; only the negative form checks the
        // flag.
        if (index < 0 ? a.active : a.Index == index) return &a;
    }
    return nullptr;
}

const ModeAbility* ControllerMode::Ability(int index) const {
    return const_cast<ControllerMode*>(this)->Ability(index);
}

void ModeAlign::Start() {
    if (!animal) animal = GetComponentInParent<AnimalController>(true);
    AnimalController* a = animal.get();
    if (!a) return;
    onModeStart_ = a->OnModeStart.Subscribe([this](int modeId, int) {
        if (!isActiveAndEnabled()) return;
        if (modes.empty() || std::find(modes.begin(), modes.end(), modeId) != modes.end()) Align();
    });
}

bool ModeAlign::Align() {
    AnimalController* self = animal.get();
    if (!self) return false;
    Transform* body = self->transform();
    const Vector3 here = body->position();
    AnimalController* best = nullptr;
    // Compares squared distances to spare the roots; starting at the radius also rejects animals
    // beyond it.
    float bestSqr = LookRadius * LookRadius;
    for (AnimalController* other : FindObjectsOfType<AnimalController>()) {
        if (other == self || other->IsDead()) continue;
        const float d = Vector3::SqrDistance(other->transform()->position(), here);
        if (d <= bestSqr) {
            bestSqr = d;
            best = other;
        }
    }
    if (!best) return false;
    Vector3 to = best->transform()->position() - here;
    to.y = 0.0f;
    const float distance = to.magnitude();
    // Straight above or below there is no heading to take, so the rotation stays and the call
    // still succeeds.
    if (distance < 1e-4f) return true;
    const Vector3 dir = to / distance;
    // Yaw is measured from +z: a direction of (1, 0, 0) gives 90 degrees.
    body->SetRotation(Quaternion::Euler(0.0f, std::atan2(dir.x, dir.z) * Mathf::Rad2Deg, 0.0f));
    // Too close to strike properly: step back to the distance radius.
    if (distance < DistanceRadius) body->SetPosition(here - dir * (DistanceRadius - distance));
    return true;
}

}  // namespace engine
