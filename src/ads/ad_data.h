#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace game {

// The two kinds of house ad. The name is part of the failure message.
enum class AdType { Fullscreen = 0, Banner = 1 };
const char* AdTypeName(AdType t);

// One house ad: the server's response and the cache file share these nine members.
struct AdData {
    int id = 0;
    std::string title;
    std::string app_name;
    std::string ad_type;
    std::string icon_url;
    std::string image_url;
    std::string image_half_url;
    std::string link_url;
    std::string description;
    std::shared_ptr<engine::Texture2D> texture;  // never set
    std::shared_ptr<engine::Texture2D> iconTexture;
    std::shared_ptr<engine::Texture2D> imageTexture;

    // Records larger than this are refused unread.
    static constexpr std::size_t kMaxRecordBytes = 64 * 1024;

    // Reads a record from JSON. Unknown members are ignored and absent or null ones read as 0 and
    // empty text; anything else that does not fit (not an object, a wrong-typed member, an id
    // beyond int, an oversized body) fails with the reason in `error` and leaves `out` alone.
    static bool Parse(std::string_view json, AdData& out, std::string& error,
                      std::size_t maxBytes = kMaxRecordBytes);
    // The nine members as a JSON object.
    std::string ToJson() const;
};

}  // namespace game
