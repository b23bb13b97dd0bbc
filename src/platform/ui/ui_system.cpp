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

template <class T>
void RemoveAndPrune(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r == item; });
}

// The live entries, taken before the work so that the work may register or drop entries.
template <class T>
std::vector<Ref<T>> Snapshot(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    return list;
}

}  // namespace

void UISystem::AddCanvas(Canvas* c) {
    AddOnce(canvases_, c);
}
void UISystem::RemoveCanvas(Canvas* c) {
    RemoveAndPrune(canvases_, c);
}
void UISystem::AddScaler(CanvasScaler* s) {
    AddOnce(scalers_, s);
}
void UISystem::RemoveScaler(CanvasScaler* s) {
    RemoveAndPrune(scalers_, s);
}
void UISystem::AddLayoutController(Behaviour* b) {
    AddOnce(layouts_, b);
}
void UISystem::RemoveLayoutController(Behaviour* b) {
    RemoveAndPrune(layouts_, b);
}
void UISystem::AddFade(Graphic* g) {
    AddOnce(fades_, g);
}
void UISystem::RemoveFade(Graphic* g) {
    RemoveAndPrune(fades_, g);
}

void UISystem::BeforeUpdate() {
    for (auto& s : Snapshot(scalers_)) {
        if (s && s->isActiveAndEnabled()) s->Handle();
    }
    for (auto& c : Snapshot(canvases_)) {
        if (c && c->isActiveAndEnabled()) c->UpdateScreenRect();
    }
    for (auto& g : Snapshot(fades_)) {
        if (g) g->AdvanceFade();
    }
    std::erase_if(fades_, [](const Ref<Graphic>& g) { return !g || !g->isFading(); });
}

void UISystem::EndOfFrame() {
    std::vector<Behaviour*> controllers;
    for (auto& b : Snapshot(layouts_)) {
        if (b && b->isActiveAndEnabled()) controllers.push_back(b.get());
    }
    if (!controllers.empty()) LayoutRebuilder::RebuildChanged(controllers);
}

}  // namespace engine
