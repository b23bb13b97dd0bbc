#include "platform/camera.h"

#include "platform/engine.h"

namespace engine {

Camera* Camera::main() {
    Camera* found = nullptr;
    Engine::Current().ForEachObject(
        [&](GameObject* g) {
            if (!g->CompareTag("MainCamera")) return false;
            for (Camera* c : g->GetComponents<Camera>()) {
                if (c->enabled()) {
                    found = c;
                    return true;
                }
            }
            return false;
        },
        false);
    return found;
}

void FreeLookCamera::SetState(std::shared_ptr<CameraState> newState) {
    state = std::move(newState);
    if (!state) return;
    if (Camera* cam = GetComponentInChildren<Camera>(true)) cam->fieldOfView = state->fieldOfView;
}

void FreeLookCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    float distance = state ? state->distance : 6.0f;
    float height = state ? state->height : 2.5f;
    Vector3 behind = t->position() - t->forward() * distance + Vector3::up * height;
    transform()->SetPosition(behind);
    transform()->LookAt(t->position() + Vector3::up * (height * 0.4f));
}

}  // namespace engine
