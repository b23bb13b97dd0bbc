#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/per_run.h"

namespace game {

// String pairs that remember the order their keys were first added in.
class LocalizationDictionary {
  public:
    using Entry = std::pair<std::string, std::string>;

    // False (and the first value stays) when the key is already there.
    bool Add(const std::string& key, const std::string& value);
    // Replaces the value in place, or appends a new key.
    void Set(const std::string& key, const std::string& value);
    const std::string* Find(const std::string& key) const;
    bool Contains(const std::string& key) const { return index_.count(key) != 0; }
    void Clear();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// A small key-value table per language, read from the text resource filePath + language:
// one "key = value" per line, "\n" in a value standing for a line break.
class XLocalization {
  public:
    XLocalization() = delete;

    static inline engine::PerRun<std::string> filePath{std::string("Localization/")};
    static inline engine::PerRun<LocalizationDictionary> dictionary;
    static inline engine::PerRun<bool> localizationLoaded{false};
    static inline engine::PerRun<std::string> currentLanguage{std::string("Example")};
    // Every object that looked a value up through Get(object, key), each once.
    static inline engine::PerRun<std::vector<engine::Ref<engine::GameObject>>> localizeObjects;

    static const std::string& language() { return currentLanguage.get(); }
    // Switches to another language file and reloads it.
    static void SetLanguage(const std::string& value);

    static void Load();
    static void LoadLocalization();
    // The entries of a table's text in file order: lines cut at line feeds only, each cut at its
    // first " = "; lines without one are passed over. Keys may repeat.
    static std::vector<std::pair<std::string, std::string>> ReadTable(std::string_view text);

    // The key's value, or the key itself (with a warning) when it is missing or nothing is loaded.
    static std::string Get(const std::string& key);
    static std::string Get(engine::GameObject* object, const std::string& key);
    static void Set(const std::string& key, const std::string& value);
};

}  // namespace game
