/*
 * Looks up translated texts by term across an ordered list of language sources and keeps the
 * labels that show them up to date. ReadSource turns a JSON asset into a LanguageSource, and
 * LoadSources or a LanguageSourceComponent adds it to the list shared by the LocalizationManager
 * functions. A lookup asks the sources in order and takes the first non-empty text. A change of
 * language raises OnLocalizeEvent, and enabled Localize components answer by fetching their term
 * again, filling in parameters and writing the Text beside them.
 */
#include "platform/localization.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/resources.h"
#include "platform/ui/text.h"

namespace engine {

namespace {

// The order of this list is the lookup priority: sources added earlier win.
PerRun<std::vector<std::shared_ptr<LanguageSource>>> gSources;
// Holds a language's name, not its code; SetCurrentLanguage resolves codes before it stores
// anything.
PerRun<std::string> gCurrentLanguage{std::string(LocalizationManager::kDefaultLanguage)};

[[noreturn]] void Malformed(const std::string& why) {
    throw std::runtime_error("malformed language source: " + why);
}

// Accepts a plain name such as "French" or an object with a name and optional code and enabled
// fields. Missing optional fields keep the defaults of LanguageInfo, but a field written as null
// is rejected as the wrong kind.
LanguageInfo ReadLanguage(const nlohmann::json& j) {
    LanguageInfo info;
    if (j.is_string()) {
        info.Name = j.get<std::string>();
    } else if (j.is_object()) {
        const auto name = j.find("name");
        if (name == j.end() || !name->is_string()) Malformed("a language has no \"name\" text");
        info.Name = name->get<std::string>();
        if (const auto code = j.find("code"); code != j.end()) {
            if (!code->is_string()) Malformed("language '" + info.Name + "' has a non-text code");
            info.Code = code->get<std::string>();
        }
        if (const auto enabled = j.find("enabled"); enabled != j.end()) {
            if (!enabled->is_boolean())
                Malformed("language '" + info.Name + "' has a non-boolean \"enabled\"");
            info.Enabled = enabled->get<bool>();
        }
    } else {
        Malformed("a language entry is neither a name nor an object");
    }
    // GetLanguageIndex never matches an empty string, so a language without a name could not be
    // found by it.
    if (info.Name.empty()) Malformed("a language has an empty name");
    return info;
}

void ReadSource(const nlohmann::json& j, LanguageSource& source) {
    // Languages are read first because the rows of terms are indexed by position in this list.
    const auto langs = j.find("languages");
    if (langs == j.end() || !langs->is_array() || langs->empty())
        Malformed("\"languages\" must be a non-empty list");
    for (const auto& entry : *langs) {
        LanguageInfo info = ReadLanguage(entry);
        // Name and code are each compared with the names and codes already read, so a key in
        // "terms" can mean only one language. After "English" with code "en", another language
        // called or coded "en" is refused.
        if (source.GetLanguageIndex(info.Name) >= 0 ||
            (!info.Code.empty() && source.GetLanguageIndex(info.Code) >= 0))
            Malformed("language '" + info.Name + "' is listed twice");
        source.languages.push_back(std::move(info));
    }

    const auto terms = j.find("terms");
    if (terms == j.end() || !terms->is_object())
        Malformed("\"terms\" must be an object of term -> {language: text}");
    for (const auto& [term, texts] : terms->items()) {
        if (term.empty()) Malformed("a term has an empty name");
        if (!texts.is_object()) Malformed("term '" + term + "' must map languages to texts");
        // One slot for each language, empty until filled. With English and French listed,
        // {"French": "Oui"} gives the row "", "Oui", and the empty slot later counts as
        // untranslated.
        std::vector<std::string> row(source.languages.size());
        for (const auto& [language, text] : texts.items()) {
            // Keys may be names or codes, since the lookup accepts both.
            const int index = source.GetLanguageIndex(language);
            if (index < 0)
                Malformed("term '" + term + "' names unknown language '" + language + "'");
            if (!text.is_string())
                Malformed("term '" + term + "' has a non-text translation for '" + language + "'");
            row[static_cast<std::size_t>(index)] = text.get<std::string>();
        }
        source.terms.emplace(term, std::move(row));
    }
}

}  // namespace

// ---- LanguageSource ----

int LanguageSource::GetLanguageIndex(std::string_view nameOrCode) const {
    // Without this, an empty query would match the first language that has no code.
    if (nameOrCode.empty()) return -1;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].Name == nameOrCode) return static_cast<int>(i);
    }
    // A second pass, so that a name anywhere in the list beats a code earlier in it. Both
    // comparisons are exact, including letter case.
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].Code == nameOrCode) return static_cast<int>(i);
    }
    return -1;
}

int LanguageSource::AddLanguage(const std::string& name, const std::string& code) {
    // An existing language is returned as it is, and the code passed in is ignored. The match may
    // also be on another language's code.
    if (int index = GetLanguageIndex(name); index >= 0) return index;
    languages.push_back({name, code, true});
    // Keeps each row as long as the language list; the new slots are empty and read as
    // untranslated.
    for (auto& [term, texts] : terms)
        texts.resize(languages.size());
    return static_cast<int>(languages.size()) - 1;
}

void LanguageSource::SetTranslation(const std::string& term, const std::string& language,
                                    std::string text) {
    // Adds the language when it is unknown. This comes before the resize below, which needs the
    // final number of languages.
    const auto index = static_cast<std::size_t>(AddLanguage(language));
    auto& texts = terms[term];
    // A term created by the line above starts with an empty row, so it needs its slots before the
    // assignment.
    texts.resize(languages.size());
    texts[index] = std::move(text);
}

bool LanguageSource::TryGetTranslation(std::string_view term, std::string_view language,
                                       std::string& out) const {
    // Cleared up front, so each false return leaves out empty. It must therefore not be the string
    // that term or language views.
    out.clear();
    const int index = GetLanguageIndex(language);
    if (index < 0) return false;
    const auto it = terms.find(term);
    if (it == terms.end() || static_cast<std::size_t>(index) >= it->second.size()) return false;
    const std::string& text = it->second[static_cast<std::size_t>(index)];
    // An empty text counts as missing, which lets the manager go on to the next source.
    if (text.empty()) return false;
    out = text;
    return true;
}

// ---- LocalizationManager ----

namespace {
// Every file read through the resources registers the reader first.
const bool kLanguageSourceRegistered = [] {
    LocalizationManager::RegisterAssetType();
    return true;
}();
}  // namespace

// Makes ReadSource the reader for this asset type. It runs at static start-up and again on each
// LoadSources call.
void LocalizationManager::RegisterAssetType() {
    AssetTypes::Register<LanguageSource>("LanguageSource", ReadSource);
}

int LocalizationManager::LoadSources(const std::string& folder) {
    RegisterAssetType();
    int added = 0;
    std::set<std::string> loaded;
    for (const auto& source : Resources::LoadAll<LanguageSource>(folder)) {
        // Recorded even when AddSource refuses a source that is already listed, so that file is
        // not reported as unreadable below.
        loaded.insert(source->path);
        if (AddSource(source)) ++added;
    }
    // The resources already logged why a file failed; say here that the texts are missing.
    for (const std::string& path : Resources::Store().List(folder)) {
        if (!loaded.count(path))
            Debug::LogWarning("[Localization] " + path +
                              " is not a readable language source; its terms are skipped");
    }
    // Looks at the whole list, not this folder alone, so it stays quiet when sources from
    // elsewhere are present.
    if (gSources->empty())
        Debug::LogWarning("[Localization] no language sources under '" + folder + "'");
    return added;
}

bool LocalizationManager::AddSource(std::shared_ptr<LanguageSource> source) {
    if (!source) return false;
    auto& list = gSources.get();
    // Compares pointers, not contents: two objects with equal texts are both accepted. No event is
    // raised here, so callers that need labels refreshed call LocalizeAll.
    if (std::find(list.begin(), list.end(), source) != list.end()) return false;
    list.push_back(std::move(source));
    return true;
}

bool LocalizationManager::RemoveSource(const std::shared_ptr<LanguageSource>& source) {
    return std::erase(gSources.get(), source) > 0;
}

const std::vector<std::shared_ptr<LanguageSource>>& LocalizationManager::Sources() {
    return gSources.get();
}

const std::string& LocalizationManager::CurrentLanguage() {
    return gCurrentLanguage.get();
}

std::string LocalizationManager::CurrentLanguageCode() {
    for (const auto& source : gSources.get()) {
        const int index = source->GetLanguageIndex(gCurrentLanguage.get());
        // The first source that knows the language decides, even if its code is empty.
        if (index >= 0) return source->languages[static_cast<std::size_t>(index)].Code;
    }
    return {};
}

bool LocalizationManager::SetCurrentLanguage(std::string_view nameOrCode) {
    std::string name;
    for (const auto& source : gSources.get()) {
        const int index = source->GetLanguageIndex(nameOrCode);
        if (index >= 0) {
            // Takes the name from the source, so a code such as "fr" is stored as "French" when a
            // source pairs them.
            name = source->languages[static_cast<std::size_t>(index)].Name;
            break;
        }
    }
    // The default language is accepted by name even when no source lists it, so it can be selected
    // before anything is loaded.
    if (name.empty() && nameOrCode == kDefaultLanguage) name = kDefaultLanguage;
    if (name.empty()) {
        Debug::LogWarning("[Localization] unknown language '" + std::string(nameOrCode) +
                          "'; staying with " + gCurrentLanguage.get());
        return false;
    }
    // Choosing the current language again succeeds without an event, so labels are not refreshed.
    if (name == gCurrentLanguage.get()) return true;
    gCurrentLanguage = std::move(name);
    // Raised after the assignment because listeners read the current language while they handle
    // it.
    OnLocalizeEvent.Raise();
    return true;
}

bool LocalizationManager::HasLanguage(std::string_view nameOrCode) {
    for (const auto& source : gSources.get()) {
        if (source->GetLanguageIndex(nameOrCode) >= 0) return true;
    }
    return false;
}

std::vector<std::string> LocalizationManager::Languages(bool enabledOnly) {
    std::vector<std::string> out;
    for (const auto& source : gSources.get()) {
        for (const LanguageInfo& info : source->languages) {
            // The flag is judged source by source: a language disabled in one but enabled in
            // another is still listed, once.
            if (enabledOnly && !info.Enabled) continue;
            if (std::find(out.begin(), out.end(), info.Name) == out.end()) out.push_back(info.Name);
        }
    }
    return out;
}

std::vector<std::string> LocalizationManager::GetTermsList() {
    // The set merges terms shared by several sources and returns them sorted.
    std::set<std::string> all;
    for (const auto& source : gSources.get()) {
        for (const auto& [term, texts] : source->terms)
            all.insert(term);
    }
    return {all.begin(), all.end()};
}

bool LocalizationManager::TryGetTranslation(std::string_view term, std::string& out) {
    return TryGetTranslation(term, out, gCurrentLanguage.get());
}

bool LocalizationManager::TryGetTranslation(std::string_view term, std::string& out,
                                            std::string_view language) {
    for (const auto& source : gSources.get()) {
        // A source that has the term but no text in this language does not stop the search.
        if (source->TryGetTranslation(term, language, out)) return true;
    }
    out.clear();
    return false;
}

bool LocalizationManager::HasTranslation(std::string_view term) {
    std::string unused;
    return TryGetTranslation(term, unused);
}

std::string LocalizationManager::GetTranslation(std::string_view term, std::string_view fallback) {
    std::string out;
    if (TryGetTranslation(term, out)) return out;
    // Falls back to the default language before the caller's text. The test avoids repeating the
    // same search when the default is already current.
    if (gCurrentLanguage.get() != kDefaultLanguage &&
        TryGetTranslation(term, out, kDefaultLanguage))
        return out;
    return std::string(fallback);
}

bool LocalizationManager::ApplyLocalizationParams(std::string& text,
                                                  const LocalizationParams& params) {
    if (params.empty()) return false;
    bool replaced = false;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find("{[", from);
        if (open == std::string::npos) break;
        const std::size_t close = text.find("]}", open + 2);
        if (close == std::string::npos) break;
        // A view into text, so it must be used before the replace below changes the string.
        const std::string_view name(text.data() + open + 2, close - open - 2);
        const auto it = params.find(name);
        if (it == params.end()) {
            from = open + 2;  // a later "{[" may start inside this one
            continue;
        }
        // In "Hi {[N]}!" open is 3 and close is 6, so 5 characters are replaced; with N set to
        // "Bob" the result is "Hi Bob!" and the search resumes at 6.
        text.replace(open, close + 2 - open, it->second);
        // Resumes after the inserted value, so a value that itself contains "{[" is not expanded
        // and cannot cause an endless loop.
        from = open + it->second.size();
        replaced = true;
    }
    return replaced;
}

void LocalizationManager::LocalizeAll() {
    OnLocalizeEvent.Raise();
}

// ---- Localize ----

void Localize::SetTerm(std::string term) {
    Term = std::move(term);
    // An inactive label only stores the term; OnEnable shows it later.
    if (isActiveAndEnabled()) OnLocalize();
}

bool Localize::OnLocalize() {
    if (Term.empty()) return false;
    Text* label = GetComponent<Text>();
    if (!label) {
        // Warns once for each component, since this runs again at each language change.
        if (!warnedNoText_) {
            warnedNoText_ = true;
            Debug::LogWarning("[Localize] '" + name() + "' has no Text to show term '" + Term +
                              "'");
        }
        return false;
    }
    std::string text = LocalizationManager::GetTranslation(Term);
    // With no text found the label keeps what it shows.
    if (text.empty()) return false;
    if (const auto* params = GetComponent<LocalizeParams>())
        LocalizationManager::ApplyLocalizationParams(text, params->Params);
    label->text = std::move(text);
    return true;
}

// ---------------------------------------------------------------- scene sources

void LanguageSourceComponent::SetSource(std::shared_ptr<LanguageSource> value) {
    if (value == source) return;
    // Before Awake the source is only stored, and Awake registers it. An object on its way out
    // must not register a new one.
    const bool live = awoken() && IsAlive() && !gameObject()->isMarkedForDestroy();
    // Must run before the assignment, because Unregister works on the old source.
    if (live) Unregister();
    source = std::move(value);
    if (live) Register();
}

void LanguageSourceComponent::Awake() {
    Register();
}

void LanguageSourceComponent::OnDestroy() {
    Unregister();
}

void LanguageSourceComponent::Register() {
    // False for a null source or one already listed, so of several components sharing a source
    // only one holds the registration.
    registered_ = LocalizationManager::AddSource(source);
    if (registered_) LocalizationManager::LocalizeAll();
}

void LanguageSourceComponent::Unregister() {
    if (!registered_) return;
    registered_ = false;
    // Another live component holding the same source keeps it in the lookups.
    for (auto* other : FindObjectsOfType<LanguageSourceComponent>(true)) {
        if (other != this && other->source == source && other->awoken() &&
            !other->gameObject()->isMarkedForDestroy()) {
            // Hands the registration over: if A and B share a source and A goes, B becomes
            // responsible for it. The list does not change, so no event is raised.
            other->registered_ = true;
            return;
        }
    }
    LocalizationManager::RemoveSource(source);
    LocalizationManager::LocalizeAll();
}

void Localize::OnEnable() {
    // The handler captures this, so OnDisable must drop the subscription.
    languageChanged_ = LocalizationManager::OnLocalizeEvent.Subscribe([this] { OnLocalize(); });
    // Catches up with language or source changes made while the component was disabled.
    OnLocalize();
}

void Localize::OnDisable() {
    languageChanged_.Reset();
}

// ---- LocalizeParams ----

void LocalizeParams::SetParameterValue(const std::string& name, std::string value, bool localize) {
    Params[name] = std::move(value);
    // Passing false lets a caller set several parameters and refresh once with the last.
    if (!localize) return;
    for (Localize* label : GetComponents<Localize>()) {
        // The label starts again from the translation, because the text it shows no longer
        // contains the replaced placeholders.
        if (label->isActiveAndEnabled()) label->OnLocalize();
    }
}

std::string LocalizeParams::GetParameterValue(std::string_view name) const {
    const auto it = Params.find(name);
    // A missing parameter and one set to an empty text give the same answer.
    return it == Params.end() ? std::string() : it->second;
}

}  // namespace engine
