#pragma once

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/canvas.h"

namespace game {

// Widens a background on screens wider than the canvas scaler's reference aspect.
class BackgroundScale : public engine::Script {
  public:
    BackgroundScale() = default;
    BackgroundScale(const BackgroundScale&) = default;

    float width = 1920;   // nothing reads it
    float height = 1080;  // nothing reads it
    float rate1 = 1;
    float rate2 = 0;
    bool IsSetBg = false;
    engine::Ref<engine::Transform> BgTrans;
    engine::Vector3 BgScale{1, 1, 1};
    engine::Ref<engine::CanvasScaler> canvasScaler;

    void UpdateBgScale();

    void Start() override { UpdateBgScale(); }
};

}  // namespace game
