/*
 * Searches by tag, then by path, then falls back to the main camera if allowed. The first two
 * steps pass over cameras that are inactive or disabled; Camera::main() is returned as it comes.
 */
#include "platform/ui/camera_finder.h"

#include <string_view>

#include "platform/engine.h"

namespace engine {

namespace {

bool Usable(const Camera* c) {
    return c && c->isActiveAndEnabled();
}

Camera* ByPath(std::string_view path) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    // With no further slash the whole path names the root; "/Rig/Eye" gives root "Rig" and looks
    // up "Eye" below it.
    const std::string rootName(path.substr(0, slash));
    for (Camera* c : FindObjectsOfType<Camera>()) {
        // Roots are reached through the cameras found, so several roots of the same name are tried
        // in turn.
        Transform* root = c->transform()->root();
        if (root->gameObject()->name() != rootName) continue;
        Transform* at = slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
        if (!at) continue;
        if (Camera* found = at->gameObject()->GetComponent<Camera>(); Usable(found)) return found;
    }
    return nullptr;
}

}  // namespace

Camera* CameraFinder::Find() const {
    if (!Engine::HasCurrent()) return nullptr;
    if (!tag.empty()) {
        for (Camera* c : FindObjectsOfType<Camera>()) {
            if (Usable(c) && c->gameObject()->CompareTag(tag)) return c;
        }
    }
    if (Camera* c = ByPath(path)) return c;
    return fallbackToMain ? Camera::main() : nullptr;
}

}  // namespace engine
