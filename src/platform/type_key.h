#pragma once

#include <cstddef>

namespace engine::detail {

// A small number per C++ type, handed out on first use, that indexes per-type tables (services,
// component classes) without hashing type names.
std::size_t NextTypeKey();

template <class T>
std::size_t TypeKey() {
    static const std::size_t key = NextTypeKey();
    return key;
}

}  // namespace engine::detail
