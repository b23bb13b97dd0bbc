/*
 * Turns an inventory into JSON or a short plain text and reads both back, dropping damaged entries
 * while keeping the good ones. The JSON reader feeds parser events to InventorySax, which tracks
 * its place by nesting depth: 1 inside the root object, 2 inside the "items" list, 3 inside an
 * entry. A wrong overall shape stops the parse, whereas a wrong entry only raises the skipped
 * count. The fallback reader splits on "|" and ":" and has no failing result, just a list and a
 * count.
 */
#include "items/inventory_save_format.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

namespace game {
namespace {

using json = nlohmann::json;

// The root object counts as level 1, so 64 nested containers are accepted and opening the 65th
// ends the parse, even under a member that is otherwise ignored.
constexpr int kMaxDepth = 64;

bool InIntRange(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Streams the JSON without building a document: only the root's "items" list and the "id" and
// "quantity" of its entries are kept.
class InventorySax {
  public:
    bool null() { return Scalar(false, 0); }
    bool boolean(bool) { return Scalar(false, 0); }
    bool number_integer(json::number_integer_t v) { return Scalar(InIntRange(v), v); }
    // The parser reports whole numbers without a minus sign here and negative ones to
    // number_integer. The bound is compared as unsigned, before narrowing: 3000000000 exceeds the
    // int maximum, so it goes on as a non-integer with value 0.
    bool number_unsigned(json::number_unsigned_t v) {
        const bool fits =
            v <= static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max());
        return Scalar(fits, fits ? static_cast<std::int64_t>(v) : 0);
    }
    // A number with a fraction or exponent does not count as whole, so "quantity": 2.0 makes its
    // entry invalid.
    bool number_float(json::number_float_t, const json::string_t&) { return Scalar(false, 0); }
    bool string(json::string_t&) { return Scalar(false, 0); }
    bool binary(json::binary_t&) { return Scalar(false, 0); }

    // Keys are kept at two depths only, so a key inside a container nested in an entry (depth 4 or
    // more) cannot overwrite entryKey_.
    bool key(json::string_t& k) {
        if (depth_ == 1) {
            rootKey_ = k;
        } else if (entryOpen_ && depth_ == 3) {
            entryKey_ = k;
        }
        return true;
    }

    // The tests see the depth outside the new object, because Open raises depth_ last. An entry
    // therefore starts at depth_ 2 and its members are met at 3. The per-entry state has to be
    // cleared here, or an id from the previous entry would carry over.
    bool start_object(std::size_t) {
        if (depth_ == 0) {
            rootIsObject_ = true;
        } else if (depth_ == 1 && rootKey_ == "items") {
            return Fail("\"items\" is not a list");
        } else if (itemsOpen_ && depth_ == 2) {
            entryOpen_ = true;
            entryValid_ = true;
            entry_ = ItemSaveData{};
            hasId_ = false;
            entryKey_.clear();
        } else if (entryOpen_ && depth_ == 3) {
            EntryContainer();
        }
        return Open();
    }
    // Depth drops first, so an entry's own closing brace takes it from 3 to 2 and matches, while
    // an object nested in the entry ends at 3 or deeper and does not. An entry without an id is
    // counted as skipped.
    bool end_object() {
        --depth_;
        if (entryOpen_ && depth_ == 2) {
            entryOpen_ = false;
            if (entryValid_ && hasId_) {
                data_.items.push_back(entry_);
            } else {
                ++skipped_;
            }
        }
        return true;
    }
    bool start_array(std::size_t) {
        if (depth_ == 0) return Fail("the text is not an object");
        if (depth_ == 1 && rootKey_ == "items") {
            itemsOpen_ = true;
            itemsSeen_ = true;
            // A repeated "items" key starts over, entries and skipped count alike, so the last
            // list is the one returned.
            data_.items.clear();
            skipped_ = 0;
        } else if (itemsOpen_ && depth_ == 2) {
            ++skipped_;  // a list where an entry belongs
        } else if (entryOpen_ && depth_ == 3) {
            EntryContainer();
        }
        return Open();
    }
    bool end_array() {
        --depth_;
        if (itemsOpen_ && depth_ == 1) itemsOpen_ = false;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return Fail(e.what());
    }

    bool ok() const { return rootIsObject_ && itemsSeen_ && error_.empty(); }
    InventorySaveData& data() { return data_; }
    int skipped() const { return skipped_; }
    std::string error() const {
        if (!error_.empty()) return error_;
        if (!rootIsObject_) return "the text is not an object";
        return "no \"items\" list";
    }

  private:
    bool Open() {
        if (++depth_ > kMaxDepth) return Fail("nested too deeply");
        return true;
    }
    // Returning false from a handler makes sax_parse stop and return false itself; the reason
    // stays in error_ for the caller.
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }
    // A list or object as id or quantity spoils the entry; under another key it is passed over.
    void EntryContainer() {
        if (entryKey_ == "id" || entryKey_ == "quantity") entryValid_ = false;
    }
    // Gives a plain value its meaning by depth: an error as the whole text or as "items", a
    // skipped entry directly in the list, a field inside an entry. For a repeated field the last
    // whole number wins, but entryValid_ never returns to true within the entry, so one bad value
    // drops it.
    bool Scalar(bool isInt, std::int64_t v) {
        if (depth_ == 0) return Fail("the text is not an object");
        if (depth_ == 1 && rootKey_ == "items") return Fail("\"items\" is not a list");
        if (itemsOpen_ && depth_ == 2) {
            ++skipped_;  // a bare value where an entry belongs
        } else if (entryOpen_ && depth_ == 3) {
            if (entryKey_ == "id") {
                if (isInt) {
                    entry_.id = static_cast<int>(v);
                    hasId_ = true;
                } else {
                    entryValid_ = false;
                }
            } else if (entryKey_ == "quantity") {
                if (isInt) {
                    entry_.quantity = static_cast<int>(v);
                } else {
                    entryValid_ = false;
                }
            }
        }
        return true;
    }

    int depth_ = 0;
    bool rootIsObject_ = false;
    bool itemsSeen_ = false;
    bool itemsOpen_ = false;
    bool entryOpen_ = false;
    bool entryValid_ = false;
    bool hasId_ = false;
    std::string rootKey_;
    std::string entryKey_;
    ItemSaveData entry_;
    InventorySaveData data_;
    int skipped_ = 0;
    std::string error_;
};

// The whole text must be consumed: "12x" stops at the x and is refused, as are a leading space or
// plus sign. A minus sign is accepted, and a number too large for int fails through ec.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

std::string WriteInventoryJson(const InventorySaveData& data) {
    // ordered_json keeps members in insertion order, whereas plain json would sort them by key.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ItemSaveData& e : data.items) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["id"] = e.id;
        entry["quantity"] = e.quantity;
        list.push_back(std::move(entry));
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["items"] = std::move(list);
    return root.dump();
}

std::optional<InventorySaveData> ReadInventoryJson(std::string_view text, int* skipped,
                                                   std::string* error) {
    if (skipped) *skipped = 0;
    if (text.empty()) {
        if (error) *error = "empty text";
        return std::nullopt;
    }
    InventorySax sax;
    bool parsed = false;
    try {
        parsed = json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    // Both tests are needed: a text such as {} parses without error yet has no "items" list, which
    // only ok() notices.
    if (!parsed || !sax.ok()) {
        if (error) *error = sax.error();
        return std::nullopt;
    }
    if (skipped) *skipped = sax.skipped();
    return std::move(sax.data());
}

std::string WriteFallbackText(const InventorySaveData& data) {
    std::string out;
    // Ten characters per stack is only a starting size; the string grows if the ids or quantities
    // are longer.
    out.reserve(data.items.size() * 10);
    for (std::size_t i = 0; i < data.items.size(); ++i) {
        if (i > 0) out += '|';
        out += std::to_string(data.items[i].id);
        out += ':';
        out += std::to_string(data.items[i].quantity);
    }
    return out;
}

InventorySaveData ReadFallbackText(std::string_view text, int* skipped) {
    InventorySaveData data;
    int bad = 0;
    std::size_t start = 0;
    // With "1001:2|1002:5" (13 characters) the first bar is at 6, so start becomes 7; the second
    // part ends at 13 and start becomes 14, which ends the loop. A start equal to the size, as
    // after a trailing "|", is still valid for substr and gives an empty part.
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) bar = text.size();
        const std::string_view part = text.substr(start, bar - start);
        start = bar + 1;
        if (part.empty()) continue;
        const std::size_t colon = part.find(':');
        ItemSaveData e;
        // The missing colon must be tested first, because the later conditions use colon as a
        // position. If only the quantity fails to parse, e already holds an id, but it is local
        // and is dropped with the part.
        if (colon == std::string_view::npos ||
            part.find(':', colon + 1) != std::string_view::npos ||
            !ParseInt(part.substr(0, colon), e.id) ||
            !ParseInt(part.substr(colon + 1), e.quantity)) {
            ++bad;
            continue;
        }
        data.items.push_back(e);
    }
    if (skipped) *skipped = bad;
    return data;
}

}  // namespace game
