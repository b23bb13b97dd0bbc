/*
 * Start fills in a missing camera before any turn, then lookOnlyOnAwake picks between one turn
 * there and one per Update.
 */
#include "core/ui/look_at_camera.h"

namespace game {

void LookAtCamera::LookCam() {
    if (engine::Camera* cam = lookAtCamera.get()) transform()->LookAt(cam->transform());
}

void LookAtCamera::Start() {
    if (!lookAtCamera.get()) lookAtCamera = engine::Camera::main();
    if (lookOnlyOnAwake) LookCam();
}

void LookAtCamera::Update() {
    if (!lookOnlyOnAwake) LookCam();
}

}  // namespace game
