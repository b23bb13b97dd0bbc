// The inventory's stored texts read back, and malformed texts never crash or half-read.
// Inputs the fuzz target (fuzz/inventory_fuzz.cpp) once tripped over belong in these tables.
#include "items/inventory_save_format.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using Data = InventorySaveData;

// Two kinds of failure are kept apart: a text that is not one well-formed object with an "items"
// list gives no result at all, while a bad entry inside a good list is dropped and counted in
// skipped.
TEST(InventorySaveFormatTest, ReadsTheJsonForm) {
    struct Case {
        const char* name;
        std::string text;
        bool readable;
        Data data;
        int skipped;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The 70 brackets sit in a member the reader otherwise ignores, yet they make the whole text
    // unreadable, so the nesting limit covers ignored values too.
    const std::string deepInside = R"({"items":[{"id":1,"quantity":1,"x":)" + std::string(70, '[') +
                                   std::string(70, ']') + "}]}";
    // The "bad entries" row counts 12: eight elements without a usable id, up to {"id":true}, then
    // three whose quantity is not a plain integer, then {"id":[6]}. A missing quantity is no error
    // and reads as 0. In "int range", values just past either int limit drop their entry, three in
    // all, instead of wrapping.
    const Case cases[] = {
        {"ours", R"({"items":[{"id":1001,"quantity":2}]})", true, {{{1001, 2}}}, 0},
        {"spaces and order",
         " { \"items\" : [ { \"quantity\" : 3 , \"id\" : 7 } ] } ",
         true,
         {{{7, 3}}},
         0},
        {"empty list", R"({"items":[]})", true, {}, 0},
        {"no quantity", R"({"items":[{"id":5}]})", true, {{{5, 0}}}, 0},
        {"last id wins", R"({"items":[{"id":5,"id":6,"quantity":1}]})", true, {{{6, 1}}}, 0},
        {"last list wins", R"({"items":[{"id":1}],"items":[{"id":2}]})", true, {{{2, 0}}}, 0},
        {"other members",
         R"({"v":2,"items":[{"id":1,"q":[{"id":9}]}],"x":{"items":1}})",
         true,
         {{{1, 0}}},
         0},
        {"bad entries",
         R"({"items":[1,"a",null,[],{},{"id":1.5},{"id":"2"},{"id":true},)"
         R"({"id":3,"quantity":2.0},{"id":4,"quantity":{}},{"id":5,"quantity":[]},)"
         R"({"id":[6]},{"id":7,"quantity":1}]})",
         true,
         {{{7, 1}}},
         12},
        {"int range",
         R"({"items":[{"id":2147483647,"quantity":-2147483648},)"
         R"({"id":2147483648,"quantity":1},{"id":1,"quantity":-2147483649},)"
         R"({"id":18446744073709551616,"quantity":1},{"id":-0,"quantity":1}]})",
         true,
         {{{2147483647, -2147483647 - 1}, {0, 1}}},
         3},
        {"empty", "", false, {}, 0},
        {"{}", "{}", false, {}, 0},
        {"blank", "   \n", false, {}, 0},
        {"truncated", R"({"items":[{"id":1001,"quantity":2})", false, {}, 0},
        {"trailing", R"({"items":[]}x)", false, {}, 0},
        {"two documents", R"({"items":[]}{"items":[]})", false, {}, 0},
        {"list root", R"([{"items":[]}])", false, {}, 0},
        {"scalar root", "12", false, {}, 0},
        {"items object", R"({"items":{}})", false, {}, 0},
        {"items null", R"({"items":null})", false, {}, 0},
        {"items number", R"({"items":5})", false, {}, 0},
        {"bad utf-8", "{\"items\":[],\"\xff\":1}", false, {}, 0},
        {"nul byte", std::string("{\"items\":[]\0}", 13), false, {}, 0},
        {"deep", deep, false, {}, 0},
        {"deep inside an entry", deepInside, false, {}, 0},
        {"comment", R"({"items":[]/*x*/})", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that a reader that leaves the count unset fails even the rows that
        // expect 0.
        int skipped = -1;
        std::string error;
        const auto got = ReadInventoryJson(c.text, &skipped, &error);
        ASSERT_EQ(got.has_value(), c.readable) << error;
        if (!c.readable) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(*got, c.data);
        EXPECT_EQ(skipped, c.skipped);
        // What reads back writes out in our own form and reads the same again.
        EXPECT_EQ(ReadInventoryJson(WriteInventoryJson(*got)), got);
    }
}

// This reader has no failure result: it returns whatever parts it could parse, possibly none, and
// reports the others through skipped.
TEST(InventorySaveFormatTest, ReadsTheFallbackText) {
    struct Case {
        std::string text;
        Data data;
        int skipped;
    };
    // Empty parts between or around the bars are not counted, so "|1:1||2:2|" skips 0. A part with
    // text must be exactly two plain integers: a leading plus, a space, hex or a second colon
    // makes it count as skipped. The NUL row passes its length, 8, because the string would
    // otherwise end at the NUL.
    const Case cases[] = {
        {"", {}, 0},
        {"1001:2", {{{1001, 2}}}, 0},
        {"1001:2|1021:1", {{{1001, 2}, {1021, 1}}}, 0},
        {"|1:1||2:2|", {{{1, 1}, {2, 2}}}, 0},
        {"1001:2|nocolon|1021:1", {{{1001, 2}, {1021, 1}}}, 1},
        {"1:x|y:1|:|1:|:1|1:1:1|1::1", {}, 7},
        {"1: 2| 1:2|1:+2|1:2 |0x1:2", {}, 5},
        {"2147483647:-2147483648|2147483648:1|1:-2147483649", {{{2147483647, -2147483647 - 1}}}, 2},
        {std::string("1:1\0|2:2", 8), {{{2, 2}}}, 1},
        {"1.0:2|1:2e0", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int skipped = -1;
        EXPECT_EQ(ReadFallbackText(c.text, &skipped), c.data);
        EXPECT_EQ(skipped, c.skipped);
    }
}

}  // namespace
}  // namespace game
