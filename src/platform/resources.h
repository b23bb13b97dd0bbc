#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets.h"
#include "platform/engine.h"

namespace engine {

class GameObject;

// Readers of the JSON asset types: a file's "type" member picks the C++ type.
class AssetTypes {
  public:
    using Reader = std::function<std::shared_ptr<Asset>(const nlohmann::json&)>;
    template <class T>
    static void Register(const std::string& typeName,
                         std::function<void(const nlohmann::json&, T&)> read) {
        Readers()[typeName] = [read](const nlohmann::json& j) -> std::shared_ptr<Asset> {
            auto asset = std::make_shared<T>();
            read(j, *asset);
            return asset;
        };
    }
    static const Reader* Find(const std::string& typeName) {
        auto it = Readers().find(typeName);
        return it == Readers().end() ? nullptr : &it->second;
    }

  private:
    static std::map<std::string, Reader>& Readers();
};

// The engine's resources: assets and templates registered by code, and data files under the
// resource root ("<path>.json" typed assets, "<path>.txt" text assets).
class ResourceStore {
  public:
    explicit ResourceStore(std::string root);

    const std::string& root() const { return root_; }
    void RegisterAsset(const std::string& path, std::function<std::shared_ptr<Asset>()> make);
    void RegisterTemplate(const std::string& path, std::function<void(GameObject* root)> build);

    std::shared_ptr<Asset> LoadAsset(const std::string& path);
    GameObject* LoadTemplate(const std::string& path);
    // Paths of everything under the folder (sub-folders included), sorted.
    std::vector<std::string> List(const std::string& folder) const;
    bool HasAny(const std::string& folder) const { return !List(folder).empty(); }
    // A data asset's JSON text read as the loader reads "<path>.json": the asset its "type"
    // names, or nothing with one error line naming the path.
    static std::shared_ptr<Asset> ReadJsonAsset(const std::string& path, std::string_view text);

  private:
    std::shared_ptr<Asset> LoadFile(const std::string& path);
    std::string root_;
    std::map<std::string, std::function<std::shared_ptr<Asset>()>> factories_;
    std::map<std::string, std::function<void(GameObject*)>> templates_;
    std::map<std::string, std::shared_ptr<Asset>> cache_;
    std::set<std::string> missing_;
    std::map<std::string, GameObject*> templateCache_;
};

template <class T>
using ResourceHandle =
    std::conditional_t<std::is_same_v<T, GameObject>, GameObject*, std::shared_ptr<T>>;

class Resources {
  public:
    template <class T>
    static ResourceHandle<T> Load(const std::string& path) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return Store().LoadTemplate(path);
        } else {
            return std::dynamic_pointer_cast<T>(Store().LoadAsset(path));
        }
    }
    // Every asset of the type under the folder, sorted by path.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& p : Store().List(folder)) {
            if (auto a = std::dynamic_pointer_cast<T>(Store().LoadAsset(p))) out.push_back(a);
        }
        return out;
    }
    static std::vector<GameObject*> LoadAllTemplates(const std::string& folder);
    static bool HasAny(const std::string& folder) { return Store().HasAny(folder); }

    static void RegisterAsset(const std::string& path,
                              std::function<std::shared_ptr<Asset>()> make) {
        Store().RegisterAsset(path, std::move(make));
    }
    template <class T>
    static std::shared_ptr<T> Add(const std::string& path, std::shared_ptr<T> asset) {
        Store().RegisterAsset(path, [asset] { return asset; });
        return asset;
    }
    static void RegisterTemplate(const std::string& path, std::function<void(GameObject*)> build) {
        Store().RegisterTemplate(path, std::move(build));
    }
    static ResourceStore& Store() { return Engine::Current().resources(); }
};

}  // namespace engine
