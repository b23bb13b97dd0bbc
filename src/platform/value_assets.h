#pragma once

#include "platform/assets.h"
#include "platform/math.h"

namespace engine {

// Shared value assets: one value that several components read and write.
class IntVar : public Asset {
  public:
    int Value = 0;
};
class FloatVar : public Asset {
  public:
    float Value = 0.0f;
};
class BoolVar : public Asset {
  public:
    bool Value = false;
};
class Vector2Var : public Asset {
  public:
    Vector2 Value;
};
class Vector3Var : public Asset {
  public:
    Vector3 Value;
};

// Registers the JSON readers of the engine's own asset types.
void RegisterEngineAssetTypes();

}  // namespace engine
