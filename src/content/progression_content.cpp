/*
 * Registers the pictures and the daily quest row, then builds the boot scene's services and the
 * start and game scenes' progression parts. Registration has to come first, because the panel
 * builders fetch the row template and sprites from Resources by path. Each scene builder makes the
 * gift or daily quest parts itself and then passes the same parents on to the screen builders for
 * achievements, codex and sign-in. In a game scene one quest giver is shared by the save slots,
 * the HUD and the quest window.
 */
#include "content/progression_content.h"

#include <memory>
#include <string>

#include "content/kit/ui_kit.h"
#include "content/menus_content.h"
#include "items/game_item.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/achievement_system.h"
#include "progression/creature_codex.h"
#include "progression/daily_quest_ui.h"
#include "progression/daily_reward_system.h"
#include "progression/save_quest.h"
#include "progression/timed_gift.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Resources;

// Registration and lookup both go through this key, so the row builder and the daily quest panel
// stay matched.
constexpr const char* kRowTemplate = "UI/DailyQuestRow";
constexpr const char* kLexoSource = "Lexo/Achievements";
constexpr const char* kQuestDatabase = "Quests/QuestDatabase";

std::shared_ptr<engine::Sprite> AddSprite(const std::string& path) {
    auto s = std::make_shared<engine::Sprite>();
    // "UI/Progression/Coin" gives "Coin". A path without a slash keeps its whole text, since npos
    // + 1 wraps round to 0.
    s->name = path.substr(path.rfind('/') + 1);  // as a sprite file's base name
    s->width = 128;
    s->height = 128;
    return Resources::Add(path, s);
}

std::shared_ptr<engine::Sprite> Sprite(const std::string& path) {
    return Resources::Load<engine::Sprite>(path);
}

// A slider that only shows progress: it takes no taps.
engine::Slider* ProgressSlider(engine::Transform* parent, kit::Box box) {
    engine::Slider* bar = kit::MakeSlider(parent, {.name = "Progress", .box = box});
    bar->SetInteractable(false);
    // Turning off interaction leaves the images as tap targets, so their raycast flags are cleared
    // too and a tap on the bar can reach what lies behind it.
    for (auto* image : bar->GetComponentsInChildren<engine::Image>(true))
        image->raycastTarget = false;
    return bar;
}

// One row of the daily quest panel.
void BuildDailyQuestRow(GameObject* root) {
    kit::PlaceBox(root, {.size = {1000, 120}});
    auto* row = root->AddComponent<game::DailyQuestItemUI>();
    // Made before the other children so that the texts, bar and icons lie over it.
    engine::Image* background = kit::Picture(
        root->transform(), {.name = "Background", .box = {.stretch = true}, .color = Color::white});
    row->backgroundImage = background;
    engine::Transform* r = root->transform();
    // Name and description share this left-anchored box and differ only in their offset, so both
    // begin 20 units from the row's left edge.
    const kit::Box left{.size = {420, 40}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}};
    kit::Box name = left;
    name.at = {20, 25};
    row->nameText = kit::Label(
        r,
        {.name = "Name", .box = name, .fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft});
    kit::Box desc = left;
    desc.at = {20, -20};
    row->descriptionText = kit::Label(r, {.name = "Description",
                                          .box = desc,
                                          .fontSize = 20,
                                          .alignment = engine::TextAnchor::MiddleLeft});
    row->progressBar = ProgressSlider(r, {.size = {220, 24}, .at = {60, 20}});
    row->progressText =
        kit::Label(r, {.name = "ProgressText", .box = {.size = {220, 30}, .at = {60, -20}}});
    // Icon and number sit under one group, so a reward that does not apply can be hidden with a
    // single switch. The gem group below is built the same way.
    GameObject* coins =
        kit::Container(r, {.name = "CoinReward", .box = {.size = {110, 40}, .at = {240, 20}}});
    row->coinRewardGroup = coins;
    kit::Picture(coins->transform(), {.name = "Icon",
                                      .box = {.size = {36, 36}, .at = {-35, 0}},
                                      .sprite = Sprite("UI/Progression/Coin")});
    row->coinRewardText =
        kit::Label(coins->transform(), {.name = "Text", .box = {.size = {70, 40}, .at = {20, 0}}});
    GameObject* gems =
        kit::Container(r, {.name = "GemReward", .box = {.size = {110, 40}, .at = {240, -20}}});
    row->diamondRewardGroup = gems;
    kit::Picture(gems->transform(), {.name = "Icon",
                                     .box = {.size = {36, 36}, .at = {-35, 0}},
                                     .sprite = Sprite("UI/Progression/Gem")});
    row->diamondRewardText =
        kit::Label(gems->transform(), {.name = "Text", .box = {.size = {70, 40}, .at = {20, 0}}});
    // The tick and the claim button share the spot at x 410 and both start hidden; showing both at
    // once would overlap them.
    row->completeIcon = kit::Picture(r, {.name = "Complete",
                                         .box = {.size = {60, 60}, .at = {410, 0}},
                                         .color = Color::green,
                                         .active = false})
                            ->gameObject();
    row->claimButton = kit::MakeButton(r, {.name = "ClaimBtn",
                                           .box = {.size = {140, 70}, .at = {410, 0}},
                                           .color = Color(0.2f, 0.6f, 0.3f, 1),
                                           .caption = "Claim",
                                           .active = false});
}

// The stand-alone daily quest panel, hidden until shown.
game::DailyQuestUI* BuildDailyQuestPanel(engine::Transform* panels) {
    GameObject* root = kit::Container(panels, {.name = "DailyQuestUI", .box = {.stretch = true}});
    auto* ui = root->AddComponent<game::DailyQuestUI>();
    // The component lives on the root and the visible panel is a child, so switching the panel off
    // does not switch off the object that runs the component. The last argument overrides
    // FullScreen's default of starting hidden.
    engine::Image* panel = FullScreen(root->transform(), "DailyQuestPanel", true);
    ui->panel = panel->gameObject();
    engine::Transform* p = panel->transform();
    ui->titleText = kit::Label(
        p, {.name = "Title", .box = {.size = {800, 80}, .at = {0, 380}}, .fontSize = 40});
    GameObject* list = kit::Container(p, {.name = "List", .box = {.size = {1000, 420}}});
    // The layout only positions the rows; with size control and expansion off they keep the
    // template's 1000 by 120. Three rows with two gaps take 3 * 120 + 2 * 20 = 400 of the list's
    // 420 units.
    auto* column = list->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 20;
    column->childControlWidth = false;
    column->childControlHeight = false;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    column->childAlignment = engine::TextAnchor::MiddleCenter;
    ui->listContainer = list->transform();
    // Needs RegisterProgressionAssets to have run, as that is where the template gets its builder.
    ui->itemPrefab = Resources::Load<GameObject>(kRowTemplate);
    ui->closeButton = MenuButton(p, "CloseBtn", {.size = {240, 80}, .at = {0, -380}}, "Close");
    return ui;
}

// The gift panel, hidden until shown.
game::TimedGiftUI* BuildTimedGiftPanel(engine::Transform* panels) {
    GameObject* root = kit::Container(panels, {.name = "TimedGiftUI", .box = {.stretch = true}});
    auto* ui = root->AddComponent<game::TimedGiftUI>();
    // Same split as the daily quest panel: the component on the root, the switchable panel below
    // it.
    engine::Image* panel = FullScreen(root->transform(), "TimedGiftPanel", true);
    ui->panel = panel->gameObject();
    engine::Transform* p = panel->transform();
    ui->titleText = kit::Label(
        p, {.name = "Title", .box = {.size = {800, 80}, .at = {0, 300}}, .fontSize = 40});
    kit::Picture(p, {.name = "GemIcon",
                     .box = {.size = {160, 160}, .at = {0, 120}},
                     .sprite = Sprite("UI/Progression/Gem")});
    ui->coinsText =
        kit::Label(p, {.name = "Gems", .box = {.size = {300, 60}, .at = {0, 0}}, .fontSize = 36});
    ui->countdownText = kit::Label(
        p, {.name = "Countdown", .box = {.size = {400, 60}, .at = {0, -70}}, .fontSize = 30});
    ui->claimButton = MenuButton(p, "ClaimBtn", {.size = {260, 90}, .at = {-150, -200}}, "Claim");
    // Starts hidden, while the claim button beside it is visible. At x -150 and 150 with a width
    // of 260, the two leave a gap of 40 between them.
    ui->adBonusButton =
        MenuButton(p, "VideoBtn", {.size = {260, 90}, .at = {150, -200}}, "x2 Video", false);
    ui->closeButton = MenuButton(p, "CloseBtn", {.size = {240, 80}, .at = {0, -330}}, "Close");
    return ui;
}

}  // namespace

void RegisterProgressionAssets() {
    for (const char* name :
         {"Achievement", "Quest", "Coin", "Gem", "Item1001", "Item1002", "Item1003", "Item1021"})
        AddSprite(std::string("UI/Progression/") + name);
    // The path is the prefix joined to the species, as in "UI/Progression/CodexWolf". A new
    // species needs an entry here to have a picture under that scheme.
    for (const char* species :
         {"Wolf", "Deer", "Rabbit", "Boar", "Goat", "Fox", "Bear", "Salmon", "Dolphin"})
        AddSprite(std::string("UI/Progression/Codex") + species);
    Resources::RegisterTemplate(kRowTemplate, BuildDailyQuestRow);
    // Also registers the templates of the other screens, so callers need only this one function
    // before building a scene.
    RegisterProgressionScreenTemplates();
}

void BuildProgressionServices() {
    GameObject* services = GameObject::Create("Progression");
    services->AddComponent<game::AchievementSystem>();  // its definitions load by path
    services->AddComponent<game::CreatureCodex>();

    GameObject* lexo = GameObject::Create("LexoAchievements");
    lexo->AddComponent<game::AchievementLexoSourceLoader>();
    auto* source = lexo->AddComponent<engine::LanguageSourceComponent>();
    source->source = Resources::Load<engine::LanguageSource>(kLexoSource);
}

game::DailyRewardSystem* BuildSignInService(GameObject* itemServices) {
    GameObject* child = GameObject::Create("DailyRewardSystem");
    // Parented before the component is added, so the service already belongs to the item services
    // when it is created.
    child->transform()->SetParent(itemServices->transform());
    auto* daily = child->AddComponent<game::DailyRewardSystem>();
    // Negative ids mark the currencies, -1 for coins and -2 for gems; positive ids are item
    // numbers. The sprite field is only the last part of the path.
    struct Icon {
        int id;
        const char* name;
        const char* sprite;
        game::ItemQuality quality;
    };
    for (const Icon& i : {Icon{-1, "金币", "Coin", game::ItemQuality::Common},
                          Icon{-2, "钻石", "Gem", game::ItemQuality::Rare},
                          Icon{1001, "小型经验药水", "Item1001", game::ItemQuality::Common},
                          Icon{1002, "中型经验药水", "Item1002", game::ItemQuality::Uncommon},
                          Icon{1003, "大型经验药水", "Item1003", game::ItemQuality::Rare},
                          Icon{1021, "治疗药水", "Item1021", game::ItemQuality::Common}}) {
        // Sprite 1001 is looked up as "UI/Progression/Item1001", so a new reward needs its picture
        // registered in RegisterProgressionAssets as well as a line in this table.
        daily->itemIconConfigs.push_back(
            {i.id, i.name, Sprite(std::string("UI/Progression/") + i.sprite), i.quality});
    }
    return daily;
}

void BuildStartSceneProgression(game::StartSceneUI& menu, engine::Transform* mainPanel,
                                engine::Transform* panels, engine::Transform* dialogs) {
    engine::Button* gift = MenuButton(
        mainPanel, "TimedGiftBtn",
        {.size = {120, 120}, .at = {24, 80}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}}, "Gift");
    gift->gameObject()->AddComponent<game::TimedGiftReadyAnim>();
    menu.timedGiftButton = gift;
    // Anchored at 0.9 of the button's width and height, near its upper right corner, so it follows
    // the button when that moves. It starts hidden.
    menu.timedGiftRedDot =
        kit::Picture(gift->transform(), {.name = "RedDot",
                                         .box = {.size = {28, 28}, .anchor = {0.9f, 0.9f}},
                                         .color = Color::red,
                                         .active = false})
            ->gameObject();
    menu.timedGiftCountdownText = kit::Label(
        gift->transform(), {.name = "Countdown", .box = {.size = {160, 36}, .at = {0, -80}}});
    menu.timedGiftUI = BuildTimedGiftPanel(panels);
    menu.dailyQuestUI = BuildDailyQuestPanel(panels);
    // Adds the achievement, codex and sign-in parts to the same menu; their buttons are placed to
    // fit below the gift button made above.
    BuildStartSceneScreens(menu, mainPanel, panels, dialogs);
}

void BuildGameSceneProgression(game::GameSceneUI& hud, engine::Transform* windows,
                               engine::Transform* panels, engine::Transform* dialogs) {
    GameObject* quests = GameObject::Create("SaveQuest");
    // The giver is added first because the slots, the HUD and later the quest window are all
    // pointed at this one instance.
    auto* giver = quests->AddComponent<engine::QuestGiver>();
    auto* slots = quests->AddComponent<game::SaveQuest>();
    slots->database = Resources::Load<engine::QuestDatabase>(kQuestDatabase);
    slots->GiverSet = giver;
    quests->AddComponent<game::QuestInventory>();
    hud.GiverSet = giver;
    BuildDailyQuestPanel(panels);
    // Comes last because it passes on the database loaded into the slots and the giver created
    // above. It also expects the HUD's mission panel to be in place already, as the quest window
    // is added to it.
    BuildGameSceneScreens(hud, windows, panels, dialogs, slots->database, giver);
}

}  // namespace content
