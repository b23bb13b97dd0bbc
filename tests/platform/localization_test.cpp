/*
 * Exercises the translation lookup, the label components that follow it and the loading of
 * language files. Term lookups go through one shared manager: sources are added to it, a current
 * language is chosen, and a lookup walks the sources in the order they were added. Labels read the
 * manager when they wake and again when the language changes, so the tests check the text shown as
 * well as the value returned. The engine fixture gives each case a fresh run, which matters
 * because sources, language and listeners are shared state. The later cases write JSON files of
 * their own or read the shipped data, and check counts, log messages and completeness.
 */
#include "platform/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using LM = LocalizationManager;

// Each row is (term, language, text). English and Chinese are added before the rows, so both exist
// in the source even when no row uses them. A row may name a further language: the "French" row
// used further down becomes a third entry at the back of the language list.
std::shared_ptr<LanguageSource> MakeSource(
    const std::vector<std::tuple<std::string, std::string, std::string>>& rows) {
    auto source = std::make_shared<LanguageSource>();
    source->AddLanguage("English", "en");
    source->AddLanguage("Chinese", "zh");
    for (const auto& [term, language, text] : rows)
        source->SetTranslation(term, language, text);
    return source;
}

// The shared rows hold two kinds of gap: Only_English has no Chinese row at all, while
// Empty_Chinese has one with empty text. Lookups must treat both as missing.
class LocalizationTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        LM::AddSource(MakeSource({{"Animal_Wolf", "English", "Wolf"},
                                  {"Animal_Wolf", "Chinese", "狼"},
                                  {"Only_English", "English", "Only in English"},
                                  {"Empty_Chinese", "English", "Has English"},
                                  {"Empty_Chinese", "Chinese", ""},
                                  {"Tips_Wait", "English", "Wait {[Times]} s"},
                                  {"Tips_Wait", "Chinese", "等待 {[Times]} 秒"}}));
    }

    // Builds an object with a Text and a Localize for the given term. The text is set before the
    // label wakes, so a test can tell an untouched label from a localised one. When the caller has
    // a BuildScope open too, waking waits for that outer scope, not for the return from here. The
    // pointer belongs to the game object and dies with it.
    Text* MakeLabel(const std::string& term, const std::string& shown = "") {
        BuildScope scope;  // the label wakes with its term set
        GameObject* go = GameObject::Create("Label");
        auto* text = go->AddComponent<Text>();
        text->text = shown;
        go->AddComponent<Localize>()->Term = term;
        return text;
    }
};

TEST_F(LocalizationTest, LooksUpTheCurrentLanguageOnlyUnlessAskedToFallBack) {
    EXPECT_EQ(LM::CurrentLanguage(), "English");
    EXPECT_EQ(LM::GetTranslation("Animal_Wolf"), "Wolf");

    ASSERT_TRUE(LM::SetCurrentLanguage("zh")) << "codes name languages too";
    EXPECT_EQ(LM::CurrentLanguage(), "Chinese");
    EXPECT_EQ(LM::CurrentLanguageCode(), "zh");

    // The output starts as "stale" so that a failed lookup which leaves it alone is told apart
    // from one that clears it.
    std::string out = "stale";
    EXPECT_TRUE(LM::TryGetTranslation("Animal_Wolf", out));
    EXPECT_EQ(out, "狼");
    struct Case {
        const char* term;
        const char* fallbackResult;  // GetTranslation(term, "fb")
    };
    // Three ways to have no Chinese text: no row, an empty row, no term. TryGetTranslation and
    // HasTranslation look at the current language and fail for all three. GetTranslation goes on
    // to English, and gives the caller's "fb" when English has nothing either.
    for (const Case& c : {Case{"Only_English", "Only in English"},
                          Case{"Empty_Chinese", "Has English"}, Case{"No_Such_Term", "fb"}}) {
        out = "stale";
        EXPECT_FALSE(LM::TryGetTranslation(c.term, out)) << c.term;
        EXPECT_EQ(out, "") << c.term << ": no stale text left behind";
        EXPECT_FALSE(LM::HasTranslation(c.term)) << c.term;
        EXPECT_EQ(LM::GetTranslation(c.term, "fb"), c.fallbackResult) << c.term;
    }
    // A language passed as the third argument replaces the current one for this call, so English
    // text is found while Chinese is selected.
    EXPECT_TRUE(LM::TryGetTranslation("Only_English", out, "English"));
    EXPECT_EQ(out, "Only in English");
    EXPECT_FALSE(LM::TryGetTranslation("", out));
}

TEST_F(LocalizationTest, EarlierSourcesWinAndLaterOnesFillGaps) {
    // One row for each rule: a term the first source already has, a Chinese text that the first
    // source lacks, and a term in a language that the first source doesn't know.
    auto later = MakeSource({{"Animal_Wolf", "English", "Grey wolf"},
                             {"Only_English", "Chinese", "只有英文"},
                             {"Animal_Orca", "French", "Orque"}});
    // The French row made French the last language of the source, so back() is the one being
    // disabled.
    later->languages.back().Enabled = false;
    EXPECT_TRUE(LM::AddSource(later));
    EXPECT_FALSE(LM::AddSource(later)) << "a source is added once";
    EXPECT_FALSE(LM::AddSource(nullptr));

    EXPECT_EQ(LM::GetTranslation("Animal_Wolf"), "Wolf");
    LM::SetCurrentLanguage("Chinese");
    // The first source knows this term but not in Chinese. The search must go on to the next
    // source in the same language before it falls back to English, or the result would be "Only in
    // English".
    EXPECT_EQ(LM::GetTranslation("Only_English"), "只有英文");
    EXPECT_EQ(LM::Languages(), (std::vector<std::string>{"English", "Chinese"}));
    // Passing false includes disabled languages. The order is that of first appearance across the
    // sources, with no repeats for the two that both sources list.
    EXPECT_EQ(LM::Languages(false), (std::vector<std::string>{"English", "Chinese", "French"}));
    EXPECT_TRUE(LM::SetCurrentLanguage("French")) << "disabled languages can still be chosen";

    EXPECT_TRUE(LM::RemoveSource(later));
    EXPECT_FALSE(LM::HasTranslation("Animal_Orca"));
    // The list comes back sorted, not in the order of the rows: Only_English was added before
    // Empty_Chinese but follows it here.
    EXPECT_EQ(LM::GetTermsList(), (std::vector<std::string>{"Animal_Wolf", "Empty_Chinese",
                                                            "Only_English", "Tips_Wait"}));
}

TEST_F(LocalizationTest, LanguageChangesRaiseTheEventOnlyWhenTheLanguageChanges) {
    int raised = 0;
    // The subscription object stays in scope to the end of the test, so the listener count of zero
    // after Reset comes from the new run and not from this handle going away.
    Subscription s = LM::OnLocalizeEvent.Subscribe([&] { ++raised; });

    // Choosing the language already in use succeeds but raises nothing. An unknown name fails,
    // logs a warning and leaves the old language in place. Listeners can therefore take each event
    // as a real change.
    EXPECT_TRUE(LM::SetCurrentLanguage("English"));
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(LM::SetCurrentLanguage("Klingon"));
    EXPECT_EQ(LM::CurrentLanguage(), "English");
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "unknown language 'Klingon'"));
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(LM::SetCurrentLanguage("Chinese"));
    EXPECT_EQ(raised, 1);

    // Everything belongs to the run: a new engine starts over in English without sources.
    Reset();
    EXPECT_EQ(LM::CurrentLanguage(), "English");
    EXPECT_TRUE(LM::Sources().empty());
    EXPECT_EQ(LM::OnLocalizeEvent.ListenerCount(), 0u);
    EXPECT_TRUE(LM::SetCurrentLanguage("English")) << "the default needs no source";
    // Chinese was known through the sources alone, and those went with the old run, so the same
    // call that worked above now fails.
    EXPECT_FALSE(LM::SetCurrentLanguage("Chinese"));
}

// Plain TEST without the engine fixture: the replacement works on the string and the map it is
// given and needs no sources or current language.
TEST(LocalizationParamsTest, ReplacesNamedParameters) {
    const LocalizationParams params = {{"Times", "3"}, {"Name", "Wolf"}, {"Loop", "{[Times]}"}};
    struct Case {
        std::string text;
        std::string expected;
        bool replaced;
    };
    // The flag tells whether at least one parameter was replaced, so a text with one unknown and
    // one known name still gives true and keeps the unknown marker as written. In "{[Odd{[Times]}"
    // the first opener has no closer before the next opener, so it stays as text and the inner
    // marker becomes 3.
    const std::vector<Case> cases = {
        {"Wait {[Times]} s", "Wait 3 s", true},
        {"{[Name]}{[Name]} x{[Times]}", "WolfWolf x3", true},
        {"{[Unknown]} and {[Times]}", "{[Unknown]} and 3", true},
        {"{[Loop]}", "{[Times]}", true},  // inserted values are not expanded again
        {"{[Times", "{[Times", false},
        {"{[Odd{[Times]}", "{[Odd3", true},
        {"{[times]}", "{[times]}", false},  // names are case-sensitive
        {"no params", "no params", false},
    };
    for (const Case& c : cases) {
        // The text is edited in place, so each case works on a copy and the original remains for
        // the failure message.
        std::string text = c.text;
        EXPECT_EQ(LocalizationManager::ApplyLocalizationParams(text, params), c.replaced) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
    std::string untouched = "{[Times]}";
    EXPECT_FALSE(LocalizationManager::ApplyLocalizationParams(untouched, {}));
    EXPECT_EQ(untouched, "{[Times]}");
}

TEST_F(LocalizationTest, LabelsFollowTheLanguageWhileEnabled) {
    Text* wolf = MakeLabel("Animal_Wolf");
    Text* missing = MakeLabel("No_Such_Term", "Keep me");
    Text* englishOnly = MakeLabel("Only_English");
    EXPECT_EQ(wolf->text, "Wolf") << "localised when it wakes";
    EXPECT_EQ(missing->text, "Keep me");

    LM::SetCurrentLanguage("Chinese");
    EXPECT_EQ(wolf->text, "狼");
    EXPECT_EQ(missing->text, "Keep me") << "a term without text keeps the label's own";
    EXPECT_EQ(englishOnly->text, "Only in English") << "labels fall back to the default language";

    // A disabled label is left alone, and catches up when enabled again.
    auto* wolfLabel = wolf->GetComponent<Localize>();
    // While disabled, the label misses the switch to English and still shows the Chinese text.
    // Enabling must look the term up again, since no further event will come to correct it.
    wolfLabel->SetEnabled(false);
    LM::SetCurrentLanguage("English");
    EXPECT_EQ(wolf->text, "狼");
    wolfLabel->SetEnabled(true);
    EXPECT_EQ(wolf->text, "Wolf");

    wolfLabel->SetTerm("Only_English");
    EXPECT_EQ(wolf->text, "Only in English");
    wolfLabel->SetTerm("Animal_Wolf");
    EXPECT_EQ(wolf->text, "Wolf");

    // A destroyed label no longer listens; copies of a label listen on their own.
    GameObject* copy = Instantiate(wolf->gameObject());
    // From here on the wolf and wolfLabel pointers are dangling, so the last check goes through
    // the copy. The language change that follows would reach the destroyed label if it were still
    // subscribed.
    DestroyImmediate(wolf->gameObject());
    LM::SetCurrentLanguage("Chinese");
    EXPECT_EQ(copy->GetComponent<Text>()->text, "狼");
}

TEST_F(LocalizationTest, SceneSourcesTakePartWhileTheirComponentLives) {
    auto scene = MakeSource({{"Achievement_H001_Name", "English", "First Blood"}});
    Text* label = nullptr;
    GameObject* holder = nullptr;
    {
        BuildScope scope;  // the label is added first, yet finds the scene's terms when it wakes
        // The "?" would stay on the label if its term were not found at waking, because a term
        // without text leaves the label's own text alone.
        label = MakeLabel("Achievement_H001_Name", "?");
        holder = GameObject::Create("LexoAchievements");
        holder->AddComponent<LanguageSourceComponent>()->source = scene;
    }
    EXPECT_EQ(label->text, "First Blood");
    EXPECT_EQ(LM::GetTranslation("Achievement_H001_Name"), "First Blood");

    // A second holder of the same source keeps it after the first goes.
    GameObject* copy = Instantiate(holder);
    // The original and its copy hold the same source object. Removing it on the first destruction
    // would take the terms away from the holder that is still alive.
    DestroyImmediate(holder);
    EXPECT_TRUE(LM::HasTranslation("Achievement_H001_Name"));
    // Swapping the source on a live component swaps it in the lookups.
    auto* component = copy->GetComponent<LanguageSourceComponent>();
    component->SetSource(MakeSource({{"Skin_Name", "English", "Snow"}}));
    EXPECT_FALSE(LM::HasTranslation("Achievement_H001_Name"));
    EXPECT_EQ(LM::GetTranslation("Skin_Name"), "Snow");
    DestroyImmediate(copy);
    EXPECT_FALSE(LM::HasTranslation("Skin_Name"));

    // A source the game had added already stays when a scene holder of it goes.
    const auto global = LM::Sources().front();
    GameObject* again = GameObject::Create("Loc");
    again->AddComponent<LanguageSourceComponent>()->SetSource(global);
    DestroyImmediate(again);
    EXPECT_TRUE(LM::HasTranslation("Animal_Wolf"));
}

TEST_F(LocalizationTest, LabelParametersAndMissingText) {
    Text* text = nullptr;
    LocalizeParams* params = nullptr;
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Countdown");
        text = go->AddComponent<Text>();
        params = go->AddComponent<LocalizeParams>();
        // The parameter is filled in before the scope ends, so it is there when the label wakes
        // and formats "Wait {[Times]} s" into "Wait 3 s".
        params->Params["Times"] = "3";
        go->AddComponent<Localize>()->Term = "Tips_Wait";
    }
    EXPECT_EQ(text->text, "Wait 3 s");

    params->SetParameterValue("Times", "2");
    EXPECT_EQ(text->text, "Wait 2 s");
    // Passing false stores the value without refreshing the label: the text still says 2 while the
    // stored value is 1. The next language change formats again and picks up the 1.
    params->SetParameterValue("Times", "1", false);
    EXPECT_EQ(text->text, "Wait 2 s");
    EXPECT_EQ(params->GetParameterValue("Times"), "1");
    EXPECT_EQ(params->GetParameterValue("Nope"), "");
    LM::SetCurrentLanguage("Chinese");
    EXPECT_EQ(text->text, "等待 1 秒") << "parameters survive a language change";

    GameObject* bare = GameObject::Create("NoText");
    auto* label = bare->AddComponent<Localize>();
    // Both SetTerm and the language change below try to localise an object with no Text. The count
    // of exactly one shows that the warning is not repeated for each attempt.
    label->SetTerm("Animal_Wolf");
    LM::SetCurrentLanguage("English");
    EXPECT_EQ(log_.Count(LogLevel::Warning, "'NoText' has no Text"), 1) << "warned once";
}

// Source files under a resource folder of the test's own.
class LocalizationFilesTest : public testing_support::ResourceFolderTest {};

TEST_F(LocalizationFilesTest, MalformedSourcesAreSkippedWithTheirReason) {
    // A fragment without its outer braces, so each file below can add its own terms. It lists one
    // language as an object with a code and one as a bare name, and the good file then keys its
    // texts by the code "en" and by the name "Chinese": both spellings must work in both places.
    const std::string langs =
        R"("type":"LanguageSource","languages":[{"name":"English","code":"en"},"Chinese"])";
    Write("Languages/A_Good.json",
          "{" + langs + R"(,"terms":{"Animal_Deer":{"en":"Deer","Chinese":"鹿"}}})");
    // An empty reason means that just the general warning is checked, as for the file that is
    // valid JSON but of another type.
    struct Bad {
        const char* file;
        std::string json;
        const char* reason;
    };
    const std::vector<Bad> bad = {
        {"Syntax", R"({"type":"LanguageSource","terms":{)", "not a JSON object"},
        {"NoLanguages", R"({"type":"LanguageSource","terms":{}})", "\"languages\" must be"},
        {"TwiceListed", R"({"type":"LanguageSource","languages":["English","English"],"terms":{}})",
         "listed twice"},
        {"TermsList", "{" + langs + R"(,"terms":["Animal_Deer"]})", "\"terms\" must be"},
        {"UnknownLanguage", "{" + langs + R"(,"terms":{"Animal_Elk":{"French":"Élan"}}})",
         "unknown language 'French'"},
        {"NumberText", "{" + langs + R"(,"terms":{"Animal_Elk":{"English":3}}})",
         "non-text translation"},
        {"NotASource", R"({"type":"IntVar","value":3})", ""},
    };
    for (const Bad& b : bad)
        Write(std::string("Languages/") + b.file + ".json", b.json);

    EXPECT_EQ(LM::LoadSources(), 1);
    ASSERT_EQ(LM::Sources().size(), 1u);
    EXPECT_EQ(LM::Sources()[0]->path, "Languages/A_Good");
    EXPECT_EQ(LM::GetTranslation("Animal_Deer"), "Deer");
    // Two of the rejected files mention Animal_Elk. Finding it would mean that part of a bad file
    // had been kept.
    EXPECT_FALSE(LM::HasTranslation("Animal_Elk")) << "a bad file gives no terms at all";
    for (const Bad& b : bad) {
        const std::string path = std::string("Languages/") + b.file;
        EXPECT_TRUE(log_.Contains(LogLevel::Warning, path + " is not a readable language source"))
            << b.file;
        if (*b.reason) {
            EXPECT_TRUE(log_.Contains(LogLevel::Error, b.reason)) << b.file;
        }
    }

    EXPECT_EQ(LM::LoadSources(), 0) << "loading again adds nothing twice";
    EXPECT_EQ(LM::LoadSources("Nowhere"), 0);
    EXPECT_EQ(LM::Sources().size(), 1u);
}

TEST_F(LocalizationFilesTest, AnEmptyFolderIsReported) {
    EXPECT_EQ(LM::LoadSources(), 0);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "no language sources under 'Languages'"));
}

// The game's own term file, from the shipped data folder.
using LocalizationShippedTest = testing_support::EngineTest;

TEST_F(LocalizationShippedTest, GameTermsHaveEveryLanguage) {
    // Asserted rather than expected, since the term checks below would produce a long list of
    // failures if a file had not loaded.
    ASSERT_EQ(LM::LoadSources(), 3);  // the game's terms, the items' and the progression's
    EXPECT_EQ(LM::Languages(), (std::vector<std::string>{"English", "Chinese"}));

    std::vector<std::string> terms = {"Tips_LevelUp",     "Tips_InventoryFull", "Tips_CraftSuccess",
                                      "Tips_DailyReward", "Tips_ItemPickup",    "Tips_ItemUse",
                                      "Tips_ItemDrop",    "Tips_MissionTips",   "Btn_Claim"};
    for (const char* species : {"Wolf", "Deer", "Rabbit", "Boar", "Bear", "Fox", "Salmon", "Goat",
                                "Hare", "Crocodile", "Animal"})
        terms.push_back(std::string("Animal_") + species);
    for (const char* term : {"DailyQuest_Title", "DailyQuest_Kill_Desc", "TimedGift_Ready",
                             "Notif_Week_Body", "Notif_DailyReward_Title", "Quest_Kill",
                             "Quest_Catch", "Quest_Kill 2 Animal", "Quest_Unlock New Scene"})
        terms.push_back(term);
    for (const std::string& language : LM::Languages()) {
        ASSERT_TRUE(LM::SetCurrentLanguage(language));
        // HasTranslation looks at the current language without falling back, so a gap in Chinese
        // can't hide behind the English text.
        for (const std::string& term : terms)
            EXPECT_TRUE(LM::HasTranslation(term)) << term << " in " << language;
    }
    // Every shipped term is complete, not only the ones above.
    for (const std::string& term : LM::GetTermsList()) {
        // Here the language is passed in each call, so the result doesn't depend on the language
        // the loop above left selected.
        std::string en, zh;
        EXPECT_TRUE(LM::TryGetTranslation(term, en, "English")) << term;
        EXPECT_TRUE(LM::TryGetTranslation(term, zh, "Chinese")) << term;
    }
    LM::SetCurrentLanguage("English");
    EXPECT_EQ(LM::GetTranslation("Animal_Salmon"), "Salmon");
    LM::SetCurrentLanguage("Chinese");
    EXPECT_EQ(LM::GetTranslation("Animal_Wolf"), "狼");
}

}  // namespace
}  // namespace engine
