/*
 * Reads a language's text file into a dictionary that keeps the order of its entries, and answers
 * lookups by key. SetLanguage loads the new table and then has the registered objects load their
 * keys again; an object registers by calling the Get that takes one. localizationLoaded ties this
 * together: loading is skipped while it is set, and Get returns the bare key while it is not.
 */
#include "core/x_localization.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/x_localize.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace game {
namespace {

constexpr std::string_view kSeparator = " = ";
constexpr std::string_view kLineBreak = "\n";

// "\n" written in the file (backslash, n) becomes a real line break.
std::string UnescapeLineBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Only a backslash directly before an n is replaced. Other backslashes, including one at
        // the very end, are copied as they are.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += kLineBreak;
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- dictionary

bool LocalizationDictionary::Add(const std::string& key, const std::string& value) {
    // The first value of a key wins. index_ holds positions in entries_, so the size is taken
    // before the append and the two must change together.
    if (index_.count(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, value);
    return true;
}

void LocalizationDictionary::Set(const std::string& key, const std::string& value) {
    auto it = index_.find(key);
    if (it == index_.end()) {
        Add(key, value);
        return;
    }
    entries_[it->second].second = value;
}

const std::string* LocalizationDictionary::Find(const std::string& key) const {
    auto it = index_.find(key);
    // The pointer leads into entries_, so use it before the next Add, Set or Clear.
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void LocalizationDictionary::Clear() {
    entries_.clear();
    index_.clear();
}

// ---------------------------------------------------------------- table

void XLocalization::SetLanguage(const std::string& value) {
    currentLanguage = value;
    // Lowered first, because LoadLocalization returns at once while the flag is set and the old
    // language would stay.
    localizationLoaded = false;
    Load();
    for (const auto& object : localizeObjects.get()) {
        if (!object) continue;
        if (auto* localize = object->GetComponent<XLocalize>()) localize->LoadKey();
    }
}

void XLocalization::Load() {
    LoadLocalization();
}

void XLocalization::LoadLocalization() {
    if (localizationLoaded) return;
    // Emptied before the file is looked for: a language without a file leaves no entries of the
    // previous one, and the flag stays false.
    dictionary->Clear();
    auto file = engine::Resources::Load<engine::TextAsset>(filePath.get() + currentLanguage.get());
    if (!file) {
        engine::Debug::LogWarning("[Localization] Localization not found: " +
                                  currentLanguage.get());
        return;
    }
    for (const auto& [key, value] : ReadTable(file->text)) {
        if (!dictionary->Add(key, value)) {
            engine::Debug::LogWarning("[Localization] Identical keys (" + key +
                                      ") found while loading localization");
        }
    }
    localizationLoaded = true;
}

std::vector<std::pair<std::string, std::string>> XLocalization::ReadTable(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Lines are cut at line feeds only; a carriage return stays at the end of its value.
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // The first separator counts, so "a = b = c" gives the key "a" and the value "b = c". A
        // line without one is dropped.
        const auto cut = line.find(kSeparator);
        if (cut == std::string_view::npos) continue;
        entries.emplace_back(std::string(line.substr(0, cut)),
                             UnescapeLineBreaks(line.substr(cut + kSeparator.size())));
    }
    return entries;
}

std::string XLocalization::Get(const std::string& key) {
    if (!localizationLoaded) {
        engine::Debug::LogWarning("[Localization] Localization hasn't been loaded yet.");
        return key;
    }
    if (const std::string* value = dictionary->Find(key)) return *value;
    engine::Debug::LogWarning("[Localization] Could not find the key " + key);
    return key;
}

std::string XLocalization::Get(engine::GameObject* object, const std::string& key) {
    auto& objects = localizeObjects.get();
    // Each object is listed once, however often it asks, and even when its key is not found, so a
    // later change of language still reaches it.
    if (object && std::none_of(objects.begin(), objects.end(),
                               [object](const auto& ref) { return ref.get() == object; })) {
        objects.emplace_back(object);
    }
    return Get(key);
}

void XLocalization::Set(const std::string& key, const std::string& value) {
    // Loaded before the value is stored, since a load clears the dictionary and would take the
    // value with it.
    if (!localizationLoaded) Load();
    dictionary->Set(key, value);
}

}  // namespace game
