#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/item_screen_helpers.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class Button;
class Image;
class InputField;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class FamilyMemberItemUI;
class PackMember;

// The HUD's family screen "FamilyPanel": a status line with the member count and the family
// factors, one row per living member, and the buttons to breed, play, feed (coins or an ad),
// switch protection, take a photo and grow a cub for an ad.
class FamilyPanelUI : public engine::Script {
  public:
    // Each photo asked for, by file name (inside the data folder).
    static inline engine::StaticEvent<const std::string&> OnPhotoTaken;

    FamilyPanelUI() = default;
    FamilyPanelUI(const FamilyPanelUI&) = default;

    engine::Ref<engine::Transform> memberListContent;
    engine::Ref<FamilyMemberItemUI> memberItemPrefab;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Button> breedButton;
    engine::Ref<engine::Button> playButton;
    engine::Ref<engine::Button> feedButton;
    engine::Ref<engine::Button> adFeedButton;
    engine::Ref<engine::Button> protectionButton;
    engine::Ref<engine::Button> photoButton;
    engine::Ref<engine::Button> adGrowthButton;
    bool debugMode = true;

    static constexpr float kBreedRefreshDelay = 8.5f;
    static constexpr float kAdFeedRefreshDelay = 0.5f;

    void OnEnable() override;

    void Refresh();
    void BindButtons();
    void Bind(engine::Button* button, std::function<void()> action);
    void RebuildMemberList();
    void UpdateStatus();
    void UpdateAdButtons();
    void OnClickBreed();
    void OnClickPlay();
    void OnClickFeed();
    void OnClickAdFeed();
    void OnClickProtection();
    void UpdateProtectionButtonLabel();
    void OnClickPhoto();
    void OnClickAdGrowth();
    void AccelerateGrowth();

    // "FamilyPhoto_" + the local date and time "yyyyMMdd_HHmmss" + ".png".
    static std::string PhotoName();

  private:
    void Log(const std::string& text) const;
    item_screens::ButtonBindings bindings_;
};

// One row of the family panel: name, role and stage, hunger, and the buttons to rename, train
// and heal its member.
class FamilyMemberItemUI : public engine::Script {
  public:
    FamilyMemberItemUI() = default;
    FamilyMemberItemUI(const FamilyMemberItemUI&) = default;

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Image> avatar;
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<engine::Button> renameButton;
    engine::Ref<engine::Button> trainButton;
    engine::Ref<engine::Button> healCoinButton;
    engine::Ref<engine::Button> healAdButton;
    engine::Ref<engine::Slider> hungerSlider;
    engine::Ref<engine::GameObject> hungerWarningIcon;
    std::shared_ptr<PackMember> member;
    engine::Ref<FamilyPanelUI> panel;

    void Setup(std::shared_ptr<PackMember> m, FamilyPanelUI* owner);
    void RefreshTexts();
    void OnClickRename();
    void OnClickTrain();
    void OnClickHealCoin();
    void OnClickHealAd();

  private:
    bool IsPlayer() const;
    item_screens::ButtonBindings bindings_;
};

}  // namespace game
