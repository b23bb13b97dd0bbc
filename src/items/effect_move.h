#pragma once

#include <string>

#include "platform/animation_curve.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class SpawnPool;
}  // namespace engine

namespace game {

// A pooled screen effect that glides from one point of the HUD to another on real time, then
// starts the HUD animation named pickName and goes back to "EffectPool".
class EffectMove : public engine::Script {
  public:
    engine::Ref<engine::SpawnPool> EffectPool;  // looked up on first need
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    engine::Vector3 value;  // the current position
    bool isMove = false;
    float tweenTimer = 0.0f;  // a negative timer is a start delay
    float duration = 0.0f;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    std::string pickName;

    void StartMove(const engine::Vector3& startPos, const engine::Vector3& endPos, float dur,
                   const std::string& nameset);
    // Places the object at start + (end - start) x factor, factor clamped to [0, 1].
    void ChangeValue(float factor);

    void Update() override;
};

}  // namespace game
