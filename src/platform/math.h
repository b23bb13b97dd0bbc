#pragma once

// Umbrella header for the engine's math value types (namespace engine). Conventions: left-handed,
// Y-up world (x right, y up, z forward), 32-bit float, degrees in the public API. See each header
// for details; the key rules:
//  - ==/!= on Vector2/3/4, Quaternion, Color (and Rect, Bounds, Matrix4x4 through them) are
//    approximate: squared difference magnitude < 1e-5. `Equals` is exact.
//  - Quaternion::Euler(x, y, z) applies z, then x, then y; Euler(0, 90, 0) * forward == right.
//  - Quaternion and Matrix4x4 default-construct to identity.

#include "platform/math/bounds.h"      // IWYU pragma: export
#include "platform/math/color.h"       // IWYU pragma: export
#include "platform/math/mathf.h"       // IWYU pragma: export
#include "platform/math/matrix4x4.h"   // IWYU pragma: export
#include "platform/math/quaternion.h"  // IWYU pragma: export
#include "platform/math/rect.h"        // IWYU pragma: export
#include "platform/math/vector2.h"     // IWYU pragma: export
#include "platform/math/vector3.h"     // IWYU pragma: export
#include "platform/math/vector4.h"     // IWYU pragma: export
