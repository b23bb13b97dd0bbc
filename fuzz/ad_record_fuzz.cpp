// libFuzzer target for the house-ad record reader (built with clang only: `make fuzz`).
// Any server reply or cache file must read without crashing, and a record that reads must come
// back unchanged through our own writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/ad_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::AdData record;
    std::string error;
    if (!game::AdData::Parse(text, record, error)) return 0;
    game::AdData again;
    if (!game::AdData::Parse(record.ToJson(), again, error) || again.id != record.id ||
        again.app_name != record.app_name || again.link_url != record.link_url ||
        again.icon_url != record.icon_url || again.image_url != record.image_url)
        __builtin_trap();
    return 0;
}
