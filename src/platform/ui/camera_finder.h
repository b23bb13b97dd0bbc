#pragma once

#include <string>

#include "platform/camera.h"

namespace engine {

// How a bar finds the camera it faces: by tag first, then by the object's path ("/Name" or
// "/Parent/Child" from a root), and the main camera when neither finds an enabled camera.
struct CameraFinder {
    std::string tag = "MainCamera";
    std::string path = "/Main Camera";
    bool fallbackToMain = true;

    Camera* Find() const;
};

}  // namespace engine
