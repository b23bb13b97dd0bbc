/*
 * Checks how XLocalization turns a text asset into an ordered table of keys and values and how
 * lookups behave with and without one. A language must be registered with AddLanguage before
 * SetLanguage or Load can find it; Get and Set then work on the loaded table. The table, the
 * current language and the list of registered objects are static but tied to the running engine,
 * so a Reset returns them to their defaults. Problems are reported as log warnings, which the
 * tests read through log_.
 */
#include "core/x_localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace game {
namespace {

using engine::LogLevel;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The prefix must match XLocalization::filePath, which is "Localization/" by default, or the
// language isn't found.
void AddLanguage(const std::string& name, std::string text) {
    auto asset = std::make_shared<engine::TextAsset>();
    asset->text = std::move(text);
    engine::Resources::Add("Localization/" + name, asset);
}

class XLocalizationTest : public testing_support::EngineTest {};

// A line is split at its first " = ", spaces included, so "Pair = a = b" keeps "a = b" as its
// value and "Tight=skipped" is dropped. Keys are case-sensitive and may be empty, and the first of
// two equal keys wins. Lines end at the newline alone, so a carriage return stays in the value. A
// backslash followed by n becomes a newline even after another backslash, which is why Multi ends
// in a backslash and a newline.
TEST_F(XLocalizationTest, ParsesKeyValueLines) {
    AddLanguage("Test",
                "Title = Hello\n"
                "Pair = a = b\n"
                "Tight=skipped\n"
                "\n"
                "no separator here\n"
                "Multi = one\\ntwo\\\\n\n"
                "Crlf = kept\r\n"
                "Title = Second\n"
                "title = lower\n"
                " = empty key\n"
                "Last = end");
    XLocalization::SetLanguage("Test");
    EXPECT_EQ(XLocalization::language(), "Test");
    ASSERT_TRUE(XLocalization::localizationLoaded.get());
    EXPECT_EQ(XLocalization::dictionary->entries(), (Entries{
                                                        {"Title", "Hello"},
                                                        {"Pair", "a = b"},
                                                        {"Multi", "one\ntwo\\\n"},
                                                        {"Crlf", "kept\r"},
                                                        {"title", "lower"},
                                                        {"", "empty key"},
                                                        {"Last", "end"},
                                                    }));
    EXPECT_EQ(log_.Count(LogLevel::Warning,
                         "[Localization] Identical keys (Title) found while "
                         "loading localization"),
              1);
    // The duplicate key accounts for the single warning, so lines without a separator are skipped
    // silently.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
    EXPECT_EQ(XLocalization::Get("Pair"), "a = b");
    // A missing key is returned as its own text, so callers get something to show instead of an
    // empty string.
    EXPECT_EQ(XLocalization::Get("Nope"), "Nope");
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "[Localization] Could not find the key Nope"));
}

TEST_F(XLocalizationTest, LookupBeforeLoadingAndMissingLanguage) {
    EXPECT_EQ(XLocalization::language(), "Example");
    EXPECT_EQ(XLocalization::Get("Title"), "Title");
    EXPECT_TRUE(
        log_.Contains(LogLevel::Warning, "[Localization] Localization hasn't been loaded yet."));

    AddLanguage("Test", "Title = Hello\n");
    XLocalization::SetLanguage("Test");
    // A failed switch also drops the previous table: Title no longer gives "Hello" afterwards but
    // falls back to the key.
    XLocalization::SetLanguage("Klingon");
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "[Localization] Localization not found: Klingon"));
    EXPECT_FALSE(XLocalization::localizationLoaded.get());
    EXPECT_TRUE(XLocalization::dictionary->empty());
    // Without clearing, the warning from the first lookup would satisfy the last check.
    log_.Clear();
    EXPECT_EQ(XLocalization::Get("Title"), "Title");
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "hasn't been loaded yet"));
}

TEST_F(XLocalizationTest, SetLoadsFirstAndKeepsKeyOrder) {
    // "Example" is the default language name, so the first Set can load this asset without a
    // SetLanguage call.
    AddLanguage("Example", "A = 1\nB = 2\nC = 3\n");
    XLocalization::Set("B", "two");  // loads the default language first
    XLocalization::Set("D", "4");
    EXPECT_TRUE(XLocalization::localizationLoaded.get());
    // Overwriting B keeps its place between A and C, while the new key D goes to the end.
    EXPECT_EQ(XLocalization::dictionary->entries(),
              (Entries{{"A", "1"}, {"B", "two"}, {"C", "3"}, {"D", "4"}}));
    EXPECT_EQ(XLocalization::Get("B"), "two");

    // Loading again while loaded keeps what Set wrote.
    XLocalization::Load();
    // D was never in the asset, so parsing it again would lose the entry and this lookup would
    // return "D".
    EXPECT_EQ(XLocalization::Get("D"), "4");
}

TEST_F(XLocalizationTest, ObjectsRegisterOnceAndEachEngineStartsFresh) {
    AddLanguage("Test", "Title = Hello\n");
    XLocalization::SetLanguage("Test");
    auto* label = engine::GameObject::Create("Label");
    auto* icon = engine::GameObject::Create("Icon");
    EXPECT_EQ(XLocalization::Get(label, "Title"), "Hello");
    XLocalization::Get(label, "Title");
    // The object is registered even though its key is missing. Together with the repeated call for
    // label, which adds nothing, that leaves two entries in order of first use.
    XLocalization::Get(icon, "Missing");
    ASSERT_EQ(XLocalization::localizeObjects->size(), 2u);
    EXPECT_EQ(XLocalization::localizeObjects.get()[0].get(), label);
    EXPECT_EQ(XLocalization::localizeObjects.get()[1].get(), icon);

    // Switching language keeps the registrations, destroyed objects included.
    engine::Destroy(icon);
    AddLanguage("Other", "Title = Hallo\n");
    XLocalization::SetLanguage("Other");
    // Destroyed objects stay in the list, so code that walks it must check that an entry is still
    // alive.
    EXPECT_EQ(XLocalization::localizeObjects->size(), 2u);
    EXPECT_EQ(XLocalization::Get(label, "Title"), "Hallo");
    EXPECT_EQ(XLocalization::localizeObjects->size(), 2u);

    Reset();
    EXPECT_EQ(XLocalization::language(), "Example");
    EXPECT_EQ(XLocalization::filePath.get(), "Localization/");
    EXPECT_FALSE(XLocalization::localizationLoaded.get());
    EXPECT_TRUE(XLocalization::dictionary->empty());
    EXPECT_TRUE(XLocalization::localizeObjects->empty());
}

}  // namespace
}  // namespace game
