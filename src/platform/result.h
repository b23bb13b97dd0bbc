#pragma once

#include <string>
#include <utility>

namespace engine {

// Outcome of an operation that can fail: ok, or the reason it failed (for the caller's log line).
struct Result {
    bool ok = true;
    std::string error;

    static Result Ok() { return {}; }
    static Result Fail(std::string message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace engine
