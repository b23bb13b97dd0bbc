/*
 * Keeps settings in a hash map and sends the backend only what changed. The constructor fills the
 * map; Gets read it through FindLive, while Sets and DeleteKey alter a node and pass it to
 * MarkDirty, which lists it in dirty_. Save turns that list and the delete-all flag into one Write
 * and clears them only if it succeeds. CommitIfDue calls Save once the oldest pending change has
 * waited long enough. After Close, changes are refused but reads still work.
 */
#include "platform/prefs_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/log.h"
#include "platform/number_text.h"

namespace engine {

PrefsStore::PrefsStore(std::shared_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) {
        Debug::Log("Prefs: no storage given; running in memory only");
        return;
    }
    std::vector<PrefsEntry> entries;
    std::string error;
    if (!backend_->Open(entries, error)) {
        Debug::LogError(
            fmt::format("Prefs: {}; running in memory only, changes will not be saved", error));
        return;
    }
    persistent_ = true;
    values_.reserve(entries.size());
    for (PrefsEntry& e : entries) {
        // Loaded slots start live and not dirty, bypassing MarkDirty, so opening a store leaves
        // nothing to save. If a key came twice, the later entry would win.
        values_.insert_or_assign(std::move(e.key), Slot{std::move(e.value), true, false});
    }
}

PrefsStore::~PrefsStore() {
    Close();
}

const PrefsStore::Slot* PrefsStore::FindLive(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.live ? &it->second : nullptr;
}

// Finds the key's node or inserts one that is not live yet. The caller must then set live and call
// MarkDirty, since Save visits only listed nodes.
PrefsStore::Map::value_type& PrefsStore::NodeFor(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
    return *it;
}

// The dirty flag keeps each node in dirty_ at most once. Set, delete and set again on one key
// therefore ends as a single upsert of the last value.
void PrefsStore::MarkDirty(Map::value_type& node) {
    if (node.second.dirty) return;
    NotePending();
    node.second.dirty = true;
    dirty_.push_back(&node);
}

void PrefsStore::NotePending() {
    // Only the first pending change sets the time; later ones must not push the save back.
    if (!pendingSince_) pendingSince_ = clock_ ? clock_() : 0;
}

// With a delay of 5000000 and a first change at 1000000, a call at 5999999 does nothing and one at
// 6000000 saves. If that save fails, the next try comes at 11000000 or later.
void PrefsStore::CommitIfDue(std::int64_t delayMicros) {
    // Testing closed_ here keeps a periodic call from logging Save's refusal each time.
    if (closed_ || !persistent_ || !pendingSince_ || !clock_) return;
    const std::int64_t now = clock_();
    if (now - *pendingSince_ < delayMicros) return;
    if (!Save()) pendingSince_ = now;  // reported by Save; tried again after another delay
}

bool PrefsStore::RefuseIfClosed(std::string_view what, std::string_view key) const {
    if (!closed_) return false;
    Debug::LogWarning(fmt::format("Prefs: {}('{}') refused: the store is closed", what, key));
    return true;
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t def) const {
    const Slot* slot = FindLive(key);
    const auto* v = slot ? std::get_if<std::int32_t>(&slot->value) : nullptr;
    return v ? *v : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    const Slot* slot = FindLive(key);
    const auto* v = slot ? std::get_if<float>(&slot->value) : nullptr;
    return v ? *v : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    const Slot* slot = FindLive(key);
    const auto* v = slot ? std::get_if<std::string>(&slot->value) : nullptr;
    return v ? *v : std::string(def);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    if (RefuseIfClosed("SetInt", key)) return;
    auto& node = NodeFor(key);
    Slot& slot = node.second;
    // The live test matters: a new or deleted slot holds int 0, so without it SetInt(key, 0) on a
    // missing key would look unchanged and be lost.
    if (const auto* v = std::get_if<std::int32_t>(&slot.value); slot.live && v && *v == value) {
        return;
    }
    slot.value = value;
    slot.live = true;
    MarkDirty(node);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    if (RefuseIfClosed("SetFloat", key)) return;
    // Checked before NodeFor, so a refused value leaves no empty slot behind.
    if (!std::isfinite(value)) {
        Debug::LogWarning(fmt::format("Prefs: SetFloat('{}') refused {}: only finite values", key,
                                      FloatText(value)));
        return;
    }
    auto& node = NodeFor(key);
    Slot& slot = node.second;
    // Compare bits, not values: 0.0 and -0.0 are different settings to store.
    if (const auto* v = std::get_if<float>(&slot.value);
        slot.live && v && std::bit_cast<std::uint32_t>(*v) == std::bit_cast<std::uint32_t>(value)) {
        return;
    }
    slot.value = value;
    slot.live = true;
    MarkDirty(node);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (RefuseIfClosed("SetString", key)) return;
    auto& node = NodeFor(key);
    Slot& slot = node.second;
    if (auto* v = std::get_if<std::string>(&slot.value)) {
        if (slot.live && *v == value) return;
        v->assign(value);  // reuses the buffer
    } else {
        slot.value.emplace<std::string>(value);
    }
    slot.live = true;
    MarkDirty(node);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return FindLive(key) != nullptr;
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (RefuseIfClosed("DeleteKey", key)) return;
    const auto it = values_.find(key);
    if (it == values_.end() || !it->second.live) return;
    // The node stays in the map as a marker, because Save needs its key to tell the backend what
    // to delete.
    it->second.live = false;
    it->second.value = std::int32_t{0};  // frees a string's buffer
    MarkDirty(*it);
}

void PrefsStore::DeleteAll() {
    if (RefuseIfClosed("DeleteAll", "*")) return;
    NotePending();
    // Both containers are emptied together, since dirty_ points into the map. The flag stands in
    // for the individual deletes, and keys set afterwards are listed anew and written after the
    // wipe.
    values_.clear();
    dirty_.clear();
    delete_all_pending_ = true;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, slot] : values_) {
        if (slot.live) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool PrefsStore::Save() {
    if (RefuseIfClosed("Save", "")) return false;
    // Already reported once when the backend failed to open.
    if (!persistent_) return false;
    if (!HasUnsavedChanges()) return true;

    changes_.Clear();
    changes_.delete_all = delete_all_pending_;
    // A node's state at this moment decides its fate: live ones are upserted, the rest deleted,
    // whatever happened to them in between.
    for (Map::value_type* node : dirty_) {
        if (node->second.live) {
            changes_.upserts.push_back({node->first, &node->second.value});
        } else {
            changes_.deletes.push_back(node->first);
        }
    }
    std::string error;
    const bool ok = backend_->Write(changes_, error);
    // Drops the views into the nodes before any node is erased below; dirty_ still holds the work
    // if the write failed.
    changes_.Clear();
    if (!ok) {
        Debug::LogError(fmt::format("Prefs: save failed, keeping {} unsaved change(s): {}",
                                    dirty_.size() + (delete_all_pending_ ? 1 : 0), error));
        return false;
    }

    for (Map::value_type* node : dirty_) {
        if (node->second.live) {
            node->second.dirty = false;
        } else {
            // The delete is stored, so the marker can go. The key lives inside the node, hence the
            // lookup first and the erase by iterator.
            values_.erase(values_.find(node->first));
        }
    }
    dirty_.clear();
    delete_all_pending_ = false;
    pendingSince_.reset();
    return true;
}

void PrefsStore::Close() {
    if (closed_) return;
    if (persistent_ && HasUnsavedChanges()) {
        Debug::LogWarning(fmt::format("Prefs: closing with {} unsaved change(s)",
                                      dirty_.size() + (delete_all_pending_ ? 1 : 0)));
    }
    // Set once and never cleared, so the destructor's call after an explicit Close does nothing.
    closed_ = true;
    if (backend_) backend_->Close();
}

}  // namespace engine
