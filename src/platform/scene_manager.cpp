/*
 * Looks up scenes by name and starts their loading, either by a request to the engine or through a
 * queue of background operations. StartAsync fills that queue and Advance works through it,
 * handing a scene to the engine once its operation may activate. The static functions hold no
 * state and work on whichever engine is current.
 */
#include "platform/scene_manager.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

std::shared_ptr<AsyncOperation> SceneManagerState::StartAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    // An unknown name still yields an operation, already failed and done, so a caller polling
    // isDone() stops waiting. It is not queued.
    if (!Has(name)) {
        op->failed_ = true;
        op->done_ = true;
        op->error_ = "Scene '" + name + "' couldn't be loaded because it has not been registered";
        Debug::LogError(op->error_);
        return op;
    }
    pending_.push_back(op);
    return op;
}

void SceneManagerState::Advance() {
    // Loading itself is instant here; the first frame end brings a load to 0.9, and it is
    // activated at a later frame end once activation is allowed.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // With two loads queued, the first call takes both to 0.9, the second activates one and
        // the third the other.
        auto op = pending_[i];
        if (op->progress_ < 0.9f) {
            op->progress_ = 0.9f;
            continue;
        }
        if (!op->allow_) continue;
        // Erased before loading, since code run by the load may call StartAsync and change
        // pending_; op keeps the operation alive.
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        // Later loads queued behind this one wait for the next frame.
        Engine::Current().LoadSceneNow(op->scene_);
        op->progress_ = 1.0f;
        op->done_ = true;
        return;
    }
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    Engine::Current().scenes().Register(name, std::move(builder));
}
bool SceneManager::HasScene(const std::string& name) {
    return Engine::Current().scenes().Has(name);
}
bool SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Current();
    if (!e.scenes().Has(name)) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been registered");
        return false;
    }
    e.RequestSceneLoad(name);
    return true;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Current().scenes().StartAsync(name);
}
const std::string& SceneManager::GetActiveSceneName() {
    return Engine::Current().scenes().activeScene;
}
Event<const std::string&>& SceneManager::sceneLoaded() {
    return Engine::Current().scenes().sceneLoaded;
}

}  // namespace engine
