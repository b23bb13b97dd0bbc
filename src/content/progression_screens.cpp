// The progression screens of the default game: the achievement panel with its tab and row
// templates, the completion popup, the codex grid with its card template and detail page, the
// sign-in calendar, and the quest window on the HUD's mission panel.
#include <memory>
#include <string>

#include "content/kit/ui_kit.h"
#include "content/menus_content.h"
#include "content/progression_content.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/achievement_ui.h"
#include "progression/codex_ui.h"
#include "progression/daily_reward_ui.h"
#include "progression/quest_list_ui.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Resources;
using engine::TextAnchor;

// Each key is used twice, once to register a builder and once by the panel that loads the
// template, so a change here reaches both sides.
constexpr const char* kTabTemplate = "UI/AchievementTab";
constexpr const char* kRowTemplate = "UI/AchievementRow";
constexpr const char* kCardTemplate = "UI/CodexCard";
constexpr const char* kRewardTileTemplate = "UI/RewardTile";
constexpr Color kGreen{0.2f, 0.6f, 0.3f, 1.0f};

std::shared_ptr<engine::Sprite> Sprite(const std::string& path) {
    return Resources::Load<engine::Sprite>(path);
}

// A text that shows a term of the language sources, with parameters when asked.
engine::Localize* TermLabel(engine::Transform* parent, const kit::LabelOptions& options,
                            const std::string& term, bool withParams = false) {
    // The Localize component is returned instead of the text, because callers change the term or
    // its parameters and leave the string to the language sources. Parameters are opt-in and need
    // a LocalizeParams on the same object.
    engine::Text* text = kit::Label(parent, options);
    if (withParams) text->gameObject()->AddComponent<engine::LocalizeParams>();
    auto* label = text->gameObject()->AddComponent<engine::Localize>();
    label->Term = term;
    return label;
}

// A slider that only shows progress: it takes no taps.
engine::Slider* ShownSlider(engine::Transform* parent, const std::string& name, kit::Box box) {
    engine::Slider* bar = kit::MakeSlider(parent, {.name = name, .box = box});
    // Interaction and raycasts are switched off separately: the first stops the value being
    // dragged, the second lets taps pass through the bar's images to whatever is behind them.
    bar->SetInteractable(false);
    for (auto* image : bar->GetComponentsInChildren<engine::Image>(true))
        image->raycastTarget = false;
    return bar;
}

// A plain coloured picture that code switches on and off, such as a lock, a tick or a red dot. It
// returns the object and not the image since callers toggle its active state, and it starts hidden
// unless asked otherwise.
GameObject* Mark(engine::Transform* parent, const std::string& name, kit::Box box, Color color,
                 bool active = false) {
    return kit::Picture(parent, {.name = name, .box = box, .color = color, .active = active})
        ->gameObject();
}

// A reward amount: an icon and its number.
GameObject* Amount(engine::Transform* parent, const std::string& name, kit::Box box,
                   const char* sprite, engine::Ref<engine::Text>& text) {
    // The number's label comes back through the reference and the group as the result, so the
    // caller can set the amount and hide icon and number together. In a group 110 wide the icon
    // covers -53 to -17 and the text -15 to 55.
    GameObject* group = kit::Container(parent, {.name = name, .box = box});
    kit::Picture(
        group->transform(),
        {.name = "Icon", .box = {.size = {36, 36}, .at = {-35, 0}}, .sprite = Sprite(sprite)});
    text =
        kit::Label(group->transform(), {.name = "Text", .box = {.size = {70, 40}, .at = {20, 0}}});
    return group;
}

// A list that places its children one after another, at their own sizes.
template <class Group>
engine::GameObject* Line(engine::Transform* parent, const std::string& name, kit::Box box,
                         float spacing, TextAnchor alignment) {
    GameObject* list = kit::Container(parent, {.name = name, .box = box});
    // Group has to be a layout group with these spacing, child size and alignment fields. With
    // control and expansion off, children keep the size their template set; turning either on
    // would stretch rows and tabs.
    auto* group = list->AddComponent<Group>();
    group->spacing = spacing;
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->childAlignment = alignment;
    return list;
}

// Aligned to the top, so a short list starts under the heading instead of floating in the middle.
engine::GameObject* Column(engine::Transform* parent, const std::string& name, kit::Box box,
                           float spacing) {
    return Line<engine::VerticalLayoutGroup>(parent, name, box, spacing, TextAnchor::UpperCenter);
}

// Centred both ways, so a varying number of tabs or reward tiles stays in the middle of its box.
engine::GameObject* Row(engine::Transform* parent, const std::string& name, kit::Box box,
                        float spacing) {
    return Line<engine::HorizontalLayoutGroup>(parent, name, box, spacing,
                                               TextAnchor::MiddleCenter);
}

// ---------------------------------------------------------------- templates

// A category tab: the button's image on the root, the label (a term) and the count.
void BuildTab(GameObject* root) {
    // ButtonOn equips the template's own root, so the whole tab is the tap area and its image can
    // be recoloured to mark the selection.
    kit::ButtonOn(root, {.box = {.size = {190, 70}}, .color = game::AchievementUI::kTabNormal});
    // Each copy starts with this one term, so a tab for another category needs its term changed
    // after it is created. No component here keeps a reference to the label or the count, which
    // leaves their object names as the way to find them.
    TermLabel(root->transform(),
              {.name = "Label", .box = {.size = {180, 36}, .at = {0, 12}}, .fontSize = 20},
              "Achievement_Category_Hunting");
    kit::Label(root->transform(),
               {.name = "Count", .box = {.size = {180, 28}, .at = {0, -18}}, .fontSize = 18});
}

// Builds the row on the root it is given and stores each part in AchievementItemUI. The content is
// laid out around the row's centre except for icon, name and description, which hang from the left
// edge.
void BuildAchievementRow(GameObject* root) {
    kit::PlaceBox(root, {.size = {1100, 110}});
    auto* row = root->AddComponent<game::AchievementItemUI>();
    engine::Transform* r = root->transform();
    row->backgroundImage = kit::Picture(r, {.name = "Background", .box = {.stretch = true}});
    row->iconImage = kit::Picture(
        r, {.name = "Icon",
            .box = {.size = {80, 80}, .at = {20, 0}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}},
            .sprite = Sprite("UI/Progression/Achievement")});
    // Shared by name and description. The offset of 120 clears the icon, which starts at 20 and is
    // 80 wide, by another 20.
    const kit::Box left{.size = {420, 40}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}};
    kit::Box name = left;
    name.at = {120, 22};
    row->nameText = kit::Label(
        r, {.name = "Name", .box = name, .fontSize = 26, .alignment = TextAnchor::MiddleLeft});
    kit::Box desc = left;
    desc.at = {120, -22};
    row->descriptionText = kit::Label(
        r,
        {.name = "Description", .box = desc, .fontSize = 18, .alignment = TextAnchor::MiddleLeft});
    row->progressBar = ShownSlider(r, "Progress", {.size = {220, 24}, .at = {100, 18}});
    row->progressText =
        kit::Label(r, {.name = "ProgressText", .box = {.size = {220, 30}, .at = {100, -20}}});
    // Amount fills coinRewardText while its result becomes the group, so one call sets both
    // fields.
    row->coinRewardGroup = Amount(r, "CoinReward", {.size = {110, 40}, .at = {290, 20}},
                                  "UI/Progression/Coin", row->coinRewardText);
    row->diamondRewardGroup = Amount(r, "GemReward", {.size = {110, 40}, .at = {290, -20}},
                                     "UI/Progression/Gem", row->diamondRewardText);
    // Lock, tick and claim button are centred on the same point and all start hidden. Whoever
    // fills the row should show at most one of them.
    row->lockIcon = Mark(r, "Lock", {.size = {50, 50}, .at = {460, 0}}, Color(0.4f, 0.4f, 0.4f, 1));
    row->completeIcon = Mark(r, "Complete", {.size = {60, 60}, .at = {460, 0}}, Color::green);
    row->claimButton = kit::MakeButton(r, {.name = "ClaimBtn",
                                           .box = {.size = {140, 70}, .at = {460, 0}},
                                           .color = kGreen,
                                           .caption = "Claim",
                                           .active = false});
}

// The root is the button itself, so a tap anywhere on the card counts. The order of the children
// is also their stacking order, with the lock overlay last.
void BuildCodexCard(GameObject* root) {
    kit::ButtonOn(root, {.box = {.size = {200, 250}}});
    auto* card = root->AddComponent<game::CodexCardUI>();
    engine::Transform* c = root->transform();
    // The frame is the image that ButtonOn put on the root, so this lookup has to follow that
    // call.
    card->frameImage = root->GetComponent<engine::Image>();
    card->illustrationImage =
        kit::Picture(c, {.name = "Illustration", .box = {.size = {170, 150}, .at = {0, 30}}});
    card->nameText = kit::Label(c, {.name = "Name",
                                    .box = {.size = {190, 36}, .at = {0, -70}},
                                    .fontSize = 22,
                                    .color = Color::black});
    // Centres run -45, -15, 15, 45, symmetrical about the card's middle. starIcons is filled from
    // left to right, so index 0 is the leftmost star.
    for (int i = 0; i < 4; ++i)
        card->starIcons.emplace_back(
            kit::Picture(c, {.name = "Star" + std::to_string(i + 1),
                             .box = {.size = {24, 24}, .at = {-45.0f + 30.0f * i, -105}},
                             .color = Color::yellow}));
    // Stretched over the card and added last, so it darkens the picture, name and stars together.
    card->lockOverlay = Mark(c, "LockOverlay", {.stretch = true}, Color(0, 0, 0, 0.6f));
}

// Used for a single reward in the sign-in calendar's preview and claimed lists. The background
// comes first, then the glow, then the icon, so the glow shines from behind the icon.
void BuildRewardTile(GameObject* root) {
    kit::PlaceBox(root, {.size = {120, 140}});
    auto* tile = root->AddComponent<game::RewardItemUI>();
    engine::Transform* t = root->transform();
    tile->backgroundImage = kit::Picture(t, {.name = "Background", .box = {.stretch = true}});
    tile->glowEffect =
        Mark(t, "Glow", {.size = {110, 110}, .at = {0, 10}}, Color(1, 1, 0.6f, 0.5f));
    tile->iconImage = kit::Picture(t, {.name = "Icon", .box = {.size = {80, 80}, .at = {0, 15}}});
    tile->quantityText = kit::Label(t, {.name = "Quantity",
                                        .box = {.size = {110, 30}, .at = {0, -45}},
                                        .fontSize = 22,
                                        .color = Color::black});
    engine::Image* bonus = kit::Picture(t, {.name = "BonusLabel",
                                            .box = {.size = {110, 28}, .at = {0, 60}},
                                            .color = Color::yellow,
                                            .active = false});
    // The label is kept twice: as an object to show or hide it, and as an image to change its
    // colour. Its text is a child and so appears and vanishes with it.
    tile->bonusLabel = bonus->gameObject();
    tile->bonusLabelBackground = bonus;
    tile->bonusLabelText = kit::Label(
        bonus->transform(),
        {.name = "Text", .box = {.size = {110, 28}}, .fontSize = 16, .color = Color::black});
}

// ---------------------------------------------------------------- panels

// The achievement panel on the object that opening it activates.
GameObject* BuildAchievementPanel(engine::Transform* panels) {
    // The component sits on the panel object itself, which FullScreen creates inactive, so
    // activating that one object both shows the screen and brings its component to life.
    engine::Image* panel = FullScreen(panels, "AchievementPanel");
    auto* ui = panel->gameObject()->AddComponent<game::AchievementUI>();
    engine::Transform* p = panel->transform();
    ui->titleText = kit::Label(
        p, {.name = "Title", .box = {.size = {800, 70}, .at = {0, 460}}, .fontSize = 40});
    ui->progressText = kit::Label(
        p, {.name = "Progress", .box = {.size = {300, 50}, .at = {600, 460}}, .fontSize = 28});
    // The strip holds seven tabs of 190 with gaps of 10, 7 * 190 + 6 * 10 = 1390 of 1500 units.
    // More categories need narrower tabs or a wider strip.
    ui->categoryContainer = Row(p, "Tabs", {.size = {1500, 80}, .at = {0, 360}}, 10)->transform();
    // Five rows of 110 with gaps of 12 take 598 of the 620 units.
    ui->achievementListContainer =
        Column(p, "Rows", {.size = {1100, 620}, .at = {0, -20}}, 12)->transform();
    // The tabs and rows themselves are not made here; the panel only receives the templates, which
    // must be registered by now.
    ui->categoryTabPrefab = Resources::Load<GameObject>(kTabTemplate);
    ui->achievementItemPrefab = Resources::Load<GameObject>(kRowTemplate);
    ui->closeButton = MenuButton(p, "CloseBtn", {.size = {240, 80}, .at = {0, -440}}, "Close");
    return panel->gameObject();
}

// Builds the card grid and, inside the same panel, the detail page, so closing the codex also
// takes the page off the screen.
GameObject* BuildCodexPanel(engine::Transform* panels) {
    engine::Image* panel = FullScreen(panels, "CodexPanel");
    auto* ui = panel->gameObject()->AddComponent<game::CodexUI>();
    engine::Transform* p = panel->transform();
    ui->titleText = kit::Label(
        p, {.name = "Title", .box = {.size = {800, 70}, .at = {0, 460}}, .fontSize = 40});
    ui->progressBar = ShownSlider(p, "ProgressBar", {.size = {400, 24}, .at = {0, 390}});
    ui->progressText = kit::Label(
        p, {.name = "ProgressText", .box = {.size = {500, 40}, .at = {0, 350}}, .fontSize = 24});
    ui->tabContainer =
        kit::Container(p, {.name = "Tabs", .box = {.size = {800, 60}, .at = {0, 300}}})
            ->transform();
    GameObject* grid =
        kit::Container(p, {.name = "Grid", .box = {.size = {900, 560}, .at = {0, -20}}});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {200, 250};
    layout->spacing = {20, 20};
    // The column count is fixed instead of following the box width. Four cards of 200 with gaps of
    // 20 take 860 of the 900 units, and cellSize repeats the card template's 200 by 250, so the
    // two should change together.
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 4;
    layout->childAlignment = TextAnchor::UpperCenter;
    ui->cardGridContainer = grid->transform();
    ui->codexCardPrefab = Resources::Load<GameObject>(kCardTemplate);
    ui->closeButton = MenuButton(p, "CloseBtn", {.size = {240, 80}, .at = {0, -440}}, "Close");

    // The detail page lies over the grid.
    GameObject* detailRoot = kit::Container(p, {.name = "CodexDetailUI", .box = {.stretch = true}});
    // The component goes on a root that stays active while only the page below it is toggled, so
    // the grid can call on it when the page is closed.
    auto* d = detailRoot->AddComponent<game::CodexDetailUI>();
    ui->detailUI = d;
    // The page covers the middle of the grid, and its blocking background keeps taps from reaching
    // the cards beneath. It starts hidden.
    engine::Image* page =
        kit::Panel(detailRoot->transform(), {.name = "DetailPanel",
                                             .box = {.size = {1200, 860}},
                                             .color = Color(0.15f, 0.15f, 0.2f, 1),
                                             .blocks = true,
                                             .active = false});
    d->detailPanel = page->gameObject();
    engine::Transform* q = page->transform();
    d->illustrationImage =
        kit::Picture(q, {.name = "Illustration", .box = {.size = {300, 260}, .at = {-400, 220}}});
    // Places one left-aligned line of the page; the size is 24 unless given. It captures the
    // page's transform by value and returns the label for the caller to store.
    auto text = [q](const char* name, float x, float y, int size = 24) {
        return kit::Label(q, {.name = name,
                              .box = {.size = {420, 40}, .at = {x, y}},
                              .fontSize = size,
                              .alignment = TextAnchor::MiddleLeft});
    };
    d->animalNameText = text("Name", 100, 360, 34);
    d->animalTypeText = text("Type", 100, 310);
    d->dietTypeText = text("Diet", 100, 270);
    d->rarityText = text("Rarity", 100, 230);
    d->descriptionText = text("Description", 100, 170, 20);
    d->healthText = text("Health", -450, 40);
    d->damageText = text("Damage", -450, 0);
    d->experienceText = text("Experience", -450, -40);
    d->coinsText = text("Coins", -450, -80);
    d->hungerRateText = text("HungerRate", 50, 40);
    d->thirstRateText = text("ThirstRate", 50, 0);
    d->staminaText = text("Stamina", 50, -40);
    // Air gets a group of its own so that the line can be hidden for animals it does not apply to.
    // It takes the fourth place in the right column, level with the coins on the left.
    d->airGroup =
        kit::Container(q, {.name = "AirGroup", .box = {.size = {420, 40}, .at = {50, -80}}});
    // Built without the helper above, which would parent it to the page and leave it visible when
    // the group is hidden.
    d->airText = kit::Label(d->airGroup->transform(), {.name = "Air",
                                                       .box = {.size = {420, 40}},
                                                       .fontSize = 24,
                                                       .alignment = TextAnchor::MiddleLeft});
    // At 200 high and centred on -20 the overlay spans -120 to 80, which covers the statistics
    // lines from 60 down to -100 and leaves the name and description readable.
    d->lockedOverlay =
        Mark(q, "LockedOverlay", {.size = {1000, 200}, .at = {0, -20}}, Color(0, 0, 0, 0.6f));
    // A sibling made after the overlay, so it is drawn over the dark area, and it has to be shown
    // and hidden separately.
    d->lockedText = kit::Label(
        q, {.name = "LockedText", .box = {.size = {900, 50}, .at = {0, -20}}, .fontSize = 26});
    const float ys[] = {-170, -220, -270};
    // The detail component has numbered fields instead of arrays. Pointers to them let one loop
    // fill the three pairs: with i = 1 it sets killProgress2 and killProgressText2 at height -220.
    // The three arrays must keep the same length and order.
    engine::Ref<engine::Slider>* bars[] = {&d->killProgress1, &d->killProgress2, &d->killProgress3};
    engine::Ref<engine::Text>* labels[] = {&d->killProgressText1, &d->killProgressText2,
                                           &d->killProgressText3};
    for (int i = 0; i < 3; ++i) {
        *bars[i] = ShownSlider(q, "KillProgress" + std::to_string(i + 1),
                               {.size = {400, 24}, .at = {-150, ys[i]}});
        *labels[i] = kit::Label(q, {.name = "KillProgressText" + std::to_string(i + 1),
                                    .box = {.size = {160, 36}, .at = {150, ys[i]}}});
    }
    d->killCountText = text("KillCount", -450, -330);
    d->discoveryDateText = text("DiscoveryDate", 50, -330);
    d->closeButton = MenuButton(q, "CloseBtn", {.size = {220, 70}, .at = {0, -390}}, "Back");
    return panel->gameObject();
}

// The completion popup: inactive, its panel hidden until a completion shows it.
game::AchievementPopup* BuildAchievementPopup(engine::Transform* dialogs) {
    // Anchor and pivot are both the top centre, so the popup hangs 40 units below the upper edge
    // of its parent at any screen height.
    GameObject* root = kit::Container(
        dialogs,
        {.name = "AchievementPopup",
         .box = {.size = {720, 300}, .at = {0, -40}, .anchor = {0.5f, 1}, .pivot = {0.5f, 1}}});
    auto* popup = root->AddComponent<game::AchievementPopup>();
    engine::Image* panel = kit::Panel(root->transform(), {.name = "PopupPanel",
                                                          .box = {.stretch = true},
                                                          .color = Color(0.15f, 0.15f, 0.2f, 0.95f),
                                                          .blocks = true,
                                                          .active = false});
    // Two switches hide the popup: the root, turned off at the end, and this panel. Both have to
    // be active for it to be seen.
    popup->popupPanel = panel->gameObject();
    engine::Transform* p = panel->transform();
    popup->achievementIcon = kit::Picture(p, {.name = "Icon",
                                              .box = {.size = {100, 100}, .at = {-270, 40}},
                                              .sprite = Sprite("UI/Progression/Achievement")});
    popup->achievementName =
        kit::Label(p, {.name = "Name", .box = {.size = {480, 50}, .at = {60, 90}}, .fontSize = 30});
    popup->achievementDescription = kit::Label(
        p, {.name = "Description", .box = {.size = {480, 40}, .at = {60, 40}}, .fontSize = 20});
    popup->titleRewardText =
        kit::Label(p, {.name = "TitleReward", .box = {.size = {480, 30}, .at = {60, 0}}});
    // One container for both amounts, so an achievement without a reward can hide the whole line,
    // while each amount can still be hidden alone.
    GameObject* rewards =
        kit::Container(p, {.name = "Rewards", .box = {.size = {300, 50}, .at = {60, -50}}});
    popup->rewardContainer = rewards;
    popup->coinRewardGroup =
        Amount(rewards->transform(), "CoinReward", {.size = {110, 40}, .at = {-70, 0}},
               "UI/Progression/Coin", popup->coinRewardText);
    popup->diamondRewardGroup =
        Amount(rewards->transform(), "GemReward", {.size = {110, 40}, .at = {70, 0}},
               "UI/Progression/Gem", popup->diamondRewardText);
    popup->claimButton = kit::MakeButton(p, {.name = "ClaimBtn",
                                             .box = {.size = {180, 70}, .at = {-110, -110}},
                                             .color = kGreen,
                                             .caption = "Claim"});
    popup->closeButton = MenuButton(p, "CloseBtn", {.size = {180, 70}, .at = {110, -110}}, "Close");
    // Done after the fields are set, so nothing is left to wire when the popup is activated. The
    // caller keeps the returned pointer as its handle on the inactive object.
    root->SetActive(false);
    return popup;
}

// The sign-in calendar: seven day tiles, the preview, the received list and the clock warning.
game::DailyRewardUI* BuildSignInPanel(engine::Transform* dialogs) {
    GameObject* root = kit::Container(dialogs, {.name = "DailyRewardUI", .box = {.stretch = true}});
    // The component is on the stretched root and the window below it starts hidden, so the
    // calendar can run and open its own window.
    auto* ui = root->AddComponent<game::DailyRewardUI>();
    engine::Image* panel = kit::Panel(root->transform(), {.name = "RewardPanel",
                                                          .box = {.size = {1500, 900}},
                                                          .color = Color(0.15f, 0.15f, 0.2f, 0.97f),
                                                          .blocks = true,
                                                          .active = false});
    ui->rewardPanel = panel->gameObject();
    engine::Transform* p = panel->transform();
    kit::Label(p, {.name = "Title",
                   .box = {.size = {800, 70}, .at = {0, 390}},
                   .text = "Sign-in",
                   .fontSize = 40});
    // Asks for parameters because the shown text contains a day count that is filled in at run
    // time.
    ui->consecutiveDaysText = TermLabel(
        p, {.name = "ConsecutiveDays", .box = {.size = {800, 40}, .at = {0, 330}}, .fontSize = 24},
        "DailyReward_Days", true);
    GameObject* days =
        kit::Container(p, {.name = "Days", .box = {.size = {1400, 200}, .at = {0, 190}}});
    ui->daysContainer = days->transform();
    // Centres start at -570 and step by 190, so day 4 sits at 0 and day 7 at 570. Tiles 170 wide
    // leave gaps of 20.
    for (int i = 0; i < 7; ++i) {
        engine::Image* back = kit::Panel(
            days->transform(), {.name = "Day" + std::to_string(i + 1),
                                .box = {.size = {170, 190}, .at = {-570.0f + 190.0f * i, 0}},
                                .blocks = true});
        // The tile is not stored in the calendar, which is given only the container. The tiles are
        // therefore reached as its children, and creating them in day order keeps child index i
        // equal to day i + 1.
        auto* tile = back->gameObject()->AddComponent<game::DayItemUI>();
        tile->backgroundImage = back;
        engine::Transform* t = back->transform();
        tile->availableGlow = Mark(t, "Glow", {.size = {160, 180}}, Color(1, 1, 0.5f, 0.4f));
        tile->rewardIcon =
            kit::Picture(t, {.name = "Icon", .box = {.size = {90, 90}, .at = {0, 15}}});
        kit::Label(t, {.name = "Day",
                       .box = {.size = {160, 30}, .at = {0, -65}},
                       .text = "Day " + std::to_string(i + 1),
                       .fontSize = 20,
                       .color = Color::black});
        // Added after the icon and day label so that it dims them, and before the lock and the
        // tick so that those stay bright.
        tile->maskImage = Mark(t, "Mask", {.size = {170, 190}}, Color(0, 0, 0, 0.3f));
        tile->lockIcon =
            Mark(t, "Lock", {.size = {40, 40}, .at = {55, 65}}, Color(0.3f, 0.3f, 0.3f, 1));
        tile->claimedCheckmark = Mark(t, "Check", {.size = {60, 60}, .at = {50, 60}}, Color::green);
    }
    GameObject* preview =
        kit::Container(p, {.name = "Preview", .box = {.size = {1400, 420}, .at = {0, -170}}});
    // The preview is a single object, so the title, items and buttons inside it can be swapped out
    // together while the seven days stay visible.
    ui->rewardPreviewPanel = preview;
    engine::Transform* v = preview->transform();
    // The title takes parameters, while the description below it shows its term as it stands.
    ui->rewardTitleText = TermLabel(
        v, {.name = "PreviewTitle", .box = {.size = {600, 50}, .at = {0, 180}}, .fontSize = 30},
        "DailyReward_Title", true);
    ui->rewardDescriptionText = TermLabel(
        v, {.name = "PreviewText", .box = {.size = {700, 40}, .at = {0, 130}}, .fontSize = 22},
        "DailyReward_Unlock");
    // Starts empty; tiles made from rewardItemPrefab are meant to go here, and the row centres
    // however many there are.
    ui->rewardItemsContainer =
        Row(v, "PreviewItems", {.size = {900, 150}, .at = {0, 20}}, 16)->transform();
    ui->extraBonusText = TermLabel(
        v, {.name = "ExtraBonus", .box = {.size = {700, 36}, .at = {0, -75}}, .fontSize = 20},
        std::string(game::DailyRewardUI::kExtraBonusTerm));
    ui->claimButton = kit::MakeButton(v, {.name = "ClaimBtn",
                                          .box = {.size = {240, 80}, .at = {-150, -150}},
                                          .color = kGreen,
                                          .caption = "Claim",
                                          .active = false});
    // The button keeps its caption in a child named "Text", and the Localize has to sit on that
    // object to replace the fixed "Claim" with a translated term. The lookup must succeed, so a
    // change to that child's name in the kit has to be repeated here.
    ui->claimButtonText =
        ui->claimButton->transform()->Find("Text")->gameObject()->AddComponent<engine::Localize>();
    ui->claimButtonText->Term = "Btn_Claim";
    ui->adBonusButton =
        MenuButton(v, "VideoBtn", {.size = {240, 80}, .at = {150, -150}}, "x2 Video", false);
    ui->rewardItemPrefab = Resources::Load<GameObject>(kRewardTileTemplate);
    // Parented to the window and not to the preview, so the calendar can still be closed when the
    // preview is hidden.
    ui->closeButton = MenuButton(p, "CloseBtn", {.size = {220, 70}, .at = {620, 390}}, "Close");

    // Made after the days and the preview so that it lies over them, with a blocking background.
    // Unlike the window itself it is not given an inactive flag; it is out of sight only while the
    // window is hidden or once the calendar hides it.
    engine::Image* claimed = kit::Panel(p, {.name = "ClaimedPanel",
                                            .box = {.size = {1100, 560}},
                                            .color = Color(0.1f, 0.1f, 0.14f, 1),
                                            .blocks = true});
    ui->claimedPanel = claimed->gameObject();
    engine::Transform* c = claimed->transform();
    // The term is a key with a space in it and must match the language source letter for letter.
    ui->claimedMessageText = TermLabel(
        c, {.name = "Message", .box = {.size = {900, 60}, .at = {0, 200}}, .fontSize = 32},
        "Successfully Claimed");
    ui->claimedItemsContainer =
        Row(c, "ClaimedItems", {.size = {1000, 160}, .at = {0, 20}}, 12)->transform();
    ui->claimedOkButton = MenuButton(c, "OkBtn", {.size = {220, 80}, .at = {0, -200}}, "OK");

    // The last child, so a warning lies over the claimed list too. Its message is a plain label
    // with no text yet, to be set before the warning is shown.
    engine::Image* warning = kit::Panel(p, {.name = "WarningPanel",
                                            .box = {.size = {900, 400}},
                                            .color = Color(0.3f, 0.1f, 0.1f, 1),
                                            .blocks = true});
    ui->warningPanel = warning->gameObject();
    ui->warningMessageText =
        kit::Label(warning->transform(),
                   {.name = "Message", .box = {.size = {800, 120}, .at = {0, 60}}, .fontSize = 26});
    ui->warningOkButton =
        MenuButton(warning->transform(), "OkBtn", {.size = {220, 80}, .at = {0, -120}}, "OK");
    return ui;
}

// One slot row of the quest window: image, count, caption, progress and the slot buttons.
game::QuestIconTemplate* QuestRow(engine::Transform* parent, int slot, float y, bool main,
                                  game::UIQuestList* window) {
    // The slot number goes into the object's name, so the main and daily lists both contain
    // "Quest0" and are told apart by their parent.
    engine::Image* back = kit::Panel(parent, {.name = "Quest" + std::to_string(slot),
                                              .box = {.size = {1100, 130}, .at = {0, y}},
                                              .color = Color(1, 1, 1, 0.9f)});
    auto* row = back->gameObject()->AddComponent<game::QuestIconTemplate>();
    engine::Transform* r = back->transform();
    row->m_image = kit::Picture(r, {.name = "Icon", .box = {.size = {90, 90}, .at = {-480, 0}}});
    row->m_countText = kit::Label(r, {.name = "Count",
                                      .box = {.size = {90, 30}, .at = {-480, -50}},
                                      .fontSize = 20,
                                      .color = Color::black});
    row->m_captionText = kit::Label(r, {.name = "Caption",
                                        .box = {.size = {520, 50}, .at = {-130, 25}},
                                        .fontSize = 24,
                                        .alignment = TextAnchor::MiddleLeft,
                                        .color = Color::black});
    row->m_progressSlider = ShownSlider(r, "Progress", {.size = {400, 24}, .at = {-190, -30}});
    // Claim, accept and the ongoing caption share this box on the right of the row and all start
    // hidden, as a quest is in only one of those states at a time. The skip button has its own
    // place beside them.
    const kit::Box button{.size = {160, 70}, .at = {420, 0}};
    engine::Button* skip =
        MenuButton(r, "SkipBtn", {.size = {120, 60}, .at = {260, 0}}, "Skip", false);
    engine::Button* claim = kit::MakeButton(
        r,
        {.name = "ClaimBtn", .box = button, .color = kGreen, .caption = "Claim", .active = false});
    engine::Button* accept = MenuButton(r, "AcceptBtn", button, "Accept", false);
    // The row stores objects, not buttons, because it only switches them on and off; the taps are
    // connected below.
    row->m_skipBtn = skip->gameObject();
    row->m_cliamBtn = claim->gameObject();
    row->m_acceptBtn = accept->gameObject();
    GameObject* ongoing = kit::Container(r, {.name = "Ongoing", .box = button, .active = false});
    kit::Label(ongoing->transform(), {.name = "Text",
                                      .box = {.size = {160, 70}},
                                      .text = "Ongoing",
                                      .fontSize = 22,
                                      .color = Color::black});
    row->m_ongoing = ongoing;
    GameObject* fresh = Mark(r, "NewIcon", {.size = {50, 30}, .at = {-520, 45}}, Color::yellow);
    // Slot numbers refer to the main quests. A daily row has the same numbers, so connecting it
    // here would make its buttons act on the main quest in that slot.
    if (main) {
        window->NewIcon.emplace_back(fresh);
        // The handlers hold a reference that they check at each tap instead of a raw pointer, so a
        // tap that arrives after the window is gone does nothing.
        engine::Ref<game::UIQuestList> w(window);
        // Skipping only opens the confirmation. The slot is handed over here because the confirm
        // button later calls AbandonQuest without an argument.
        skip->onClick.AddPersistentListener([w, slot] {
            if (game::UIQuestList* q = w.get()) q->ShowAbandonPanel(slot);
        });
        claim->onClick.AddPersistentListener([w, slot] {
            if (game::UIQuestList* q = w.get()) q->RewardQuest(slot);
        });
        accept->onClick.AddPersistentListener([w, slot] {
            if (game::UIQuestList* q = w.get()) q->AcceptQuest(slot);
        });
    }
    return row;
}

}  // namespace

// Has to run before the panels are built, since they load these templates while building.
// Registering stores only the builder functions under their keys.
void RegisterProgressionScreenTemplates() {
    Resources::RegisterTemplate(kTabTemplate, BuildTab);
    Resources::RegisterTemplate(kRowTemplate, BuildAchievementRow);
    Resources::RegisterTemplate(kCardTemplate, BuildCodexCard);
    Resources::RegisterTemplate(kRewardTileTemplate, BuildRewardTile);
    for (const char* kind : {"kill", "survive", "eat"}) {
        auto s = std::make_shared<engine::Sprite>();
        // The name equals the last part of the path, so "DailyQuest/daily_quest_kill" holds a
        // sprite named "daily_quest_kill".
        s->name = std::string("daily_quest_") + kind;
        s->width = 128;
        s->height = 128;
        Resources::Add(std::string("DailyQuest/daily_quest_") + kind, s);
    }
}

// The panels are built first and stored in the menu, then the buttons that open them are
// connected. The achievement and codex buttons call the menu's own methods.
void BuildStartSceneScreens(game::StartSceneUI& menu, engine::Transform* mainPanel,
                            engine::Transform* panels, engine::Transform* dialogs) {
    menu.m_AchievementPanel = BuildAchievementPanel(panels);
    menu.m_CodexPanel = BuildCodexPanel(panels);
    menu.dailyRewardUI = BuildSignInPanel(dialogs);
    // Below the gift button, clear of its pulse.
    const kit::Box left{.size = {120, 120}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}};
    // Copies the common box and sets only the height. The three buttons are 140 apart and 120
    // high, which leaves gaps of 20. The first reaches up to -50, and the gift button's countdown
    // ends at 80 - 80 - 18 = -18, so they do not touch.
    auto at = [left](float y) {
        kit::Box b = left;
        b.at = {24, y};
        return b;
    };
    MenuButton(mainPanel, "AchievementBtn", at(-110), "Trophies")
        ->onClick.AddPersistentListener(&menu, &game::StartSceneUI::ShowAchievementPanel);
    MenuButton(mainPanel, "CodexBtn", at(-250), "Codex")
        ->onClick.AddPersistentListener(&menu, &game::StartSceneUI::ShowCodexPanel);
    engine::Button* signIn = MenuButton(mainPanel, "DailyRewardBtn", at(-390), "Sign-in");
    menu.dailyRewardButton = signIn;  // the menu binds it at start
    // Hidden at first and parented to the button, near its upper right corner, so it moves with
    // the button.
    menu.dailyRewardRedDot =
        Mark(signIn->transform(), "RedDot", {.size = {28, 28}, .anchor = {0.9f, 0.9f}}, Color::red);
}

// Builds the HUD's screens, then the quest window, then the buttons. The giver and database must
// be the ones the save slots use, or the window would show different quests from those being
// saved.
void BuildGameSceneScreens(game::GameSceneUI& hud, engine::Transform* windows,
                           engine::Transform* panels, engine::Transform* dialogs,
                           const std::shared_ptr<engine::QuestDatabase>& database,
                           engine::QuestGiver* giver) {
    hud.AchievementPanel = BuildAchievementPanel(panels);
    hud.CodexPanel = BuildCodexPanel(panels);
    hud.AchievementPopupRef = BuildAchievementPopup(dialogs);
    BuildSignInPanel(dialogs);  // the item hub's calendar finds it in the scene

    // The quest window lives on the mission panel.
    GameObject* mission = hud.MissionPanel.get();
    // A HUD without a mission panel gets no quest window and UIQuestSet is left as it was; the
    // rest of the screens are still built.
    if (mission) {
        auto* window = mission->AddComponent<game::UIQuestList>();
        // Database and giver are set before any row is made, so the window is complete when its
        // buttons are connected to it.
        window->database = database;
        window->GiverSet = giver;
        engine::Transform* m = mission->transform();
        engine::Button* mainTab = kit::MakeButton(
            m,
            {.name = "MainTab", .box = {.size = {240, 80}, .at = {-130, 420}}, .caption = "Main"});
        engine::Button* dailyTab = kit::MakeButton(
            m,
            {.name = "DailyTab", .box = {.size = {240, 80}, .at = {130, 420}}, .caption = "Daily"});
        Mark(dailyTab->transform(), "RedDot", {.size = {28, 28}, .anchor = {0.95f, 0.9f}},
             Color::red);
        window->mainTabButton = mainTab;
        window->dailyTabButton = dailyTab;
        // Both lists have the same box, one over the other, and neither is hidden here. The tabs
        // have to show one and hide the other.
        GameObject* mainList = kit::Container(
            m, {.name = "MainQuestList", .box = {.size = {1100, 500}, .at = {0, 40}}});
        GameObject* dailyList = kit::Container(
            m, {.name = "DailyQuestList", .box = {.size = {1100, 500}, .at = {0, 40}}});
        window->mainQuestListRoot = mainList;
        window->dailyQuestListRoot = dailyList;
        for (int s = 0; s < game::UIQuestList::kSlots; ++s) {
            // Slot 0 is at 160, slot 1 at 0 and slot 2 at -160. Rows are 130 high, so 30 units
            // stay free between them.
            const float y = 160.0f - 160.0f * s;
            // iconList and the window's NewIcon each grow by one entry per main row, so the index
            // in both is the slot number. Daily rows are added to neither, which keeps that match.
            window->iconList.emplace_back(QuestRow(mainList->transform(), s, y, true, window));
            QuestRow(dailyList->transform(), s, y, false, window);
        }
        // Created after the lists so that it lies over the rows, and blocking, so no other quest
        // can be tapped while the question is open.
        engine::Image* abandon = kit::Panel(m, {.name = "AbandonPanel",
                                                .box = {.size = {760, 400}},
                                                .color = Color(0.15f, 0.15f, 0.2f, 1),
                                                .blocks = true,
                                                .active = false});
        window->AbandonPanel = abandon->gameObject();
        kit::Label(abandon->transform(), {.name = "Message",
                                          .box = {.size = {700, 100}, .at = {0, 90}},
                                          .text = "Give up this quest?"});
        // Confirming gives up the quest whose slot was passed to ShowAbandonPanel, so the panel
        // must be opened through that method and not just activated.
        MenuButton(abandon->transform(), "ConfirmBtn", {.size = {220, 80}, .at = {-130, -100}},
                   "Give up")
            ->onClick.AddPersistentListener(window, &game::UIQuestList::AbandonQuest);
        MenuButton(abandon->transform(), "CancelBtn", {.size = {220, 80}, .at = {130, -100}},
                   "Keep")
            ->onClick.AddPersistentListener(window, &game::UIQuestList::HideAbandonPanel);
        hud.UIQuestSet = window;
    }

    // Anchor and pivot are the upper right corner, so the x values below are the distance of a
    // button's right edge from the right side of its parent.
    const kit::Box corner{.size = {100, 100}, .anchor = {1, 1}, .pivot = {1, 1}};
    // Steps of 120 with buttons 100 wide leave gaps of 20: the first spans -840 to -740 and the
    // next one -960 to -860.
    auto at = [corner](float x) {
        kit::Box b = corner;
        b.at = {x, -20};
        return b;
    };
    engine::Ref<game::GameSceneUI> self(&hud);
    // Makes a tap handler for one panel name. It keeps the bare pointer to the name, so pass
    // string literals, which live as long as the program; a temporary string's characters would be
    // gone by the time of the tap.
    auto open = [self](const char* name) {
        return [self, name] {
            if (game::GameSceneUI* h = self.get()) h->ShowPanel(name);
        };
    };
    // The names given to open are lookup keys for ShowPanel, not captions, and have to match what
    // it expects.
    MenuButton(windows, "MissionBtn", at(-740), "Quests")
        ->onClick.AddPersistentListener(open("MissionPanel"));
    MenuButton(windows, "AchievementBtn", at(-860), "Trophies")
        ->onClick.AddPersistentListener(open("AchievementPanel"));
    MenuButton(windows, "CodexBtn", at(-980), "Codex")
        ->onClick.AddPersistentListener(open("CodexPanel"));
}

}  // namespace content
