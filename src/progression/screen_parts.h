#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// Small steps the progression screens share: each skips a reference that is not set.
namespace game::screen_parts {

inline void SetText(const engine::Ref<engine::Text>& t, const std::string& value) {
    if (engine::Text* text = t.get()) text->text = value;
}
inline void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.get()) o->SetActive(on);
}
template <class C>
void SetObjectActive(const engine::Ref<C>& c, bool on) {
    if (C* comp = c.get()) comp->gameObject()->SetActive(on);
}
inline void SetColor(const engine::Ref<engine::Image>& i, const engine::Color& c) {
    if (engine::Image* image = i.get()) image->color = c;
}
// Takes a generated row off its parent at once and destroys it at the frame's end, so a rebuild
// in the same frame lays out and counts the new rows only.
inline void Discard(engine::GameObject* row) {
    if (!row) return;
    row->SetActive(false);
    row->transform()->SetParent(nullptr, false);
    engine::Destroy(row);
}
// Every child of the container, last to first.
inline void DiscardChildren(engine::Transform* container) {
    if (!container) return;
    for (int i = container->childCount(); i-- > 0;)
        Discard(container->GetChild(i)->gameObject());
}

}  // namespace game::screen_parts
