#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"

namespace engine {

namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    if (std::none_of(list.begin(), list.end(), [item](const Ref<T>& r) { return r == item; }))
        list.emplace_back(item);
}

}  // namespace

template <class T>
void UISystem::Remove(std::vector<Ref<T>>& list, T* item) {
    if (passing_) {
        // A pass is walking the list by index: clear the entry, erase it after the pass.
        for (Ref<T>& r : list) {
            if (r == item) r = nullptr;
        }
        pruneAfterPass_ = true;
        return;
    }
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r == item; });
}

void UISystem::AddCanvas(Canvas* c) {
    AddOnce(canvases_, c);
}
void UISystem::RemoveCanvas(Canvas* c) {
    Remove(canvases_, c);
}
void UISystem::AddScaler(CanvasScaler* s) {
    AddOnce(scalers_, s);
}
void UISystem::RemoveScaler(CanvasScaler* s) {
    Remove(scalers_, s);
}
void UISystem::AddLayoutController(Behaviour* b) {
    AddOnce(layouts_, b);
}
void UISystem::RemoveLayoutController(Behaviour* b) {
    Remove(layouts_, b);
}
void UISystem::AddFade(Graphic* g) {
    AddOnce(fades_, g);
}
void UISystem::RemoveFade(Graphic* g) {
    Remove(fades_, g);
}

void UISystem::BeforeUpdate() {
    // Each list as it stands when its pass begins: entries added meanwhile wait for the next
    // pass, entries dropped meanwhile are skipped.
    passing_ = true;
    for (std::size_t i = 0, n = scalers_.size(); i < n; ++i) {
        CanvasScaler* s = scalers_[i].get();
        if (s && s->isActiveAndEnabled()) s->Handle();
    }
    for (std::size_t i = 0, n = canvases_.size(); i < n; ++i) {
        Canvas* c = canvases_[i].get();
        // World-space canvases (a bar over every creature) never fit the screen.
        if (c && c->renderMode != RenderMode::WorldSpace && c->isActiveAndEnabled())
            c->UpdateScreenRect();
    }
    for (std::size_t i = 0, n = fades_.size(); i < n; ++i) {
        if (Graphic* g = fades_[i].get()) g->AdvanceFade();
    }
    passing_ = false;
    std::erase_if(fades_, [](const Ref<Graphic>& g) { return !g || !g->isFading(); });
    if (pruneAfterPass_) {
        pruneAfterPass_ = false;
        std::erase_if(scalers_, [](const Ref<CanvasScaler>& r) { return !r; });
        std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
        std::erase_if(layouts_, [](const Ref<Behaviour>& r) { return !r; });
    }
}

void UISystem::EndOfFrame() {
    std::vector<Behaviour*> controllers;
    for (const Ref<Behaviour>& r : layouts_) {
        Behaviour* b = r.get();
        if (b && b->isActiveAndEnabled()) controllers.push_back(b);
    }
    if (!controllers.empty()) LayoutRebuilder::RebuildChanged(controllers);
}

}  // namespace engine
