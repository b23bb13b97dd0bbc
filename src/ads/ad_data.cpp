/*
 * Turns house-ad records into AdData and back, for JSON that may come from a server or a cache
 * file. Parse checks the size, the syntax, the shape and then each member, and stops at the first
 * failure with a reason. It fills a local record and moves it to the caller only at the end.
 * ToJson writes the same nine members, so its output can be fed to Parse again.
 */
#include "ads/ad_data.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace game {

const char* AdTypeName(AdType t) {
    return t == AdType::Fullscreen ? "Fullscreen" : "Banner";
}

namespace {

bool ReadText(const nlohmann::json& j, const char* name, std::string& out, std::string& error) {
    auto it = j.find(name);
    // Absent and null leave `out` as it was, which for Parse is the empty text of a new record.
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("member '") + name + "' is not text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

bool AdData::Parse(std::string_view json, AdData& out, std::string& error, std::size_t maxBytes) {
    // Checked before parsing, so an oversized body costs no parsing time or memory.
    if (json.size() > maxBytes) {
        error = "record of " + std::to_string(json.size()) + " bytes is over the limit of " +
                std::to_string(maxBytes);
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    AdData r;
    if (auto it = j.find("id"); it != j.end() && !it->is_null()) {
        if (it->is_number_integer()) {
            // Unsigned numbers are compared as unsigned: 18446744073709551615 read as int64 would
            // turn into -1 and pass for a valid id.
            if (it->is_number_unsigned()
                    ? it->get<std::uint64_t>() >
                          static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : (it->get<std::int64_t>() > std::numeric_limits<int>::max() ||
                       it->get<std::int64_t>() < std::numeric_limits<int>::min())) {
                error = "member 'id' is beyond int";
                return false;
            }
            r.id = static_cast<int>(it->get<std::int64_t>());
        } else {
            error = "member 'id' is not an integer";
            return false;
        }
    }
    if (!ReadText(j, "title", r.title, error) || !ReadText(j, "app_name", r.app_name, error) ||
        !ReadText(j, "ad_type", r.ad_type, error) || !ReadText(j, "icon_url", r.icon_url, error) ||
        !ReadText(j, "image_url", r.image_url, error) ||
        !ReadText(j, "image_half_url", r.image_half_url, error) ||
        !ReadText(j, "link_url", r.link_url, error) ||
        !ReadText(j, "description", r.description, error))
        return false;
    out = std::move(r);
    return true;
}

std::string AdData::ToJson() const {
    const nlohmann::json j = {{"id", id},
                              {"title", title},
                              {"app_name", app_name},
                              {"ad_type", ad_type},
                              {"icon_url", icon_url},
                              {"image_url", image_url},
                              {"image_half_url", image_half_url},
                              {"link_url", link_url},
                              {"description", description}};
    // The textures are left out. dump throws on text that is not valid UTF-8, which the parser
    // does not let through.
    return j.dump();
}

}  // namespace game
