#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

// A choice among options. The caption shows the chosen option; clicking opens the list (a flag
// here: the list itself is the screen's business) and Select picks from it.
class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    struct OptionData {
        OptionData() = default;
        explicit OptionData(std::string text_, std::shared_ptr<Sprite> image_ = nullptr)
            : text(std::move(text_)), image(std::move(image_)) {}
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    UIEvent<int> onValueChanged;
    Ref<Text> captionText;
    Ref<Image> captionImage;

    int value() const { return value_; }
    // Clamped to the options (0 with none); raises onValueChanged when it changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);

    void AddOptions(const std::vector<std::string>& texts);
    void AddOptionData(const std::vector<OptionData>& more);
    void ClearOptions();
    // Shows the chosen option in the caption (after the options changed).
    void RefreshShownValue();

    bool isExpanded() const { return expanded_; }
    void Show();
    void Hide();
    // Picks an option from the open list and closes it.
    void Select(int index);
    using Selectable::Select;

    void OnPointerClick(PointerEventData& data) override;

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    void Set(int v, bool notify);

    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace engine
