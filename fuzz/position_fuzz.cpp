// The saved-position reader: any text reads as three finite numbers or as the zero vector, and
// what the writer makes of any finite vector reads back bit for bit.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/save_store_format.h"

namespace {

bool SameBits(const engine::Vector3& a, const engine::Vector3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Vector3 read = game::ReadVector3Text(text);
    if (!Finite(read)) __builtin_trap();
    if (!SameBits(game::ReadVector3Text(game::Vector3Text(read)), read)) __builtin_trap();

    // The same bytes as three floats, when there are enough of them.
    if (size >= 3 * sizeof(float)) {
        float f[3];
        std::memcpy(f, data, sizeof f);
        const engine::Vector3 v(f[0], f[1], f[2]);
        if (Finite(v) && !SameBits(game::ReadVector3Text(game::Vector3Text(v)), v))
            __builtin_trap();
    }
    return 0;
}
