/*
 * Moves an effect in a straight line between two points, paced by a curve over unscaled time.
 * StartMove stores the path and arms isMove; Update then advances tweenTimer and places the object
 * through ChangeValue. On reaching the end it starts the HUD animation and returns the object to
 * its pool.
 */
#include "items/effect_move.h"

#include <algorithm>

#include "platform/math.h"
#include "platform/pool.h"
#include "platform/time.h"
#include "screens/game_scene_ui.h"

namespace game {

namespace {
// Real time per frame is capped so a stalled frame does not skip the glide.
constexpr float kMaxStep = 0.2f;
}  // namespace

void EffectMove::StartMove(const engine::Vector3& startPos, const engine::Vector3& endPos,
                           float dur, const std::string& nameset) {
    startPosition = startPos;
    endPosition = endPos;
    duration = dur;
    pickName = nameset;
    // Overwrites an earlier negative timer, so a start delay has to be set after StartMove.
    tweenTimer = 0.0f;
    transform()->SetLocalPosition(startPos);
    value = startPos;
    isMove = true;
}

void EffectMove::ChangeValue(float factor) {
    const float k = engine::Mathf::Clamp01(factor);
    value = startPosition + (endPosition - startPosition) * k;
    transform()->SetLocalPosition(value);
}

void EffectMove::Update() {
    if (!isMove) return;
    const float step = std::min(engine::Time::unscaledDeltaTime(), kMaxStep);
    if (tweenTimer < 0.0f) {
        tweenTimer += step;
        return;
    }
    if (duration == 0.0f) {
        // Never ends: the effect stays at its start.
        ChangeValue(0.0f);
        return;
    }
    if (tweenTimer < duration) {
        tweenTimer += step;
        ChangeValue(animationCurve.Evaluate(tweenTimer / duration));
    }
    // Tested apart from the step above, so the frame that reaches the end also finishes the move.
    if (tweenTimer >= duration) {
        tweenTimer = duration;
        // Cleared before the despawn, so a reused object stays idle until its next StartMove.
        isMove = false;
        if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->UIAnimation(pickName);
        if (!EffectPool) EffectPool = engine::PoolManager::Get("EffectPool");
        if (engine::SpawnPool* pool = EffectPool.get()) {
            if (pool->IsSpawned(transform())) pool->Despawn(transform());
        }
    }
}

}  // namespace game
