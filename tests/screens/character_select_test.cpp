/*
 * Drives the character selection through its public calls and reads the outcome from widgets,
 * prefs, coins and analytics. Preview templates are registered first; the manager then builds its
 * characters from them, and selecting, unlocking or refreshing changes which buttons are shown.
 * Prefs are the shared state: "CurrentPlayer" holds the chosen index and "PlayerState" plus the
 * index tells whether a character is unlocked. The later tests check how skins replace materials
 * and effects on a preview, how dragging turns it, and how the camera tween moves between two
 * anchors.
 */
#include "screens/character_select.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/save_store.h"
#include "core/ui/background_scale.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/input.h"
#include "platform/particle_system.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "screens_fixture.h"
#include "support/quest_listener.h"

using game::CharacterInfo;
using game::CharacterSelectChar;
using game::CharacterSelectMgr;
using game::SaveStore;
using game::SkinInfo;

namespace {

using Mat = std::shared_ptr<engine::Material>;

// The shader name serves as a label for telling materials apart. Two calls with the same name
// still give different materials, since lists of Mat are compared by pointer.
Mat Named(const char* shader) {
    auto m = std::make_shared<engine::Material>();
    m->shader = shader;
    return m;
}

// Fixture with one default skin and a main camera. Tests call MakeManager first, except those that
// check only the material rule or the camera tween.
class CharacterSelectTest : public testing_support::ScreensTest {
  protected:
    CharacterSelectTest() {
        skinData_ = std::make_shared<game::CharacterSkinData>();
        skinData_->defaultSkinId = "Default";
        SkinInfo plain;
        plain.skinId = "Default";
        plain.isDefault = true;
        plain.icon = std::make_shared<engine::Sprite>();
        skinData_->skins.push_back(plain);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
    }
    using GameObject = engine::GameObject;

    // Preview templates: 0 free with skins, 1 for 50 coins, 2 without info (as `count` asks).
    void RegisterPreviews(int count) {
        for (int i = 0; i < count; ++i) {
            // The template function captures this copy of the shared pointer and the index by
            // value, so it depends neither on the fixture nor on the loop variable when it runs
            // later.
            auto data = skinData_;
            engine::Resources::RegisterTemplate(
                "Character Select/Animal" + std::to_string(i), [i, data](GameObject* root) {
                    root->transform()->SetPosition(engine::Vector3(0, 0, 5));
                    root->AddComponent<engine::BoxCollider>();
                    root->AddComponent<engine::Animator>();
                    GameObject* body = GameObject::Create("Body");
                    body->transform()->SetParent(root->transform(), false);
                    auto* mesh = body->AddComponent<engine::SkinnedMeshRenderer>();
                    mesh->sharedMesh = std::make_shared<engine::Mesh>();
                    // Three materials on the body and one on the eyes: the skin test relies on
                    // these counts to see a short list stretched to the renderer's slots.
                    mesh->materials = {Named("a"), Named("b"), Named("c")};
                    GameObject* eyes = GameObject::Create("Eyes");
                    eyes->transform()->SetParent(root->transform(), false);
                    eyes->AddComponent<engine::MeshRenderer>()->materials = {Named("eye")};
                    auto* c = root->AddComponent<CharacterSelectChar>();
                    c->m_Index = i;
                    // Returns before m_Info is set, so this character has an index but no info.
                    if (i == 2) return;
                    CharacterInfo info;
                    info.name = "Animal " + std::to_string(i);
                    info.descriptionString = "About " + std::to_string(i);
                    info.price = i == 0 ? 0 : 50;
                    info.hasSkinSystem = i == 0;
                    info.skinData = data;
                    c->m_Info = info;
                });
        }
    }

    CharacterSelectMgr* MakeManager(int previews) {
        // The templates have to exist before the manager starts. The scope closes on return, when
        // the widgets are assigned, and tests read the manager right away without running a frame.
        RegisterPreviews(previews);
        engine::BuildScope scope;
        parent_ = GameObject::Create("Characters");
        mgr_ = Ui("Selection", true)->AddComponent<CharacterSelectMgr>();
        mgr_->m_CharactorParent = parent_->transform();
        mgr_->leftArrow = Ui("Left", true);
        mgr_->rightArrow = Ui("Right", true);
        mgr_->m_InfoContainer = Ui("Info", true);
        mgr_->m_NameText = UiWith<engine::Text>("Name");
        mgr_->m_DescriptionText = UiWith<engine::Text>("Description");
        mgr_->m_PriceText = UiWith<engine::Text>("Price");
        mgr_->m_Icon = UiWith<engine::Image>("Icon");
        mgr_->m_UnlockButton = Ui("Unlock", true);
        mgr_->m_SelectButton = Ui("Select", true);
        mgr_->m_NextButton = Ui("Next", true);
        mgr_->m_SkinButton = UiWith<engine::Button>("Skin");
        mgr_->m_CurrentSkinIcon = UiWith<engine::Image>("SkinIcon");
        return mgr_;
    }
    // Which of skin, next, select and unlock are shown.
    std::string Buttons() const {
        // One place per button, in a fixed order, with "-" for a hidden one. "--S-" means that
        // only the select button is shown.
        std::string s;
        s += mgr_->m_SkinButton->gameObject()->activeSelf() ? "K" : "-";
        s += mgr_->m_NextButton->activeSelf() ? "N" : "-";
        s += mgr_->m_SelectButton->activeSelf() ? "S" : "-";
        s += mgr_->m_UnlockButton->activeSelf() ? "U" : "-";
        return s;
    }
    engine::Transform* Preview(int i) const { return mgr_->GetCharacterAtIndex(i); }

    std::shared_ptr<game::CharacterSkinData> skinData_;
    GameObject* parent_ = nullptr;
    // Null until MakeManager has run; Buttons and Preview use it without a check.
    CharacterSelectMgr* mgr_ = nullptr;
};

TEST_F(CharacterSelectTest, StartUpShowsTheStoredCharacterOrTheFirstWithInfo) {
    // Three previews give the indices 0 to 2, so 7 matches none and the selection falls back to 0.
    engine::Prefs::SetInt("CurrentPlayer", 7);
    MakeManager(3);
    ASSERT_EQ(mgr_->CharacterCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Preview(i)->GetComponent<CharacterSelectChar>()->m_Index, i) << "index order";
    EXPECT_EQ(mgr_->SelectedIndex(), 0);
    EXPECT_TRUE(Preview(0)->gameObject()->activeSelf());
    EXPECT_FALSE(Preview(1)->gameObject()->activeSelf());
    EXPECT_EQ(mgr_->m_NameText->text, "Animal 0");  // no term: the fallback name
    EXPECT_TRUE(mgr_->leftArrow->activeSelf());

    // Next wraps at the end, previous at the start; the preview without info clears the texts.
    mgr_->SelectNext();
    mgr_->SelectNext();
    EXPECT_EQ(mgr_->SelectedIndex(), 2);
    EXPECT_FALSE(mgr_->m_InfoContainer->activeSelf());
    EXPECT_EQ(mgr_->m_NameText->text, "");
    mgr_->SelectNext();
    EXPECT_EQ(mgr_->SelectedIndex(), 0);
    mgr_->SelectPrevious();
    // From 0 the step back lands on 2, the last index, and the active preview changes with it: 2
    // is switched on and 0 off.
    EXPECT_EQ(mgr_->SelectedIndex(), 2);
    EXPECT_TRUE(Preview(2)->gameObject()->activeSelf());
    EXPECT_FALSE(Preview(0)->gameObject()->activeSelf());

    // Closing the skin preview goes back to the stored character (7 is outside: the first).
    mgr_->ClosePreviewAndShowSelected();
    // The selection stood at 2 before the call. The stored 7 is still there, so this takes the
    // same fallback as start-up.
    EXPECT_EQ(mgr_->SelectedIndex(), 0);
}

TEST_F(CharacterSelectTest, ASingleCharacterHidesTheArrows) {
    MakeManager(1);
    EXPECT_FALSE(mgr_->leftArrow->activeSelf());
    EXPECT_FALSE(mgr_->rightArrow->activeSelf());
}

TEST_F(CharacterSelectTest, ButtonsFollowTheCharactersState) {
    MakeManager(2);
    EXPECT_EQ(Buttons(), "K---") << "free, with skins";
    mgr_->SelectNext();
    EXPECT_EQ(Buttons(), "---U") << "locked";
    EXPECT_EQ(mgr_->m_PriceText->text, "50");
    // Writing the pref alone does not touch the screen; the refresh reads it and swaps the unlock
    // button for the select button.
    engine::Prefs::SetInt("PlayerState1", 1);
    mgr_->RefreshCharacterUnlockState();
    EXPECT_EQ(Buttons(), "--S-") << "unlocked, not current";
    mgr_->SelectButtonClick();
    EXPECT_EQ(Buttons(), "-N--");
    EXPECT_EQ(engine::Prefs::GetInt("CurrentPlayer", 0), 1);
    EXPECT_TRUE(HasDesign("character:selectCharacter:1"));
    // Refreshing after the click must give the same buttons, which shows that they follow from the
    // stored state and not just from the click.
    mgr_->RefreshCharacterUnlockState();
    EXPECT_EQ(Buttons(), "-N--") << "unlocked, current";
}

TEST_F(CharacterSelectTest, UnlockChargesTheCharactersPriceAndNeverSelects) {
    MakeManager(2);
    int changed = 0;
    // The handler refers to the local counter. The subscription is declared after it and is
    // therefore destroyed first.
    auto sub = CharacterSelectMgr::OnPlayerChanged.Subscribe([&] { ++changed; });
    mgr_->SelectNext();
    mgr_->m_PriceText->text = "1";  // the label is not what is charged
    // Adds the difference to reach exactly 49, whatever the balance was. That is one coin short of
    // the price of 50 but far above the label's 1, so charging by the label would wrongly succeed.
    SaveStore::AddGameCoins(49 - SaveStore::GetGameCoins());
    mgr_->UnlockButtonClick();
    EXPECT_EQ(SaveStore::GetGameCoins(), 49);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerState1", 0), 0);

    testing_support::QuestMessageCounter unlocks("Unlock", "Character");
    mgr_->message = mgr_->gameObject()->AddComponent<engine::QuestMessageList>();
    mgr_->message->messages = {{"Unlock", "Character", {}}};
    // 49 + 1 = 50, exactly the price: an equal balance is enough and leaves 0.
    SaveStore::AddGameCoins(1);
    mgr_->UnlockButtonClick();
    EXPECT_EQ(unlocks.count, 1) << "the unlock reports itself to the quests";
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerState1", 0), 1);
    // The default of 1 stands for a count with no unlock stored, so the first unlock makes it 2.
    EXPECT_EQ(engine::Prefs::GetInt("UnlockCharacter", 1), 2);
    // Unlocking leaves the current player at 0 and raises no change event, so the buttons end at
    // "--S-" and the player still has to press select.
    EXPECT_EQ(engine::Prefs::GetInt("CurrentPlayer", 0), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Flow("UnlockPlayer"), 50);
    EXPECT_TRUE(HasDesign("character:unlockCharacter:1"));
    EXPECT_EQ(Buttons(), "--S-");
}

TEST_F(CharacterSelectTest, MaterialsAdaptToTheSlots) {
    const Mat a = Named("a"), b = Named("b");
    struct Case {
        std::vector<Mat> in;
        int slots;
        std::vector<Mat> out;
    };
    // With 0 slots the list comes back as it is. An empty list gives one null per slot. A list
    // that is too short starts over, so slot i gets entry i modulo the length: a, b in three slots
    // gives a, b, a.
    const Case cases[] = {
        {{a, b}, 0, {a, b}}, {{}, 2, {nullptr, nullptr}}, {{a, b}, 2, {a, b}},
        {{a}, 3, {a, a, a}}, {{a, b}, 3, {a, b, a}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterSelectMgr::AdaptMaterials(c.in, c.slots), c.out) << c.slots;
}

TEST_F(CharacterSelectTest, ASkinDressesThePreviewAndReplacesItsEffect) {
    MakeManager(1);
    engine::Transform* wolf = Preview(0);
    auto* body = wolf->Find("Body")->GetComponent<engine::Renderer>();
    auto* eyes = wolf->Find("Eyes")->GetComponent<engine::Renderer>();
    const Mat crystal = Named("crystal"), gold = Named("gold");

    SkinInfo byName;
    // The text "body" finds the renderer named "Body", so case does not matter. The single crystal
    // material is repeated over the three slots.
    byName.materialOverrides.push_back({"body", {crystal}});
    byName.materialOverrides.push_back({"", {gold}});  // an empty text matches nothing
    mgr_->ApplySkinToCharacter(wolf, byName);
    EXPECT_EQ(body->materials, (std::vector<Mat>{crystal, crystal, crystal}));
    EXPECT_EQ(eyes->material()->shader, "eye");

    // The whole-body list wins over the per-renderer ones, on every renderer.
    SkinInfo whole = byName;
    // A copy of byName, so both kinds of override are present and the test can tell which one
    // wins. Gold fills three slots on the body and one on the eyes.
    whole.overrideMaterialsForAll = {gold};
    mgr_->ApplySkinToCharacter(wolf, whole);
    EXPECT_EQ(body->materials, (std::vector<Mat>{gold, gold, gold}));
    EXPECT_EQ(eyes->materials, (std::vector<Mat>{gold}));

    // An effect attaches under the preview and emits from its skinned body; a new skin replaces it.
    engine::Resources::RegisterTemplate("Effects/Sparkle", [](engine::GameObject* root) {
        auto* ps = root->AddComponent<engine::ParticleSystem>();
        ps->shape.enabled = true;
        // This shape needs a skinned renderer to emit from. The template cannot know one, so it is
        // filled in when the effect is attached to a preview.
        ps->shape.shapeType = engine::ParticleSystem::ShapeType::SkinnedMeshRenderer;
    });
    SkinInfo sparkle;
    sparkle.hasSpecialEffect = true;
    sparkle.specialEffect = engine::Resources::Load<engine::GameObject>("Effects/Sparkle");
    mgr_->ApplySkinToCharacter(wolf, sparkle);
    auto* c = wolf->GetComponent<CharacterSelectChar>();
    ASSERT_TRUE(c->currentSkinEffect);
    // A second reference to the same effect object. It turns false once the object is destroyed,
    // so it shows that the old effect is really gone and not merely dropped from
    // currentSkinEffect.
    engine::Ref<engine::GameObject> first = c->currentSkinEffect;
    EXPECT_EQ(first->transform()->parent(), wolf);
    EXPECT_EQ(first->GetComponent<engine::ParticleSystem>()->shape.skinnedMeshRenderer.get(), body);
    mgr_->ApplySkinToCharacter(wolf, byName);
    EXPECT_FALSE(first);
    EXPECT_FALSE(c->currentSkinEffect);
}

TEST_F(CharacterSelectTest, DraggingThePreviewTurnsIt) {
    MakeManager(1);
    engine::Transform* wolf = Preview(0);
    wolf->gameObject()->AddComponent<game::DragRotate>();
    Frames(1);
    auto& input = engine::Input::State();
    input.SetMousePosition({960, 540});
    input.SetMouseButton(0, true);
    // This frame sees the press while the mouse still rests on the preview. The drag is then
    // measured from that point, and moving before it would lose the 40 pixels.
    Frames(1);
    input.SetMousePosition({1000, 540});
    Frames(1);
    input.SetMouseButton(0, false);
    Frames(1);
    // 40 px to the right at 5 degrees per pixel-second: -40 * 5 / 60 degrees about up.
    EXPECT_NEAR(wolf->eulerAngles().y, 360.0f - 40.0f * 5.0f * 0.016667f, 0.01f);

    // A drag that starts off the preview turns nothing.
    const float before = wolf->eulerAngles().y;
    input.SetMousePosition({100, 100});
    input.SetMouseButton(0, true);
    Frames(1);
    input.SetMousePosition({300, 100});
    Frames(1);
    input.SetMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(wolf->eulerAngles().y, before);
}

TEST_F(CharacterSelectTest, TheCameraTweenEndsExactlyOnItsPose) {
    engine::GameObject* cam = engine::GameObject::Create("Rig");
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* b = engine::GameObject::Create("B");
    b->transform()->SetPosition(engine::Vector3(0, 2, -4));
    b->transform()->SetRotation(engine::Quaternion::Euler(10, 30, 0));
    auto* bg = engine::GameObject::Create("Background")->AddComponent<game::BackgroundScale>();
    auto* tween =
        engine::GameObject::Create("CameraControl")->AddComponent<game::CameraBgStateTween>();
    tween->cameraTarget = cam->transform();
    tween->backgroundTarget = bg;
    tween->stateA_Anchor = a->transform();
    tween->stateB_Anchor = b->transform();
    Frames(1);

    // A stays at the origin and B is 2 units up, so during the move the height lies strictly
    // between 0 and 2. After 0.3 s the tween is under way, and after 0.7 s in total it has ended.
    tween->GoToB();
    EXPECT_TRUE(tween->IsTweening());
    Run(0.3);
    EXPECT_GT(cam->transform()->position().y, 0.1f);
    EXPECT_LT(cam->transform()->position().y, 1.9f);
    EXPECT_EQ(tween->State(), game::CameraBgStateTween::CurrentState::A) << "recorded at the end";
    Run(0.4);
    EXPECT_FALSE(tween->IsTweening());
    EXPECT_EQ(tween->State(), game::CameraBgStateTween::CurrentState::B);
    // Compared without a tolerance: the end has to set the anchor's own pose, as a last
    // interpolated step could stop just short of it.
    EXPECT_EQ(cam->transform()->position(), b->transform()->position());
    EXPECT_EQ(bg->BgScale, engine::Vector3(1.2f, 1.2f, 1.2f));

    // With no duration it lands on the first frame and ends on the next.
    tween->duration = 0;
    tween->GoToA();
    EXPECT_EQ(cam->transform()->position(), a->transform()->position());
    EXPECT_TRUE(tween->IsTweening());
    Frames(1);
    EXPECT_FALSE(tween->IsTweening());
    EXPECT_EQ(tween->State(), game::CameraBgStateTween::CurrentState::A);

    // The tween rests at A, so Toggle would head for B. With that anchor missing it logs the error
    // and starts nothing.
    tween->stateB_Anchor = nullptr;
    tween->Toggle();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "stateA_Anchor/stateB_Anchor is null."));
    EXPECT_FALSE(tween->IsTweening());
}

}  // namespace
