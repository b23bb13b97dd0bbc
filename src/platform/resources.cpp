/*
 * Resolves resource paths to assets and template objects. An asset request goes through the cache,
 * the set of known failures, a registered factory and at last the files under the root, where JSON
 * text is turned into a typed asset by the reader its "type" selects. Successes and failures are
 * both remembered, so a path is resolved once until an asset is registered for it again. Templates
 * come from registered build functions only and are rebuilt once the kept object is no longer
 * alive.
 */
#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {
namespace fs = std::filesystem;

// The map is built on the first call, so a registration run from another file's static initialiser
// finds it ready.
std::map<std::string, AssetTypes::Reader>& AssetTypes::Readers() {
    static std::map<std::string, Reader> readers;
    return readers;
}

// An empty root turns file access off: LoadFile and List both check for it.
ResourceStore::ResourceStore(std::string root) : root_(std::move(root)) {}

void ResourceStore::RegisterAsset(const std::string& path,
                                  std::function<std::shared_ptr<Asset>()> make) {
    factories_[path] = std::move(make);
    // Forgets the earlier outcome, good or bad, so the next load runs the new factory. Handles
    // already given out keep the old asset.
    cache_.erase(path);
    missing_.erase(path);
}

void ResourceStore::RegisterTemplate(const std::string& path,
                                     std::function<void(GameObject*)> build) {
    templates_[path] = std::move(build);
}

namespace {
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
// False only when the file cannot be opened, with out left untouched. An empty file counts as read
// and gives an empty text.
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

std::shared_ptr<Asset> ResourceStore::LoadAsset(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (missing_.count(path)) return nullptr;
    std::shared_ptr<Asset> asset;
    // A factory hides a file of the same path, even when it returns null.
    if (auto it = factories_.find(path); it != factories_.end()) {
        asset = it->second();
    } else {
        asset = LoadFile(path);
    }
    if (!asset) {
        missing_.insert(path);
        return nullptr;
    }
    if (asset->name.empty()) asset->name = BaseName(path);
    // Resources::Add hands out one shared object, so an asset added under two paths carries the
    // path whose first load came last.
    asset->path = path;
    cache_[path] = asset;
    return asset;
}

std::shared_ptr<Asset> ResourceStore::ReadJsonAsset(const std::string& path,
                                                    std::string_view text) {
    // With exceptions off, malformed text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError("[Resources] " + path + ".json is not a JSON object; asset skipped");
        return nullptr;
    }
    const auto typeField = j.find("type");
    // Checked here because get<std::string>() would throw on another JSON type, outside the try
    // below.
    if (typeField != j.end() && !typeField->is_string()) {
        Debug::LogError("[Resources] " + path +
                        ".json has a \"type\" that is not a text; asset skipped");
        return nullptr;
    }
    const std::string type = typeField != j.end() ? typeField->get<std::string>() : "";
    const AssetTypes::Reader* reader = AssetTypes::Find(type);
    if (!reader) {
        Debug::LogError("[Resources] " + path + ".json has unknown asset type '" + type + "'");
        return nullptr;
    }
    // Readers may throw on absent or mistyped members; that costs this one asset, not the caller.
    try {
        return (*reader)(j);
    } catch (const std::exception& e) {
        Debug::LogError("[Resources] " + path + ".json could not be read: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<Asset> ResourceStore::LoadFile(const std::string& path) {
    if (root_.empty()) return nullptr;
    std::string text;
    fs::path base = fs::path(root_) / path;
    // The extension is appended, not replaced, so "a/v1.2" reads "a/v1.2.json". A broken .json
    // ends the search: the .txt is tried only when no .json opens.
    if (ReadFile(fs::path(base.string() + ".json"), text)) return ReadJsonAsset(path, text);
    if (ReadFile(fs::path(base.string() + ".txt"), text)) {
        auto t = std::make_shared<TextAsset>();
        t->text = std::move(text);
        return t;
    }
    return nullptr;
}

GameObject* ResourceStore::LoadTemplate(const std::string& path) {
    if (auto it = templateCache_.find(path); it != templateCache_.end()) {
        if (it->second && it->second->IsAlive()) return it->second;
    }
    auto it = templates_.find(path);
    if (it == templates_.end()) return nullptr;
    Engine& e = Engine::Current();
    e.BeginBuild(true);
    GameObject* root = e.CreateObject(BaseName(path));
    it->second(root);
    e.EndBuild();
    templateCache_[path] = root;
    return root;
}

std::vector<std::string> ResourceStore::List(const std::string& folder) const {
    std::set<std::string> paths;
    // The slash keeps folder "ui" from matching "uikit/x".
    std::string prefix = folder.empty() ? "" : folder + "/";
    auto under = [&](const std::string& p) {
        return prefix.empty() || p.compare(0, prefix.size(), prefix) == 0;
    };
    for (auto& [p, f] : factories_) {
        if (under(p)) paths.insert(p);
    }
    for (auto& [p, f] : templates_) {
        if (under(p)) paths.insert(p);
    }
    // Errors go to ec instead of being thrown: a missing folder adds nothing, and a failed step
    // ends the walk with the paths found so far.
    std::error_code ec;
    fs::path dir = fs::path(root_) / folder;
    if (!root_.empty() && fs::is_directory(dir, ec)) {
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Relative to the root, not the folder, so the result can be passed back to LoadAsset:
            // root "data" and file "data/ui/menu.json" give "ui/menu".
            fs::path rel = fs::relative(it->path(), fs::path(root_), ec);
            std::string ext = rel.extension().string();
            if (ext != ".json" && ext != ".txt") continue;
            rel.replace_extension();
            paths.insert(rel.generic_string());
        }
    }
    return {paths.begin(), paths.end()};
}

std::vector<GameObject*> Resources::LoadAllTemplates(const std::string& folder) {
    std::vector<GameObject*> out;
    for (const std::string& p : Store().List(folder)) {
        // List also returns plain asset paths; these have no template and are skipped.
        if (GameObject* g = Store().LoadTemplate(p)) out.push_back(g);
    }
    return out;
}

}  // namespace engine
