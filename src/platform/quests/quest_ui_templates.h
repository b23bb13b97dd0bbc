#pragma once

#include <memory>
#include <string>

#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {

class Image;
class Sprite;
class Text;

// The quest package's window templates: a row of one text (headings and body texts of a quest's
// offer), a container of icon rows, and the icon row itself (image, count and caption).

class TextTemplate : public Script {
  public:
    TextTemplate() = default;
    TextTemplate(const TextTemplate& other) : Script(other), text(other.text) {}

    Ref<Text> text;

    void Assign(const std::string& value);
};

class IconListTemplate : public Script {
  public:
    IconListTemplate() = default;
    IconListTemplate(const IconListTemplate& other) : Script(other) {}
};

class IconTemplate : public Script {
  public:
    IconTemplate() = default;
    IconTemplate(const IconTemplate& other)
        : Script(other),
          m_image(other.m_image),
          m_countText(other.m_countText),
          m_captionText(other.m_captionText) {}

    Ref<Image> m_image;
    Ref<Text> m_countText;
    Ref<Text> m_captionText;

    Image* image() const { return m_image.get(); }
    Text* countText() const { return m_countText.get(); }
    Text* captionText() const { return m_captionText.get(); }

    // Image (when set) = sprite; the count shows only above 1; the caption is the part of the
    // text before its first "|".
    virtual void Assign(const std::shared_ptr<Sprite>& sprite, int count,
                        const std::string& caption);

  protected:
    void AssignImageAndCount(const std::shared_ptr<Sprite>& sprite, int count);
};

}  // namespace engine
