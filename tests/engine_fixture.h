#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs_backend.h"

namespace testing_support {

// A fresh engine per test: in-memory store, seeded random source, fixed calendar clock
// (2026-01-01T00:00:00Z), the game's data folder as resource root, no data folder.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
        Reset();
    }

    void Reset(engine::EngineOptions options = {}) {
        engine_.reset();
        if (!options.prefs) options.prefs = backend_;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
    }
    engine::Engine& engine() { return *engine_; }
    // Steps whole frames of 1/60 s (16,667 us) for the given seconds of real time.
    void Run(double seconds, std::int64_t frameMicros = 16667) {
        engine_->RunFor(seconds, frameMicros);
    }
    void Frames(int n, std::int64_t frameMicros = 16667) {
        for (int i = 0; i < n; ++i)
            engine_->Step(frameMicros);
    }

    std::shared_ptr<engine::MemoryPrefsBackend> backend_ =
        std::make_shared<engine::MemoryPrefsBackend>();
    std::unique_ptr<engine::Engine> engine_;
    engine::LogCapture log_;
};

}  // namespace testing_support
