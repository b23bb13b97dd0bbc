#pragma once

namespace engine {

class EngineService;

// A component's place in an engine service's list. Template copies are cloned from registered
// originals, so a copy always starts unregistered.
struct RegistrySlot {
    int index = -1;
    EngineService* service = nullptr;

    constexpr RegistrySlot() = default;
    constexpr RegistrySlot(const RegistrySlot&) {}
    RegistrySlot& operator=(const RegistrySlot&) { return *this; }

    bool registered() const { return index >= 0; }
};

}  // namespace engine
