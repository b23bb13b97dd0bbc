#pragma once

// For the targets whose readers reach the engine (resources, templates): one engine for the
// whole run, with the game's content registered as at start, and a quiet console.
#include <memory>
#include <string>
#include <string_view>

#include "content/content.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace fuzz_support {

inline engine::Engine& GameEngine() {
    static engine::Engine* e = [] {
        engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
        auto* made = new engine::Engine();
        content::RegisterAll();
        return made;
    }();
    return *e;
}

// The text read by the loader's own path as the asset at `path`: it comes back, or is refused
// with exactly one error line; nothing escapes.
inline std::shared_ptr<engine::Asset> ReadAsset(const std::string& path, std::string_view text) {
    GameEngine();
    engine::LogCapture log;
    auto asset = engine::ResourceStore::ReadJsonAsset(path, text);
    if (!asset && log.Count(engine::LogLevel::Error) != 1) __builtin_trap();
    return asset;
}

}  // namespace fuzz_support
