#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"

namespace engine {

// A language a source holds texts for. Disabled languages keep their texts but are left out
// of the language lists shown to the player.
struct LanguageInfo {
    std::string Name;  // "English"
    std::string Code;  // "en"
    bool Enabled = true;
};

// Named parameters of a text: "{[NAME]}" is replaced by the value of NAME.
using LocalizationParams = std::map<std::string, std::string, std::less<>>;

// Terms and their translations in a few languages. Loaded from JSON assets of type
// "LanguageSource":
//   {"type": "LanguageSource",
//    "languages": [{"name": "English", "code": "en"}, {"name": "Chinese", "code": "zh"}],
//    "terms": {"Animal_Wolf": {"English": "Wolf", "Chinese": "狼"}}}
// A language entry may also be a plain name; a term's texts are keyed by language name or code.
// A malformed file is refused as a whole, so a half-read source never shadows a good one.
class LanguageSource : public Asset {
  public:
    std::vector<LanguageInfo> languages;
    // Term -> one text per entry of `languages`; an empty text means "no translation".
    std::map<std::string, std::vector<std::string>, std::less<>> terms;

    // Index of the language with that name or code, or -1.
    int GetLanguageIndex(std::string_view nameOrCode) const;
    // Index of the language, added (enabled) when it is new.
    int AddLanguage(const std::string& name, const std::string& code = {});
    // Sets a term's text in a language, adding the term and the language when they are new.
    void SetTranslation(const std::string& term, const std::string& language, std::string text);
    bool ContainsTerm(std::string_view term) const { return terms.find(term) != terms.end(); }
    // The term's non-empty text in the language; `out` is cleared when there is none.
    bool TryGetTranslation(std::string_view term, std::string_view language,
                           std::string& out) const;
};

// The game's translations: every added source, the current language and the event raised when
// it changes. All of it lives for one run (reset with every new engine). Sources are searched
// in the order they were added; the first non-empty text wins.
class LocalizationManager {
  public:
    LocalizationManager() = delete;

    static constexpr std::string_view kDefaultLanguage = "English";
    static constexpr std::string_view kSourceFolder = "Languages";

    // Raised after the current language changed (and by LocalizeAll); labels refresh on it.
    static inline StaticEvent<> OnLocalizeEvent;

    // Registers the "LanguageSource" asset reader; loading sources does it too.
    static void RegisterAssetType();
    // Adds every language source under the resource folder, in path order; files that are not
    // readable sources are skipped with a warning naming them. Returns how many were added.
    // The content calls it once at start.
    static int LoadSources(const std::string& folder = std::string(kSourceFolder));
    // False when the source is null or already added.
    static bool AddSource(std::shared_ptr<LanguageSource> source);
    static bool RemoveSource(const std::shared_ptr<LanguageSource>& source);
    static const std::vector<std::shared_ptr<LanguageSource>>& Sources();

    static const std::string& CurrentLanguage();
    // The current language's code from the first source that has it, or "".
    static std::string CurrentLanguageCode();
    // Takes a language name or code known to a source (the default language is always known).
    // Raises OnLocalizeEvent when the language changes; an unknown language is refused with a
    // warning and the current one stays.
    static bool SetCurrentLanguage(std::string_view nameOrCode);
    static bool HasLanguage(std::string_view nameOrCode);
    // Language names over all sources, each once, in source order.
    static std::vector<std::string> Languages(bool enabledOnly = true);
    // Every term of every source, each once, sorted.
    static std::vector<std::string> GetTermsList();

    // The term's text in the current language only: no fallback, no parameters. `out` is
    // cleared when there is none.
    static bool TryGetTranslation(std::string_view term, std::string& out);
    static bool TryGetTranslation(std::string_view term, std::string& out,
                                  std::string_view language);
    // Whether the current language has a non-empty text for the term.
    static bool HasTranslation(std::string_view term);
    // The text in the current language, else in the default language, else `fallback`.
    static std::string GetTranslation(std::string_view term, std::string_view fallback = {});

    // Replaces every "{[NAME]}" whose NAME is in `params`; unknown names stay as written and
    // inserted values are not scanned again. True when something was replaced.
    static bool ApplyLocalizationParams(std::string& text, const LocalizationParams& params);

    // Re-localises every label (raises OnLocalizeEvent), e.g. after adding a source late.
    static void LocalizeAll();
};

// Shows the translation of Term on the Text of its object, and again whenever the language
// changes while it is enabled. Parameters come from a LocalizeParams on the same object. When
// the term has no text in the current nor the default language, the label keeps what it shows.
class Localize : public Script {
  public:
    std::string Term;

    // Sets the term and refreshes the label at once when enabled.
    void SetTerm(std::string term);
    // Writes the label; false when there was no text to write.
    bool OnLocalize();

    void OnEnable() override;
    void OnDisable() override;

  private:
    Subscription languageChanged_;
    bool warnedNoText_ = false;
};

// A language source placed in a scene: its terms take part in every lookup while the component
// lives (added when it wakes, removed when it is destroyed). It wakes before the other
// components of its scene, so their labels already find its terms.
class LanguageSourceComponent : public Script {
  public:
    static constexpr int kExecutionOrder = -1000;

    LanguageSourceComponent() = default;
    LanguageSourceComponent(const LanguageSourceComponent& other)
        : Script(other), source(other.source) {}

    // The source; set it while building, or with SetSource on a live component.
    std::shared_ptr<LanguageSource> source;

    void SetSource(std::shared_ptr<LanguageSource> value);
    // Whether the source has any data to look terms up in.
    bool HasData() const { return source && !source->terms.empty(); }

    void Awake() override;
    void OnDestroy() override;

  private:
    void Register();
    void Unregister();
    bool registered_ = false;  // this component added the source to the manager
};

// Named parameters for the Localize labels of its object ("Times" -> "3").
class LocalizeParams : public Script {
  public:
    LocalizationParams Params;

    // Sets a parameter and, with `localize`, refreshes the labels of the object.
    void SetParameterValue(const std::string& name, std::string value, bool localize = true);
    // The parameter's value, or "" when it is not set.
    std::string GetParameterValue(std::string_view name) const;
};

}  // namespace engine
