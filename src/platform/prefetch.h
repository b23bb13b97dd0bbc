#pragma once

// Asks for the first cache lines of an object ahead of its use, for loops over thousands of
// objects spread over the heap, whose every step would otherwise wait on memory. A hint only:
// it changes no value and never faults.
namespace engine {

inline void PrefetchLines(const void* p, int lines) {
    const char* c = static_cast<const char*>(p);
    for (int i = 0; i < lines; ++i)
        __builtin_prefetch(c + 64 * i);
}

}  // namespace engine
