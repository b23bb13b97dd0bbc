// Every data asset reader through the loader's own path (JSON, type, reader, its catch): an
// asset text comes back as an asset or is refused with exactly one error line; nothing escapes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::GameEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::ReadAsset("Fuzz/Asset",
                            std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
