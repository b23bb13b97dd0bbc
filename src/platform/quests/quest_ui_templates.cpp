/*
 * Fills the text and icon rows of quest windows, skipping any widget whose reference is unset.
 */
#include "platform/quests/quest_ui_templates.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {

void TextTemplate::Assign(const std::string& value) {
    if (Text* t = text.get()) t->text = value;
}

void IconTemplate::AssignImageAndCount(const std::shared_ptr<Sprite>& sprite, int count) {
    if (Image* i = m_image.get()) i->sprite = sprite;
    if (Text* c = m_countText.get()) {
        c->text = std::to_string(count);
        // The number is written even when hidden, for counts of 1 or less.
        c->SetEnabled(count > 1);
    }
}

void IconTemplate::Assign(const std::shared_ptr<Sprite>& sprite, int count,
                          const std::string& caption) {
    AssignImageAndCount(sprite, count);
    // Without a "|", find returns npos and the whole caption stays.
    if (Text* t = m_captionText.get()) t->text = caption.substr(0, caption.find('|'));
}

}  // namespace engine
