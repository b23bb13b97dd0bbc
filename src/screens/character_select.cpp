/*
 * Runs the character selection screen: it builds one preview per template, shows one at a time,
 * sells locked characters for coins and dresses the previews in their skins. The character on show
 * (m_SelectedTransform and m_SelectedIndex) is separate from the one stored under "CurrentPlayer";
 * browsing changes the first, while the select button and the skin panel write the second and
 * raise OnPlayerChanged. Selecting a character fills the texts, then refreshes skin icon, buttons
 * and model, which read the selection and so need it set beforehand. Two helpers stand beside
 * this: one turns an object by dragging, the other moves the camera and the background between two
 * states.
 */
#include "screens/character_select.h"

#include <algorithm>

#include "ads/mobile_ads_manager.h"
#include "core/load_player.h"
#include "core/player.h"
#include "core/save_store.h"
#include "core/ui/background_scale.h"
#include "items/shop_ui.h"
#include "platform/animator.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "progression/save_quest.h"
#include "screens/screen_calls.h"
#include "screens/skin_select_ui.h"
#include "screens/start_scene_ui.h"

namespace game {

using screens::Design;
using screens::Show;

namespace {

int CurrentPlayer() {
    return engine::Prefs::GetInt("CurrentPlayer", 0);
}

// Adds one to "UnlockCharacter" (default 1), saturating at the int range.
void CountUnlockedCharacter() {
    const int n = engine::Prefs::GetInt("UnlockCharacter", 1);
    engine::Prefs::SetInt("UnlockCharacter", n == std::numeric_limits<int>::max() ? n : n + 1);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

}  // namespace

// ---------------------------------------------------------------- records

std::shared_ptr<engine::Sprite> CharacterInfo::GetCurrentSkinIcon(int) const {
    // A current skin without an icon falls through to the character's own icon.
    if (hasSkinSystem && skinData) {
        if (const SkinInfo* s = skinData->GetCurrentSkin(); s && s->icon) return s->icon;
    }
    return icon;
}

engine::GameObject* CharacterInfo::GetCurrentSkinPrefab(int) const {
    if (hasSkinSystem && skinData) {
        if (const SkinInfo* s = skinData->GetCurrentSkin()) return s->skinPrefab.get();
    }
    return nullptr;
}

void ApplySkinMaterials(engine::Renderer& renderer, const SkinInfo& skin) {
    const std::string& name = renderer.gameObject()->name();
    // Matching overrides apply in list order, so a later match replaces an earlier one. The list
    // for all renderers comes last and, when it is not empty, replaces whatever the overrides set.
    // Each list is adapted to the number of slots the renderer has at that moment.
    for (const RendererMaterialOverride& o : skin.materialOverrides) {
        if (o.materials.empty() || !o.Matches(name)) continue;
        renderer.materials = CharacterSelectMgr::AdaptMaterials(
            o.materials, static_cast<int>(renderer.materials.size()));
    }
    if (!skin.overrideMaterialsForAll.empty()) {
        renderer.materials = CharacterSelectMgr::AdaptMaterials(
            skin.overrideMaterialsForAll, static_cast<int>(renderer.materials.size()));
    }
}

// ---------------------------------------------------------------- start-up

void CharacterSelectMgr::Awake() {
    m_Mgr = this;
    Show(m_InfoContainer, false);
    for (engine::GameObject* t : engine::Resources::LoadAllTemplates("Character Select")) {
        engine::GameObject* preview = engine::Instantiate(t, m_CharactorParent.get());
        // Previews start hidden because selecting hides just the previously selected one; another
        // left active would stay on screen beside it.
        preview->SetActive(false);
        m_Charactors.emplace_back(preview->transform());
    }
    const int cur = CurrentPlayer();
    auto hasInfo = [this](int position) {
        engine::Transform* t = GetCharacterAtIndex(position);
        auto* c = t ? t->GetComponent<CharacterSelectChar>() : nullptr;
        return c && c->m_Info.has_value();
    };
    // Prefers the stored character. If its index is out of range or its preview has no info, the
    // first preview with info is taken; if there is none, nothing is selected.
    if (hasInfo(cur)) {
        SelectCharacter(cur);
    } else {
        for (int i = 0; i < CharacterCount(); ++i) {
            if (hasInfo(i)) {
                SelectCharacter(i);
                break;
            }
        }
    }
    if (CharacterCount() <= 1) {
        Show(leftArrow, false);
        Show(rightArrow, false);
    }
    if (engine::Button* b = m_SkinButton.get()) {
        // The button and the skin event keep a checked reference, so a call that arrives after
        // this screen is destroyed is ignored.
        engine::Ref<CharacterSelectMgr> self(this);
        b->onClick.AddListener([self] {
            if (CharacterSelectMgr* m = self.get()) m->OnSkinButtonClick();
        });
    }
    if (SkinManager* skins = SkinManager::Instance.get()) {
        engine::Ref<CharacterSelectMgr> self(this);
        skinSelected_ = skins->OnSkinSelected.Subscribe([self](int i, const SkinInfo& s) {
            if (CharacterSelectMgr* m = self.get()) m->OnSkinSelected(i, s);
        });
    }
}

void CharacterSelectMgr::OnDestroy() {
    skinSelected_.Reset();
}

// ---------------------------------------------------------------- showing a character

engine::Transform* CharacterSelectMgr::GetCharacterAtIndex(int position) const {
    if (position < 0 || position >= CharacterCount()) return nullptr;
    return m_Charactors[static_cast<std::size_t>(position)].get();
}

CharacterSelectChar* CharacterSelectMgr::SelectedCharacter() const {
    engine::Transform* t = m_SelectedTransform.get();
    return t ? t->GetComponent<CharacterSelectChar>() : nullptr;
}

// Answers for skins: true when the selected character has info, its skin flag is set and skin data
// is attached. UpdateSkinDisplay and UpdateCharacterModel rely on all three when they follow
// skinData without further checks.
bool CharacterSelectMgr::HasSkillSystem() const {
    CharacterSelectChar* c = SelectedCharacter();
    return c && c->m_Info && c->m_Info->hasSkinSystem && c->m_Info->skinData;
}

// Reads a negative price as 0, which IsUnlocked in turn takes as free, so a price of -5 makes a
// character available without buying.
int CharacterSelectMgr::PriceOf(const CharacterInfo& info) {
    if (info.price >= 0) return info.price;
    engine::Debug::LogWarning("[CharacterSelectMgr] price " + std::to_string(info.price) +
                              " is below 0 and reads as 0");
    return 0;
}

// A character is open once its purchase flag is stored or when its price is 0. Without info there
// is no price to read, so the flag alone decides.
bool CharacterSelectMgr::IsUnlocked(const CharacterSelectChar& c) {
    if (engine::Prefs::GetInt("PlayerState" + std::to_string(c.m_Index), 0) > 0) return true;
    return c.m_Info && PriceOf(*c.m_Info) == 0;
}

void CharacterSelectMgr::SelectCharacter(int position) {
    engine::Transform* t = GetCharacterAtIndex(position);
    // A position outside the list changes nothing; the present selection stays.
    if (!t) return;
    if (auto* c = t->GetComponent<CharacterSelectChar>()) {
        SelectCharacter(c);
        return;
    }
    // A preview without its component: shown, with no texts.
    if (engine::Transform* old = m_SelectedTransform.get()) old->gameObject()->SetActive(false);
    m_SelectedIndex = position;
    m_SelectedTransform = t;
    t->gameObject()->SetActive(true);
    Show(m_InfoContainer, false);
    SetText(m_NameText, "");
    SetText(m_DescriptionText, "");
    if (engine::Image* icon = m_Icon.get()) icon->sprite = nullptr;
}

void CharacterSelectMgr::SelectCharacter(CharacterSelectChar* c) {
    if (!c) return;
    // Hiding comes before showing because both can be the same preview. In the reverse order,
    // selecting the shown character again would leave it hidden.
    if (engine::Transform* old = m_SelectedTransform.get()) old->gameObject()->SetActive(false);
    // The selection takes the character's own number, while stepping and "CurrentPlayer" treat it
    // as a position in m_Charactors. The two numberings must therefore agree: the preview at
    // position 2 needs m_Index 2.
    m_SelectedIndex = c->m_Index;
    m_SelectedTransform = c->transform();
    c->gameObject()->SetActive(true);
    if (!c->m_Info) {
        Show(m_InfoContainer, false);
        SetText(m_NameText, "");
        SetText(m_DescriptionText, "");
        if (engine::Image* icon = m_Icon.get()) icon->sprite = nullptr;
        return;
    }
    const CharacterInfo& info = *c->m_Info;
    Show(m_InfoContainer, true);
    // The translation keys are the product name followed by the index, with "_Des" added for the
    // description; index 3 gives keys ending in "3" and "3_Des". Changing the product name
    // therefore changes the keys that are looked up.
    const std::string term = engine::Application::productName() + std::to_string(c->m_Index);
    SetText(m_NameText, engine::LocalizationManager::GetTranslation(term, info.name));
    SetText(m_DescriptionText,
            engine::LocalizationManager::GetTranslation(term + "_Des", info.descriptionString));
    if (engine::Image* icon = m_Icon.get()) icon->sprite = info.icon;
    UpdateSkinDisplay();
    ApplyButtonRule();
    UpdateCharacterModel();
}

// Leaves one of the four buttons on. A locked character gets the unlock button with its price, an
// open one with skins gets the skin button, and an open one without skins gets "next" if it is the
// current player or "select" if not.
void CharacterSelectMgr::ApplyButtonRule() {
    CharacterSelectChar* c = SelectedCharacter();
    if (!c || !c->m_Info) return;
    const bool unlocked = IsUnlocked(*c);
    const bool h = HasSkillSystem();
    const bool cur = c->m_Index == CurrentPlayer();
    Show(m_UnlockButton, !unlocked);
    if (engine::Button* b = m_SkinButton.get()) b->gameObject()->SetActive(unlocked && h);
    Show(m_NextButton, unlocked && !h && cur);
    Show(m_SelectButton, unlocked && !h && !cur);
    if (!unlocked) SetText(m_PriceText, std::to_string(PriceOf(*c->m_Info)));
}

// Redoes the buttons without selecting again, so the texts, the skin and the visible preview stay
// as they are.
void CharacterSelectMgr::RefreshCharacterUnlockState() {
    CharacterSelectChar* c = SelectedCharacter();
    if (!c || !c->m_Info) return;
    ApplyButtonRule();
    engine::Debug::Log("[CharacterSelectMgr] character " + std::to_string(c->m_Index) +
                       " unlocked " + std::to_string(IsUnlocked(*c)) + " skins " +
                       std::to_string(HasSkillSystem()) + " current " +
                       std::to_string(c->m_Index == CurrentPlayer()));
}

// Steps through the list and wraps at both ends: with four characters, 1 from position 3 gives 0
// and -1 from position 0 gives 3. It already moves m_SelectedIndex but leaves m_SelectedTransform
// on the old preview, which lets the following SelectCharacter hide that one. With nothing
// selected it returns the first preview and leaves the index alone.
engine::Transform* CharacterSelectMgr::GetCharacterInDirection(int direction) {
    if (m_Charactors.empty()) return nullptr;
    if (!m_SelectedTransform) return m_Charactors.front().get();
    int position = m_SelectedIndex + direction;
    if (position >= CharacterCount()) position = 0;
    if (position < 0) position = CharacterCount() - 1;
    m_SelectedIndex = position;
    return GetCharacterAtIndex(position);
}

void CharacterSelectMgr::SelectNext() {
    screens::ButtonSound();
    if (GetCharacterInDirection(1)) SelectCharacter(m_SelectedIndex);
}

void CharacterSelectMgr::SelectPrevious() {
    screens::ButtonSound();
    if (GetCharacterInDirection(-1)) SelectCharacter(m_SelectedIndex);
}

// ---------------------------------------------------------------- buttons

void CharacterSelectMgr::SelectButtonClick() {
    screens::ButtonSound();
    if (HasSkillSystem()) {
        if (engine::Button* b = m_SkinButton.get()) b->gameObject()->SetActive(true);
        Show(m_NextButton, false);
        Show(m_SelectButton, false);
        Show(m_UnlockButton, false);
    } else {
        Show(m_NextButton, true);
        Show(m_SelectButton, false);
    }
    // Stored before the event is raised, so listeners that read "CurrentPlayer" find the new
    // character.
    engine::Prefs::SetInt("CurrentPlayer", m_SelectedIndex);
    Design("character:selectCharacter:" + std::to_string(m_SelectedIndex));
    OnPlayerChanged.Raise();
}

void CharacterSelectMgr::UnlockButtonClick() {
    CharacterSelectChar* c = SelectedCharacter();
    if (!c || !c->m_Info) return;
    // The price is the character's own, not the label's text.
    const int price = PriceOf(*c->m_Info);
    // A balance equal to the price is enough. With too few coins nothing is spent: the shop opens
    // at its coin section, or, when there is no shop panel and a reward video is ready, the video
    // panel does.
    if (SaveStore::GetGameCoins() < price) {
        StartSceneUI* menu = StartSceneUI::main.get();
        if (ShopUI* store = menu ? menu->m_StorePanel.get() : nullptr) {
            store->ShowStorePanel("Coin_1");
            Show(menu->m_characterParent, false);
        } else if (menu && screens::RewardAdReady()) {
            menu->ShowVideoPanel();
        }
        return;
    }
    screens::ButtonSound();
    SaveStore::AddGameCoins(-price);
    screens::Resource(engine::FlowType::Sink, "Gold", price, "Player", "UnlockPlayer");
    // The flag has to be stored before ApplyButtonRule runs, because IsUnlocked reads it there to
    // replace the unlock button.
    engine::Prefs::SetInt("PlayerState" + std::to_string(c->m_Index), 1);
    CountUnlockedCharacter();
    Design("character:unlockCharacter:" + std::to_string(c->m_Index));
    ApplyButtonRule();
    // The second argument has the quest progress saved after the messages, even if this object has
    // none to send.
    SendQuestMessages(message.get(), true);
}

void CharacterSelectMgr::OnSkinButtonClick() {
    screens::ButtonSound();
    StartRoutine(SkinButtonRoutine());
}

engine::Routine CharacterSelectMgr::SkinButtonRoutine() {
    engine::GameObject* panel = nullptr;
    if (StartSceneUI* menu = StartSceneUI::main.get()) panel = menu->m_AnimalInfoPanel.get();
    if (panel) {
        if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger("Hide");
    }
    // Gives the panel's "Hide" animation half a second before the panel is switched off. The menu
    // is looked up again afterwards because it may have gone during the wait.
    co_await engine::WaitForSeconds{0.5f};
    if (StartSceneUI* menu = StartSceneUI::main.get()) Show(menu->m_AnimalInfoPanel, false);
    co_await engine::WaitForSeconds{0.1f};
    // Both branches end in OpenSkinSelectUI: at once without an ad, or through OnAdsClosed when
    // the ad reports that it was closed.
    if (screens::InterstitialReady()) {
        MobileAdsManager::Instance->ShowInterstitial(AdCallback::Bind(
            this, &CharacterSelectMgr::OnAdsClosed, "CharacterSelectMgr.OnAdsClosed"));
        Design("ShowAds:Interstitial:StartScene SelectSkinBtn");
    } else {
        OpenSkinSelectUI();
    }
}

void CharacterSelectMgr::OnAdsClosed() {
    OpenSkinSelectUI();
}

void CharacterSelectMgr::OpenSkinSelectUI() {
    // ApplyButtonRule hides the select button for characters with skins, so opening their skin
    // panel is what makes them the current player. The comparison keeps OnPlayerChanged from being
    // raised when nothing changes.
    if (m_SelectedIndex != CurrentPlayer()) {
        engine::Prefs::SetInt("CurrentPlayer", m_SelectedIndex);
        OnPlayerChanged.Raise();
        ApplyButtonRule();
    }
    if (SkinSelectUI* panel = m_SkinSelectUI.get()) panel->ShowCharacterSkins(m_SelectedIndex);
    if (StartSceneUI* menu = StartSceneUI::main.get()) {
        if (CameraBgStateTween* cam = menu->CameraControl.get()) cam->GoToB();
    }
}

void CharacterSelectMgr::SetCharacterJump() {
    engine::Transform* t = m_SelectedTransform.get();
    if (!t) return;
    if (auto* animator = t->GetComponentInChildren<engine::Animator>())
        animator->SetTrigger("Jump");
}

// ---------------------------------------------------------------- skins on the previews

void CharacterSelectMgr::OnSkinSelected(int characterIndex, const SkinInfo&) {
    // The skin passed with the event is not used; the refresh reads the current skin from the
    // character's skin data. For another character SelectCharacter does the same refresh as part
    // of showing it.
    if (characterIndex == m_SelectedIndex) {
        UpdateSkinDisplay();
        UpdateCharacterModel();
    } else {
        SelectCharacter(characterIndex);
    }
    ApplyButtonRule();
}

void CharacterSelectMgr::UpdateSkinDisplay() {
    engine::Image* icon = m_CurrentSkinIcon.get();
    if (!icon) return;
    CharacterSelectChar* c = SelectedCharacter();
    if (!HasSkillSystem()) {
        icon->gameObject()->SetActive(false);
        return;
    }
    // Without a current skin the icon keeps its last picture and visibility.
    if (const SkinInfo* skin = c->m_Info->skinData->GetCurrentSkin()) {
        icon->sprite = skin->icon;
        icon->gameObject()->SetActive(true);
    }
}

void CharacterSelectMgr::UpdateCharacterModel() {
    if (!HasSkillSystem()) return;
    CharacterSelectChar* c = SelectedCharacter();
    if (const SkinInfo* skin = c->m_Info->skinData->GetCurrentSkin())
        ApplySkinToCharacter(c->transform(), *skin);
}

void CharacterSelectMgr::RestoreCurrentSkin() {
    UpdateCharacterModel();
}

// Dresses the visible model without storing a choice. RestoreCurrentSkin puts the character's
// current skin back on afterwards.
void CharacterSelectMgr::PreviewSkinForCurrentCharacter(const SkinInfo& skin) {
    if (engine::Transform* t = m_SelectedTransform.get()) ApplySkinToCharacter(t, skin);
}

// Returns from browsing to the stored character; a stored index outside the list becomes 0.
// Selecting again is needed when another character is on show or when the right one is hidden.
void CharacterSelectMgr::ClosePreviewAndShowSelected() {
    int cur = CurrentPlayer();
    if (cur < 0 || cur >= CharacterCount()) cur = 0;
    engine::Transform* shown = m_SelectedTransform.get();
    if (cur != m_SelectedIndex || !shown || !shown->gameObject()->activeSelf()) {
        SelectCharacter(cur);
    }
    // Needed when the selection did not change: the model may still wear a skin that was merely
    // being previewed.
    RestoreCurrentSkin();
}

void CharacterSelectMgr::ApplySkinToCharacter(engine::Transform* character, const SkinInfo& skin) {
    if (!character) return;
    // The argument true includes inactive children, so parts that are switched off at the moment
    // are dressed too.
    for (engine::Renderer* r : character->GetComponentsInChildren<engine::Renderer>(true))
        ApplySkinMaterials(*r, skin);
    auto* c = character->GetComponent<CharacterSelectChar>();
    // The previous effect goes first, even if the new skin has none; otherwise effects would pile
    // up on the model with each change of skin.
    if (c && c->currentSkinEffect) {
        engine::DestroyImmediate(c->currentSkinEffect.get());
        c->currentSkinEffect = nullptr;
    }
    engine::GameObject* effectTemplate = skin.specialEffect.get();
    if (!skin.hasSpecialEffect || !effectTemplate) return;
    // The effect hangs on the character's anchor when one is set, otherwise on the character's
    // root.
    engine::Transform* parent = c && c->skinEffectAnchor ? c->skinEffectAnchor.get() : character;
    engine::GameObject* effect = engine::Instantiate(effectTemplate, parent);
    if (c) c->currentSkinEffect = effect;
    ConfigureEffectShape(effect, character);
}

MaterialList CharacterSelectMgr::AdaptMaterials(const MaterialList& materials, int slotCount) {
    return LoadPlayer::AdaptMaterials(materials, slotCount);
}

// Fits the effect to the character's body mesh. The skin renderer named by a Player component
// comes first, then a skinned renderer found among the children, inactive ones included. Without a
// mesh it logs a warning and leaves the effect as its template made it.
void CharacterSelectMgr::ConfigureEffectShape(engine::GameObject* effect,
                                              engine::Transform* character) {
    if (!effect || !character) return;
    engine::SkinnedMeshRenderer* renderer = nullptr;
    if (auto* p = character->GetComponent<Player>()) renderer = p->playerSkin.get();
    if (!renderer) renderer = character->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (!renderer || !renderer->sharedMesh) {
        engine::Debug::LogWarning("[CharacterSelectMgr] " + character->gameObject()->name() +
                                  " has no skinned mesh for the skin effect");
        return;
    }
    LoadPlayer::ConfigureEffectShape(effect, renderer);
}

std::string CharacterSelectMgr::GetLocalizedFromSkinSource(const std::string& term) {
    StartSceneUI* menu = StartSceneUI::main.get();
    if (!menu || !menu->skinLanguageSource || term.empty()) return {};
    // The result of the lookup is not checked: the caller gets what was written here, or empty
    // text if nothing was.
    std::string out;
    menu->skinLanguageSource->TryGetTranslation(
        term, engine::LocalizationManager::CurrentLanguage(), out);
    return out;
}

// ---------------------------------------------------------------- drag rotation

bool DragRotate::HitsThis(const engine::Vector2& screenPoint) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(screenPoint.x, screenPoint.y, 0));
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit)) return false;
    // The collider that is hit must sit on this very object; one on a child, or on something in
    // front, does not start a drag.
    return hit.collider && hit.collider->gameObject() == gameObject();
}

void DragRotate::Begin(const engine::Vector2& at) {
    // The hit test applies to the start of a drag alone. Once it has begun, Move follows the
    // pointer even when it leaves the object.
    if (!HitsThis(at)) return;
    isDragging = true;
    previousTouchPosition = at;
}

void DragRotate::Move(const engine::Vector2& at) {
    if (!isDragging) return;
    // Turns against the horizontal movement, scaled by speed and frame time: 20 pixels to the
    // right at a speed of 10 and a frame of 0.02 s give -4 degrees. Vertical movement has no
    // effect.
    const float degrees =
        -(at.x - previousTouchPosition.x) * rotationSpeed * engine::Time::deltaTime();
    transform()->Rotate(engine::Vector3(0, degrees, 0), true);
    previousTouchPosition = at;
}

void DragRotate::Update() {
    if (engine::Input::touchCount() == 1) {
        const engine::Touch t = engine::Input::GetTouch(0);
        switch (t.phase) {
            case engine::TouchPhase::Began:
                Begin(t.position);
                break;
            case engine::TouchPhase::Moved:
                Move(t.position);
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                isDragging = false;
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
        // With exactly one finger down the mouse code below is skipped, so the same gesture is not
        // handled twice in a frame.
        return;
    }
    const engine::Vector3 m = engine::Input::mousePosition();
    const engine::Vector2 at(m.x, m.y);
    // The press is tested before the held state, since both hold in the frame of the press. Begin
    // then records the starting point before Move first measures from it.
    if (engine::Input::GetMouseButtonDown(0)) {
        Begin(at);
    } else if (engine::Input::GetMouseButton(0)) {
        Move(at);
    } else if (engine::Input::GetMouseButtonUp(0)) {
        isDragging = false;
    }
}

// ---------------------------------------------------------------- camera tween

void CameraBgStateTween::Awake() {
    if (!cameraTarget) {
        if (engine::Camera* cam = engine::Camera::main()) cameraTarget = cam->transform();
    }
}

// Puts camera and background fully into one state without a transition. Each is skipped on its own
// if its reference is missing, so a missing anchor still lets the background change.
void CameraBgStateTween::Apply(CurrentState state) {
    engine::Transform* anchor = (state == CurrentState::A ? stateA_Anchor : stateB_Anchor).get();
    if (engine::Transform* cam = cameraTarget.get(); cam && anchor)
        cam->SetPositionAndRotation(anchor->position(), anchor->rotation());
    if (BackgroundScale* bg = backgroundTarget.get()) {
        bg->BgScale = state == CurrentState::A ? stateA_BgScale : stateB_BgScale;
        bg->UpdateBgScale();
    }
}

void CameraBgStateTween::SnapTo(CurrentState state) {
    // A running tween must stop first, or its next frame would move the camera away from the pose
    // set here.
    StopTween(StopMode::HoldCurrent);
    Apply(state);
    _currentState = state;
}

// Ends a running tween. HoldCurrent leaves the camera where it is and _currentState at the last
// state reached; the other two modes jump to the named state and record it.
void CameraBgStateTween::StopTween(StopMode mode) {
    if (tweening_) StopRoutine(_tween);
    tweening_ = false;
    if (mode == StopMode::SnapToA) {
        Apply(CurrentState::A);
        _currentState = CurrentState::A;
    } else if (mode == StopMode::SnapToB) {
        Apply(CurrentState::B);
        _currentState = CurrentState::B;
    }
}

void CameraBgStateTween::StartTween(CurrentState target) {
    engine::Transform* cam = cameraTarget.get();
    if (!cam) {
        engine::Debug::LogError("[CameraBgStateTween] cameraTarget is null.");
        return;
    }
    engine::Transform* anchor = (target == CurrentState::A ? stateA_Anchor : stateB_Anchor).get();
    if (!stateA_Anchor || !stateB_Anchor) {
        engine::Debug::LogError("[CameraBgStateTween] stateA_Anchor/stateB_Anchor is null.");
        return;
    }
    // Starts from the camera's present pose instead of the opposite anchor, so a reversal halfway
    // continues from where the camera is, without a jump.
    fromPos_ = cam->position();
    fromRot_ = cam->rotation();
    toPos_ = anchor->position();
    toRot_ = anchor->rotation();
    BackgroundScale* bg = backgroundTarget.get();
    fromScale_ = bg ? bg->BgScale : engine::Vector3::one;
    toScale_ = target == CurrentState::A ? stateA_BgScale : stateB_BgScale;
    _towardsB = target == CurrentState::B;
    // The old tween stops only after the checks above have passed, so a request that fails on a
    // missing reference leaves it running.
    StopTween(StopMode::HoldCurrent);
    // Set before the routine starts because Tween clears the flag when it finishes; set
    // afterwards, it could mark a finished tween as running.
    tweening_ = true;
    _tween = StartRoutine(Tween(target));
}

engine::Routine CameraBgStateTween::Tween(CurrentState target) {
    // The lower limit keeps the division below from dividing by zero when the duration is 0.
    const float d = std::max(duration, 0.0001f);
    float elapsed = 0;
    while (elapsed < d) {
        elapsed += useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        // The clamp holds the time share in 0..1, while the curve's result is left free: 0.25 s of
        // a 0.5 s tween passes 0.5 to the curve. A curve that goes beyond 1 overshoots the target,
        // which the unclamped rotation calls and the plain position formula carry through.
        const float u = ease.Evaluate(std::clamp(elapsed / d, 0.0f, 1.0f));
        if (engine::Transform* cam = cameraTarget.get()) {
            cam->SetPosition(fromPos_ + (toPos_ - fromPos_) * u);
            cam->SetRotation(slerpRotation
                                 ? engine::Quaternion::SlerpUnclamped(fromRot_, toRot_, u)
                                 : engine::Quaternion::LerpUnclamped(fromRot_, toRot_, u));
        }
        if (BackgroundScale* bg = backgroundTarget.get()) {
            bg->BgScale = fromScale_ + (toScale_ - fromScale_) * u;
            bg->UpdateBgScale();
        }
        co_await engine::NextFrame{};
    }
    tweening_ = false;
    // Lands exactly on the target even if the curve does not end at 1. The anchor is read again
    // here, so one that moved during the tween ends in its new place.
    Apply(target);
    _currentState = target;
}

}  // namespace game
