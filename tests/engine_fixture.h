#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

// A fresh engine whose resource root is an empty temporary folder that the test writes into.
class ResourceFolderTest : public EngineTest {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("animal-res-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        engine::EngineOptions o;
        o.resourceRoot = root_.string();
        Reset(std::move(o));
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    std::filesystem::path root_;
};

}  // namespace testing_support
