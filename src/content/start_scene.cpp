/*
 * Builds the start scene's menu in code, and a separate screen that lists other games.
 * BuildStartScene runs BuildStartMenu, then the item services and screens, and last links the item
 * shop to the menu as its store. BuildStartMenu makes the camera, the previews, three canvases and
 * one StartSceneUI; the helpers above it fill the canvases, store their parts in that object's
 * fields and bind buttons to its methods. Order matters: the skin and progression screens are
 * added to the main panel and so need it built first.
 */
#include <memory>
#include <string>

#include "content/item_content.h"
#include "content/item_screens.h"
#include "content/kit/ui_kit.h"
#include "content/menus_content.h"
#include "content/progression_content.h"
#include "content/scenes.h"
#include "core/ui/background_scale.h"
#include "items/shop_ui.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "screens/character_select.h"
#include "screens/feedback.h"
#include "screens/start_scene_ui.h"
#include "screens/upgrade_panels.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::StartSceneUI;

// The title is built visible while MainPanel starts hidden, so the player meets it first; the play
// button leaves the switch to StartSceneUI.
void BuildTitle(StartSceneUI& ui, engine::Transform* canvas) {
    // The title takes no taps of its own: the HUD's other buttons stay reachable under it.
    engine::Image* title = kit::Panel(
        canvas, {.name = "StartPanel", .box = {.stretch = true}, .color = kMenuBackdrop});
    kit::Label(title->transform(), {.name = "Title",
                                    .box = {.size = {900, 160}, .at = {0, 200}},
                                    .text = "Animal Life",
                                    .fontSize = 72});
    MenuButton(title->transform(), "PlayBtn", {.size = {360, 120}, .at = {0, -220}}, "Play")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::PlayButtonClick);
    ui.m_StartPanel = title->gameObject();
}

void BuildPlayerCard(engine::Transform* main) {
    engine::Image* card = kit::Panel(
        main, {.name = "PlayerCard",
               .box = {.size = {420, 130}, .at = {20, -90}, .anchor = {0, 1}, .pivot = {0, 1}},
               .color = kMenuBackdrop});
    auto* info = card->gameObject()->AddComponent<game::PlayerInfoUI>();
    info->playerIcon = kit::Picture(card->transform(),
                                    {.name = "Icon", .box = {.size = {100, 100}, .at = {-150, 0}}});
    info->levelText = kit::Label(
        card->transform(),
        {.name = "Level", .box = {.size = {260, 40}, .at = {50, 35}}, .text = "1", .fontSize = 28});
    info->experienceBar = kit::MakeProgressBar(
        card->transform(), {.name = "ExpBar", .box = {.size = {260, 20}, .at = {50, -5}}});
    info->experienceText = kit::Label(
        card->transform(), {.name = "ExpText", .box = {.size = {260, 30}, .at = {50, -40}}});
}

// The manager is created first because the arrows and the card's buttons bind to it. The previews
// are 3-D objects outside the canvas, so it is given their parent to work with.
void BuildCharacterArea(StartSceneUI& ui, engine::Transform* page, GameObject* previews) {
    auto* mgr = kit::Container(page, {.name = "CharacterSelect", .box = {.stretch = true}})
                    ->AddComponent<game::CharacterSelectMgr>();
    mgr->m_CharactorParent = previews->transform();
    // An unlock tells the quests ("Unlock 1 new character").
    auto* unlocked = mgr->gameObject()->AddComponent<engine::QuestMessageList>();
    // Maps use the same message with the parameter Scene, so the parameter is what tells the two
    // kinds of unlock apart.
    unlocked->messages.push_back({.message = "Unlock", .parameter = "Character", .values = {}});
    mgr->message = unlocked;
    engine::Button* left =
        MenuButton(page, "LeftArrow", {.size = {100, 160}, .at = {-400, 0}}, "<");
    left->onClick.AddPersistentListener(mgr, &game::CharacterSelectMgr::SelectPrevious);
    engine::Button* right =
        MenuButton(page, "RightArrow", {.size = {100, 160}, .at = {400, 0}}, ">");
    right->onClick.AddPersistentListener(mgr, &game::CharacterSelectMgr::SelectNext);
    mgr->leftArrow = left->gameObject();
    mgr->rightArrow = right->gameObject();

    engine::Image* info = kit::Panel(
        page, {.name = "AnimalInfoPanel",
               .box = {.size = {420, 620}, .at = {-30, 0}, .anchor = {1, 0.5f}, .pivot = {1, 0.5f}},
               .color = kMenuBackdrop});
    // The way back from the skin panel looks for an animator on this object to send it the Show
    // trigger, so the show and hide setup belongs on the panel itself.
    AddShowHide(info->gameObject());
    engine::Transform* in = info->transform();
    GameObject* texts =
        kit::Container(in, {.name = "Info", .box = {.size = {400, 360}, .at = {0, 110}}});
    mgr->m_InfoContainer = texts;
    mgr->m_Icon = kit::Picture(texts->transform(),
                               {.name = "Icon", .box = {.size = {96, 96}, .at = {0, 120}}});
    mgr->m_NameText =
        kit::Label(texts->transform(),
                   {.name = "Name", .box = {.size = {380, 50}, .at = {0, 40}}, .fontSize = 32});
    mgr->m_DescriptionText = kit::Label(
        texts->transform(), {.name = "Description", .box = {.size = {380, 120}, .at = {0, -60}}});

    // Unlock, Select and Next share this box and start hidden; whoever shows one has to hide the
    // others. The skin area lies on the same line, at -160, so its button competes for the same
    // place.
    const kit::Box action{.size = {300, 90}, .at = {0, -160}};
    engine::Button* unlock = MenuButton(in, "UnlockBtn", action, "Unlock", false);
    unlock->onClick.AddPersistentListener(mgr, &game::CharacterSelectMgr::UnlockButtonClick);
    mgr->m_UnlockButton = unlock->gameObject();
    // A child of the unlock button, so the price comes and goes with it.
    mgr->m_PriceText = kit::Label(unlock->transform(),
                                  {.name = "Price", .box = {.size = {80, 40}, .at = {100, 0}}});
    engine::Button* select = MenuButton(in, "SelectBtn", action, "Select", false);
    select->onClick.AddPersistentListener(mgr, &game::CharacterSelectMgr::SelectButtonClick);
    mgr->m_SelectButton = select->gameObject();
    engine::Button* next = MenuButton(in, "NextBtn", action, "Next", false);
    next->onClick.AddPersistentListener(&ui, &StartSceneUI::GotoGameScene);
    mgr->m_NextButton = next->gameObject();
    GameObject* skinArea =
        kit::Container(in, {.name = "SkinArea", .box = {.size = {400, 90}, .at = {0, -160}}});
    // The skin button's click is hooked by the selection itself.
    mgr->m_SkinButton =
        MenuButton(skinArea->transform(), "SkinBtn", {.size = {300, 90}}, "Skins", false);
    mgr->m_CurrentSkinIcon = kit::Picture(
        skinArea->transform(), {.name = "SkinIcon", .box = {.size = {60, 60}, .at = {180, 0}}});
    MenuButton(in, "BriefBtn", {.size = {300, 70}, .at = {0, -260}}, "About")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::ShowBriefPanelPanel);

    ui.m_AnimalInfoPanel = info->gameObject();
    ui.m_SkinPanel = skinArea;
}

// The panel stays hidden until it is switched on, but its parts exist as soon as this returns, and
// the skin and progression builders rely on that.
void BuildMainMenu(StartSceneUI& ui, engine::Transform* canvas, GameObject* previews) {
    GameObject* main =
        kit::Container(canvas, {.name = "MainPanel", .box = {.stretch = true}, .active = false});
    ui.m_MainPanel = main;
    ui.m_Animator = AddShowHide(main);
    engine::Transform* m = main->transform();
    BuildPlayerCard(m);

    // Anchored and pivoted at the top right corner, so x is the distance from the right edge to
    // the button's own right edge, as a negative number. Buttons 100 wide with a gap of 20 step by
    // 120: -20, -140, -260, -380; the skin shop button takes -500.
    const kit::Box corner{.size = {100, 100}, .anchor = {1, 1}, .pivot = {1, 1}};
    auto cornerAt = [corner](float x) {
        kit::Box b = corner;
        b.at = {x, -20};
        return b;
    };
    MenuButton(m, "SettingBtn", cornerAt(-20), "Set")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::ShowSettingPanel);
    engine::Button* more = MenuButton(m, "MoreGameBtn", cornerAt(-140), "More");
    more->onClick.AddPersistentListener(&ui, &StartSceneUI::MoreGameClick);
    ui.MoreGameBtn = more->gameObject();
    engine::Button* add = MenuButton(m, "AddBtn", cornerAt(-260), "+300", false);
    add->onClick.AddPersistentListener(&ui, &StartSceneUI::ShowVideoPanel);
    ui.AddBtn = add->gameObject();
    engine::Button* video = MenuButton(m, "VideoBtn", cornerAt(-380), "Video", false);
    video->onClick.AddPersistentListener(&ui, &StartSceneUI::ShowVideoPanel);
    ui.VideoBtn = video->gameObject();
    // Stands just right of the player card, which ends at 20 + 420 = 440. The number is a child of
    // the badge and hides with it; QuestNew is a separate object at 460 + 40 + 10 = 510 and can
    // show without the badge.
    engine::Image* badge = kit::Picture(
        m, {.name = "QuestPoint",
            .box = {.size = {40, 40}, .at = {460, -90}, .anchor = {0, 1}, .pivot = {0, 1}},
            .color = engine::Color::red,
            .active = false});
    ui.QuestPoint = badge->gameObject();
    ui.QuestPointNum =
        kit::Label(badge->transform(), {.name = "Num", .box = {.size = {40, 40}}, .text = "0"});
    ui.QusetNew =
        kit::Picture(
            m, {.name = "QuestNew",
                .box = {.size = {30, 30}, .at = {510, -90}, .anchor = {0, 1}, .pivot = {0, 1}},
                .color = engine::Color::yellow,
                .active = false})
            ->gameObject();

    // The tabs and their pages.
    GameObject* tabs = kit::Container(
        m, {.name = "Tabs",
            .box = {.size = {680, 80}, .at = {0, -20}, .anchor = {0.5f, 1}, .pivot = {0.5f, 1}}});
    // The group allows one toggle on at a time: choosing a tab switches the former one off, and
    // that second change is what hides the old page.
    auto* group = tabs->AddComponent<engine::ToggleGroup>();
    GameObject* characterPage =
        kit::Container(m, {.name = "CharacterPage", .box = {.stretch = true}});
    GameObject* attributesPage =
        kit::Container(m, {.name = "AttributesPage", .box = {.stretch = true}, .active = false});
    GameObject* skillsPage =
        kit::Container(m, {.name = "SkillsPage", .box = {.stretch = true}, .active = false});
    // Ties a tab to its page and to the StartSceneUI method told of its state, so a new tab is one
    // more row in the list plus a page.
    struct Tab {
        const char* name;
        const char* caption;
        GameObject* page;
        void (StartSceneUI::*event)(bool);
    };
    const Tab list[] = {
        {"CharacterTab", "Animal", characterPage, &StartSceneUI::SetCharacterParent},
        {"AttributesTab", "Stats", attributesPage, &StartSceneUI::SetAttributesAnalytics},
        {"SkillsTab", "Skills", skillsPage, &StartSceneUI::SetSkillsAnalytics}};
    // Tabs are 200 wide with a gap of 30, which puts them at -230, 0 and 230, from -330 to 330 in
    // the 680-wide strip. A fourth would need a wider strip and another start.
    float x = -230;
    for (const Tab& t : list) {
        // The first state is set before the listeners are added, so building the tab does not call
        // them. For that reason isOn and the pages' active flags above have to agree: the
        // character page is the one that starts on.
        engine::Toggle* toggle =
            kit::MakeToggle(tabs->transform(), {.name = t.name,
                                                .box = {.size = {200, 80}, .at = {x, 0}},
                                                .isOn = t.page == characterPage});
        kit::Label(
            toggle->transform(),
            {.name = "Caption", .box = {.size = {200, 80}}, .text = t.caption, .fontSize = 26});
        toggle->SetGroup(group);
        engine::Ref<GameObject> page(t.page);
        toggle->onValueChanged.AddPersistentListener([page](bool on) {
            if (GameObject* p = page.get()) p->SetActive(on);
        });
        toggle->onValueChanged.AddPersistentListener(&ui, t.event);
        x += 230;
    }
    ui.characterParentTab = characterPage;
    BuildCharacterArea(ui, characterPage->transform(), previews);

    // The components sit on their pages, so they are inactive while another tab is chosen. The
    // builders set up their rows and slots now, before a page is first opened.
    auto* attributes = attributesPage->AddComponent<game::AttributesContentUI>();
    BuildAttributeRows(attributesPage->transform(), *attributes);
    auto* skills = skillsPage->AddComponent<game::SkillContentUI>();
    BuildSkillUpgradeSlots(skillsPage->transform(), *skills);

    // The way on to the map list stands outside the animal's card.
    MenuButton(m, "GoBtn",
               {.size = {360, 110}, .at = {0, 60}, .anchor = {0.5f, 0}, .pivot = {0.5f, 0}}, "Play")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::GotoGameScene);
}

// Quality and language report to StartSceneUI through listeners added here, after the controls
// have their first values, so building the form does not call the handlers. The music and sound
// sliders are just handed over in fields.
void BuildSettings(StartSceneUI& ui, engine::Transform* panels) {
    engine::Transform* s = FullScreen(panels, "SettingPanel")->transform();
    ui.m_SettingPanel = s->gameObject();
    engine::Ref<StartSceneUI> self(&ui);
    engine::InputField* name = kit::MakeInputField(s, {.name = "NameInput",
                                                       .box = {.size = {500, 60}, .at = {0, 330}},
                                                       .placeholder = "Your name",
                                                       .characterLimit = 16});
    // Runs at each change of the text, while onEndEdit below runs when editing finishes. The Ref
    // is checked first, so an event after the menu is gone does nothing.
    name->onValueChanged.AddPersistentListener([self](std::string v) {
        if (StartSceneUI* m = self.get()) m->OnNameChanged(v);
    });
    name->onEndEdit.AddPersistentListener(&ui, &StartSceneUI::OnNameEndEdit);
    ui.m_userNameInput = name;

    GameObject* gender =
        kit::Container(s, {.name = "Gender", .box = {.size = {500, 80}, .at = {0, 230}}});
    auto* genders = gender->AddComponent<game::GenderController>();
    engine::Ref<game::GenderController> g(genders);
    // The tag is the toggle's place in the list: Male is 0, Female is 1. It is counted up along
    // with m_GenderToggle, so index and tag match. Changing the order of the names changes the
    // value sent to OnGenderChanged.
    int tag = 0;
    for (const char* who : {"Male", "Female"}) {
        engine::Toggle* t = kit::MakeToggle(
            gender->transform(), {.name = who,
                                  .box = {.size = {60, 60}, .at = {tag == 0 ? -200.0f : 60.0f, 0}},
                                  .caption = who});
        // The tag is captured by value; by reference it would be read after the loop had ended.
        // The bool is ignored, so the controller is called for the toggle that goes off as well as
        // for the one that goes on.
        t->onValueChanged.AddPersistentListener([g, tag](bool) {
            if (game::GenderController* c = g.get()) c->OnGenderChanged(tag);
        });
        genders->m_GenderToggle.emplace_back(t);
        ++tag;
    }
    // Puts a label on the same line as its control. At -360 and 200 wide it ends at -260, 10
    // before the 500-wide sliders begin at -250.
    auto labelled = [s](const char* label, float y) {
        kit::Label(s, {.name = std::string(label) + "Label",
                       .box = {.size = {200, 40}, .at = {-360, y}},
                       .text = label});
    };
    labelled("Music", 130);
    ui.musicSlider = kit::MakeSlider(
        s, {.name = "MusicSlider", .box = {.size = {500, 40}, .at = {0, 130}}, .value = 1});
    labelled("Sound", 50);
    ui.soundSlider = kit::MakeSlider(
        s, {.name = "SoundSlider", .box = {.size = {500, 40}, .at = {0, 50}}, .value = 1});
    labelled("Quality", -30);
    engine::Slider* quality = kit::MakeSlider(s, {.name = "QualitySlider",
                                                  .box = {.size = {500, 40}, .at = {0, -30}},
                                                  .max = 2,
                                                  .wholeNumbers = true});
    quality->onValueChanged.AddPersistentListener(&ui, &StartSceneUI::OnQualityValueChange);
    ui.qualitySlider = quality;
    // A choice is reported as a place in this list, so code that reads or sets the value has to
    // use the same list in the same order.
    engine::Dropdown* language =
        kit::MakeDropdown(s, {.name = "LanguageDropdown",
                              .box = {.size = {400, 60}, .at = {0, -120}},
                              .options = engine::LocalizationManager::Languages(true)});
    language->onValueChanged.AddPersistentListener(&ui, &StartSceneUI::DropdownValueChanged);
    ui.LanguageDropdown = language;
    MenuButton(s, "FeedbackEntryBtn", {.size = {280, 80}, .at = {-170, -230}}, "Feedback")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::ShowFeedbackPanel);
    MenuButton(s, "RateEntryBtn", {.size = {280, 80}, .at = {170, -230}}, "Rate us")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::ShowRatePanel);
    MenuButton(s, "CloseBtn", {.size = {240, 80}, .at = {0, -360}}, "Close")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::HideSettingPanel);
    // An empty area that draws nothing itself; its rectangle is what counts. Tied to the bottom
    // edge, it covers heights 80 to 240 above it.
    ui.SettingNativeAdPlacementTarget =
        kit::Container(
            s,
            {.name = "NativeAdArea",
             .box = {.size = {600, 160}, .at = {0, 80}, .anchor = {0.5f, 0}, .pivot = {0.5f, 0}}})
            ->GetComponent<engine::RectTransform>();
}

// Send starts disabled. The input reports each change to OnFeedbackInputChanged without the text,
// so StartSceneUI has to read it from the field stored in FeedbackIput, and it can switch the
// button through FeedbackBtn.
void BuildFeedback(StartSceneUI& ui, engine::Transform* panels) {
    engine::Image* form = FullScreen(panels, "FeedbackPanel");
    engine::Transform* f = form->transform();
    ui.m_FeedbackPanel = form->gameObject();
    engine::InputField* text = kit::MakeInputField(f, {.name = "FeedbackInput",
                                                       .box = {.size = {900, 320}, .at = {0, 120}},
                                                       .placeholder = "Tell us what you think",
                                                       .multiLine = true,
                                                       .characterLimit = 1000});
    text->onValueChanged.AddPersistentListener(
        [self = engine::Ref<StartSceneUI>(&ui)](std::string) {
            if (StartSceneUI* m = self.get()) m->OnFeedbackInputChanged();
        });
    ui.FeedbackIput = text;
    engine::Button* send = kit::MakeButton(f, {.name = "SendBtn",
                                               .box = {.size = {280, 90}, .at = {-170, -170}},
                                               .caption = "Send",
                                               .interactable = false});
    send->onClick.AddPersistentListener(&ui, &StartSceneUI::SendFeedback);
    ui.FeedbackBtn = send;
    engine::Ref<GameObject> panel(form->gameObject());
    MenuButton(f, "CloseBtn", {.size = {280, 90}, .at = {170, -170}}, "Close")
        ->onClick.AddPersistentListener([panel] {
            if (GameObject* p = panel.get()) p->SetActive(false);
        });
}

// Builds the screens that cover the menu: settings and feedback by their own helpers, then the
// video offer, the map list and the brief. StartSceneUI gets the game object of each, to open it
// when asked.
void BuildPanels(StartSceneUI& ui, engine::Transform* panels) {
    BuildSettings(ui, panels);
    BuildFeedback(ui, panels);

    engine::Transform* video = FullScreen(panels, "VideoPanel")->transform();
    ui.m_VideoPanel = video->gameObject();
    // The 300 stands in this text and in the caption of the +300 button; neither sets the reward,
    // so a new amount has to be changed in these places too.
    kit::Label(video, {.name = "Offer",
                       .box = {.size = {800, 100}, .at = {0, 120}},
                       .text = "Watch a video for 300 coins"});
    MenuButton(video, "WatchBtn", {.size = {280, 90}, .at = {-170, -100}}, "Watch")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::VideoPlay);
    MenuButton(video, "CloseBtn", {.size = {280, 90}, .at = {170, -100}}, "Close")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::HideVideoPanel);

    engine::Transform* maps = FullScreen(panels, "SelectScenePanel")->transform();
    ui.m_SelectScenePanel = maps->gameObject();
    GameObject* cards =
        kit::Container(maps, {.name = "Cards", .box = {.size = {800, 500}, .at = {0, 60}}});
    // The row starts empty: map cards have to be added under MapParentTrans. They keep their own
    // size and are centred as a group, so a few cards stay in the middle.
    auto* row = cards->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 40;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    ui.MapParentTrans = cards->transform();
    MenuButton(maps, "BackBtn", {.size = {240, 80}, .at = {0, -380}}, "Back")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::HideSelectScenePanel);

    engine::Transform* brief = FullScreen(panels, "BriefPanel")->transform();
    ui.m_BriefPanel = brief->gameObject();
    kit::Label(brief, {.name = "Text",
                       .box = {.size = {900, 300}, .at = {0, 100}},
                       .text = "Every animal lives by its own rules."});
    MenuButton(brief, "CloseBtn", {.size = {240, 80}, .at = {0, -300}}, "Close")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::HideBriefPanelPanel);
}

void BuildDialogs(StartSceneUI& ui, engine::Transform* dialogs) {
    engine::Transform* starter =
        DialogBox(dialogs, "StarterItemsPanel", "Starter items for your journey")->transform();
    ui.m_StarterItemsPanel = starter->gameObject();
    MenuButton(starter, "OkBtn", {.size = {240, 80}, .at = {0, -150}}, "OK")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::HideStarterItemsDialog);

    engine::Transform* unlock =
        DialogBox(dialogs, "UnlockMapPanel", "Unlock this map?")->transform();
    ui.m_UnlockMapPanel = unlock->gameObject();
    ui.unlockPanelImage =
        kit::Picture(unlock, {.name = "Picture", .box = {.size = {240, 160}, .at = {0, 20}}});
    ui.PriceText =
        kit::Label(unlock, {.name = "Price", .box = {.size = {200, 50}, .at = {0, -80}}});
    // The click passes no map, so StartSceneUI must know which one is on offer before the dialog
    // opens. Picture and price have to be filled for that map, since one dialog serves them all.
    MenuButton(unlock, "ConfirmBtn", {.size = {240, 80}, .at = {-150, -170}}, "Unlock")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::UnlockMap);
    MenuButton(unlock, "CloseBtn", {.size = {240, 80}, .at = {150, -170}}, "Close")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::HideUnlockMapPanel);

    engine::Transform* rate =
        DialogBox(dialogs, "RatePanel", "Enjoying the game? Rate it!")->transform();
    ui.m_RatePanel = rate->gameObject();
    MenuButton(rate, "RateBtn", {.size = {240, 80}, .at = {-150, -150}}, "Rate")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::RateButton);
    MenuButton(rate, "LaterBtn", {.size = {240, 80}, .at = {150, -150}}, "Later")
        ->onClick.AddPersistentListener(&ui, &StartSceneUI::HideRatePanel);
}

}  // namespace

// The world objects and canvases come first, then StartSceneUI, then the builders that write into
// it; a builder moved up would lack its canvas or the object its buttons bind to.
void BuildStartMenu() {
    // UI taps need one event system, and a second would compete with it, so one is made just when
    // the search finds none.
    if (!engine::FindObjectOfType<engine::EventSystem>())
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    // The 3-D part: the camera with its two poses, the background and the character previews.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // Same place as anchor A, so the first view is already state A.
    cam->transform()->SetPosition(Vector3(0, 1.2f, 0));
    cam->AddComponent<engine::Camera>();
    GameObject* poseA = GameObject::Create("CameraAnchorA");
    poseA->transform()->SetPosition(Vector3(0, 1.2f, 0));
    GameObject* poseB = GameObject::Create("CameraAnchorB");
    poseB->transform()->SetPosition(Vector3(0.8f, 1.0f, 2.0f));
    poseB->transform()->SetRotation(engine::Quaternion::Euler(8, -15, 0));
    GameObject* previews = GameObject::Create("CharacterParent");
    // The previews stand 5 in front of the camera and are turned by 180 degrees, to face back to
    // it.
    previews->transform()->SetPosition(Vector3(0, 0, 5));
    previews->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));

    engine::Canvas* menu = kit::MakeCanvas(kMenuCanvas, kit::UiLayer::Hud);
    engine::Canvas* panels = kit::MakeCanvas(kMenuPanels, kit::UiLayer::Panel);
    engine::Canvas* dialogs = kit::MakeCanvas(kMenuDialogs, kit::UiLayer::Dialog);

    GameObject* backgroundObj = GameObject::Create("Background");
    auto* background = backgroundObj->AddComponent<game::BackgroundScale>();
    background->BgTrans = backgroundObj->transform();
    background->canvasScaler = menu->GetComponent<engine::CanvasScaler>();
    background->IsSetBg = true;
    auto* tween = GameObject::Create("CameraControl")->AddComponent<game::CameraBgStateTween>();
    tween->cameraTarget = cam->transform();
    tween->backgroundTarget = background;
    tween->stateA_Anchor = poseA->transform();
    tween->stateB_Anchor = poseB->transform();

    // The object stands outside the canvases, so hiding a panel does not switch it off. Its fields
    // are set after AddComponent returns; code it runs while being added cannot see them yet.
    auto* ui = GameObject::Create("StartSceneUI")->AddComponent<StartSceneUI>();
    // A map unlocked tells the quests ("Unlock New Scene").
    auto* mapUnlocked = ui->gameObject()->AddComponent<engine::QuestMessageList>();
    mapUnlocked->messages.push_back({.message = "Unlock", .parameter = "Scene", .values = {}});
    ui->message = mapUnlocked;
    ui->m_characterParent = previews;
    ui->CameraControl = tween;
    ui->BackgroundChip = engine::Resources::Load<engine::AudioClip>("Audio/Music/Menu");
    BuildTitle(*ui, menu->transform());
    BuildMainMenu(*ui, menu->transform(), previews);
    BuildPanels(*ui, panels->transform());
    BuildDialogs(*ui, dialogs->transform());
    BuildSkinScreens(*ui, ui->m_MainPanel->transform(), panels->transform(), dialogs->transform());
    BuildStartSceneProgression(*ui, ui->m_MainPanel->transform(), panels->transform(),
                               dialogs->transform());
}

// The store link comes last, since it needs the menu from BuildStartMenu and a ShopUI from the
// item screens. Both searches include inactive objects, because a closed shop would not be found
// otherwise. Without a menu the link is skipped.
void BuildStartScene() {
    engine::GameObject::Create("StartScene");
    BuildStartMenu();
    BuildItemServices();
    BuildItemScreens(false);
    // The item screens' store is the menu's coin and gem store.
    if (auto* menu = engine::FindObjectOfType<StartSceneUI>(true))
        menu->m_StorePanel = engine::FindObjectOfType<game::ShopUI>(true);
}

// Stands by itself: it uses no StartSceneUI and makes its own canvas and, if needed, its own event
// system.
void BuildMoreGameScene() {
    if (!engine::FindObjectOfType<engine::EventSystem>())
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Canvas* canvas = kit::MakeCanvas("MoreCanvas", kit::UiLayer::Panel);
    engine::Image* panel = FullScreen(canvas->transform(), "PanelMore", true);
    auto* more = panel->gameObject()->AddComponent<game::PanelMore>();
    engine::Transform* p = panel->transform();
    kit::Label(p, {.name = "Title",
                   .box = {.size = {900, 100}, .at = {0, 350}},
                   .text = "More games",
                   .fontSize = 48});
    const std::pair<const char*, const char*> apps[] = {{"OceanLife", "com.animallife.ocean"},
                                                        {"BirdLife", "com.animallife.birds"}};
    // Two buttons 360 wide land at -250 and 250, leaving 140 between them. A third would go to
    // 750, off centre, so the start has to change with the list.
    float x = -250;
    for (const auto& [name, id] : apps) {
        const std::string package = id;
        engine::Ref<game::PanelMore> self(more);
        MenuButton(p, std::string(name) + "Btn", {.size = {360, 300}, .at = {x, 50}}, name)
            ->onClick.AddPersistentListener([self, package] {
                if (game::PanelMore* m = self.get()) m->ClickMoreApp(package);
            });
        x += 500;
    }
    MenuButton(p, "BackBtn", {.size = {280, 90}, .at = {-170, -350}}, "Back")
        ->onClick.AddPersistentListener(more, &game::PanelMore::BackMainScene);
    MenuButton(p, "CloseBtn", {.size = {280, 90}, .at = {170, -350}}, "Close")
        ->onClick.AddPersistentListener(more, &game::PanelMore::CloseMoreApp);
}

}  // namespace content
