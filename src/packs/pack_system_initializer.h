#pragma once

#include <memory>

#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

class PackConfig;

// Placed in a game scene: builds the persistent object "PackSystemManagers" with the pack
// registry and the four life-cycle services. Build it whole (with its config) before it wakes.
class PackSystemInitializer : public engine::Script {
  public:
    PackSystemInitializer() = default;
    PackSystemInitializer(const PackSystemInitializer&) = default;

    static constexpr const char* kManagerObjectName = "PackSystemManagers";

    bool autoInitialize = true;
    bool destroyAfterInit = true;
    std::shared_ptr<PackConfig> packConfig;
    engine::Ref<engine::GameObject> managerObject;

    void Awake() override;
    void InitializePackSystem();
};

}  // namespace game
