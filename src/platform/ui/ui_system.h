#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

namespace engine {

class Canvas;
class CanvasScaler;
class Graphic;

// The per-frame work of the UI: before Update it fits root canvases to the screen and advances
// colour fades; at the end of the frame it rebuilds the layouts whose input changed. UI
// components register here while they are active and enabled.
class UISystem : public EngineService {
  public:
    static constexpr int kRank = kRankUI;
    // The current engine's UI system, created on first use.
    static UISystem& Get() { return Engine::Current().Service<UISystem>(); }
    // Null when the engine has none yet (or there is no engine).
    static UISystem* Find() {
        return Engine::HasCurrent() ? Engine::Current().FindService<UISystem>() : nullptr;
    }

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddScaler(CanvasScaler* s);
    void RemoveScaler(CanvasScaler* s);
    // Layout groups and content size fitters.
    void AddLayoutController(Behaviour* b);
    void RemoveLayoutController(Behaviour* b);
    void AddFade(Graphic* g);
    void RemoveFade(Graphic* g);

    const std::vector<Ref<Canvas>>& canvases() const { return canvases_; }
    const std::vector<Ref<Behaviour>>& layoutControllers() const { return layouts_; }

    void BeforeUpdate() override;
    void EndOfFrame() override;

  private:
    template <class T>
    void Remove(std::vector<Ref<T>>& list, T* item);

    bool passing_ = false;
    bool pruneAfterPass_ = false;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<CanvasScaler>> scalers_;
    std::vector<Ref<Behaviour>> layouts_;
    std::vector<Ref<Graphic>> fades_;
};

}  // namespace engine
