#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/event.h"

namespace engine {

// A scene load running in the background.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allowSceneActivation() const { return allow_; }
    void SetAllowSceneActivation(bool allow) { allow_ = allow; }
    const std::string& sceneName() const { return scene_; }

  private:
    friend class SceneManagerState;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    bool allow_ = true;
    std::string error_;
    int framesWaited_ = 0;
};

using SceneBuilder = std::function<void()>;

class SceneManagerState {
  public:
    void Register(const std::string& name, SceneBuilder builder) {
        builders_[name] = std::move(builder);
    }
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }
    const SceneBuilder* Find(const std::string& name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    std::shared_ptr<AsyncOperation> StartAsync(const std::string& name);
    // Moves background loads on; returns the scene to activate now, if any.
    void Advance();

    std::string activeScene;
    Event<const std::string&> sceneLoaded;

  private:
    std::map<std::string, SceneBuilder> builders_;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
};

class SceneManager {
  public:
    // Registers a builder that creates the scene's objects (nothing wakes until it returns).
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    // Replaces every object not kept across loads. Inside a frame the load happens at its end.
    // An unknown name logs an error and changes nothing.
    static bool LoadScene(const std::string& name);
    // Loads in the background: progress stops at 0.9 until activation is allowed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const std::string& GetActiveSceneName();
    static Event<const std::string&>& sceneLoaded();
};

}  // namespace engine
