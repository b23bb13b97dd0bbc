#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation_curve.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "screens/skin_manager.h"

namespace engine {
class QuestMessageList;
}

namespace game {

class BackgroundScale;
class SkinSelectUI;

// What a character preview tells about its character, authored on the preview template.
struct CharacterInfo {
    std::shared_ptr<engine::Sprite> icon;
    std::string name;               // fallback name
    std::string descriptionString;  // fallback description
    int price = 0;                  // coins to unlock; 0: free
    bool hasSkinSystem = false;
    std::shared_ptr<const CharacterSkinData> skinData;

    // The worn skin's icon (with the skin system, its data and an icon), else `icon`.
    std::shared_ptr<engine::Sprite> GetCurrentSkinIcon(int characterIndex) const;
    // The worn skin's preview model under the same conditions, else none.
    engine::GameObject* GetCurrentSkinPrefab(int characterIndex) const;
};

// On each character preview: its info, its index and the effect of the skin it wears.
class CharacterSelectChar : public engine::Script {
  public:
    CharacterSelectChar() = default;
    CharacterSelectChar(const CharacterSelectChar&) = default;

    std::optional<CharacterInfo> m_Info;
    int m_Index = 0;
    engine::Ref<engine::Transform> skinEffectAnchor;  // optional
    engine::Ref<engine::GameObject> currentSkinEffect;

    const std::optional<CharacterInfo>& info() const { return m_Info; }
    void SetInfo(std::optional<CharacterInfo> value) { m_Info = std::move(value); }
    int index() const { return m_Index; }
    void SetIndex(int value) { m_Index = value; }
};

// The start scene's character selection: one 3-D preview at a time with its texts and the
// buttons its state allows (unlock, select, skins, next), and skins applied to the previews.
class CharacterSelectMgr : public engine::Script {
  public:
    static inline engine::Ref<CharacterSelectMgr> m_Mgr;
    static CharacterSelectMgr* instance() { return m_Mgr.get(); }
    // Raised when "CurrentPlayer" changes through the selection or a skin purchase.
    static inline engine::StaticEvent<> OnPlayerChanged;

    CharacterSelectMgr() = default;
    CharacterSelectMgr(const CharacterSelectMgr&) = default;

    engine::Ref<engine::Transform> m_CharactorParent;
    std::vector<engine::Ref<engine::Transform>> m_Charactors;
    engine::Ref<engine::GameObject> leftArrow;
    engine::Ref<engine::GameObject> rightArrow;
    engine::Ref<engine::GameObject> m_InfoContainer;
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_NameText;
    engine::Ref<engine::Text> m_DescriptionText;
    engine::Ref<engine::Text> m_PriceText;
    engine::Ref<engine::GameObject> m_UnlockButton;
    engine::Ref<engine::GameObject> m_SelectButton;
    engine::Ref<engine::GameObject> m_NextButton;
    engine::Ref<engine::Button> m_SkinButton;
    engine::Ref<SkinSelectUI> m_SkinSelectUI;
    engine::Ref<engine::QuestMessageList> message;  // sent on an unlock
    engine::Ref<engine::Image> m_CurrentSkinIcon;
    int m_SelectedIndex = 0;
    engine::Ref<engine::Transform> m_SelectedTransform;

    void Awake() override;
    void OnDestroy() override;

    void SelectCharacter(CharacterSelectChar* character);
    void SelectCharacter(int position);
    void SelectNext();
    void SelectPrevious();
    void SelectButtonClick();
    void UnlockButtonClick();
    void OnSkinButtonClick();
    void RefreshCharacterUnlockState();
    void OpenSkinSelectUI();
    void OnAdsClosed();
    void OnSkinSelected(int characterIndex, const SkinInfo& skin);
    void UpdateSkinDisplay();
    void UpdateCharacterModel();
    void RestoreCurrentSkin();
    void PreviewSkinForCurrentCharacter(const SkinInfo& skin);
    void ClosePreviewAndShowSelected();
    void ApplySkinToCharacter(engine::Transform* character, const SkinInfo& skin);
    static MaterialList AdaptMaterials(const MaterialList& materials, int slotCount);
    static void ConfigureEffectShape(engine::GameObject* effect, engine::Transform* character);
    void SetCharacterJump();

    bool HasSkillSystem() const;
    int SelectedIndex() const { return m_SelectedIndex; }
    int CharacterCount() const { return static_cast<int>(m_Charactors.size()); }
    engine::Transform* GetCharacterAtIndex(int position) const;
    engine::Transform* GetCharacterInDirection(int direction);
    // The term's text in the current language from the start menu's skin source, or "".
    static std::string GetLocalizedFromSkinSource(const std::string& term);

    // The preview shown, with its info (none when it has no CharacterSelectChar or info).
    CharacterSelectChar* SelectedCharacter() const;
    // Unlocked: "PlayerState" + index above 0, or a price of 0.
    static bool IsUnlocked(const CharacterSelectChar& c);
    // The unlock price, 0 for a negative one (warned).
    static int PriceOf(const CharacterInfo& info);

  private:
    // The buttons by the shown character's state.
    void ApplyButtonRule();
    engine::Routine SkinButtonRoutine();
    engine::Subscription skinSelected_;
};

// Turns a preview about the world up axis while a drag that began on it moves.
class DragRotate : public engine::Script {
  public:
    DragRotate() = default;
    DragRotate(const DragRotate&) = default;

    float rotationSpeed = 5.0f;
    engine::Vector2 previousTouchPosition;
    bool isDragging = false;
    engine::RaycastHit hit;

    void Update() override;

  private:
    bool HitsThis(const engine::Vector2& screenPoint);
    void Begin(const engine::Vector2& at);
    void Move(const engine::Vector2& at);
};

// Moves the start scene's camera and background between the menu view (A) and the skin panel
// view (B).
class CameraBgStateTween : public engine::Script {
  public:
    enum class CurrentState { A = 0, B = 1 };
    enum class StopMode { HoldCurrent = 0, SnapToA = 1, SnapToB = 2 };

    CameraBgStateTween() = default;
    CameraBgStateTween(const CameraBgStateTween&) = default;

    engine::Ref<engine::Transform> cameraTarget;
    engine::Ref<BackgroundScale> backgroundTarget;  // optional
    engine::Ref<engine::Transform> stateA_Anchor;
    engine::Vector3 stateA_BgScale{1, 1, 1};
    engine::Ref<engine::Transform> stateB_Anchor;
    engine::Vector3 stateB_BgScale{1.2f, 1.2f, 1.2f};
    float duration = 0.6f;
    engine::AnimationCurve ease = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    bool slerpRotation = true;
    bool useUnscaledTime = false;

    void Awake() override;

    void GoToA() { StartTween(CurrentState::A); }
    void GoToB() { StartTween(CurrentState::B); }
    void Toggle() {
        StartTween(_currentState == CurrentState::A ? CurrentState::B : CurrentState::A);
    }
    void SnapTo(CurrentState state);
    void StopTween(StopMode mode);
    CurrentState State() const { return _currentState; }
    bool IsTweening() const { return tweening_; }

  private:
    void StartTween(CurrentState target);
    void Apply(CurrentState state);
    engine::Routine Tween(CurrentState target);

    CurrentState _currentState = CurrentState::A;
    engine::RoutineHandle _tween;
    bool tweening_ = false;
    bool _towardsB = false;
    engine::Vector3 fromPos_, toPos_, fromScale_, toScale_;
    engine::Quaternion fromRot_, toRot_;
};

// Puts the skin's materials on one renderer: matching per-renderer overrides (a later match
// wins), then the whole-body list, which wins over them.
void ApplySkinMaterials(engine::Renderer& renderer, const SkinInfo& skin);

}  // namespace game
