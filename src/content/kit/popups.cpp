/*
 * Builds popup templates in code and hands them to a spawn pool. Each builder fills an empty root
 * with labels, pictures and tweens from the UI kit and gives it a lifetime, and PoolPopups pairs
 * the builders with names. RegisterPopups turns that list into templates and keeps the accepted
 * names in `registered`; AddPopupPools then loads the same names back and makes a prefab pool for
 * each. RegisterPopups therefore has to run before AddPopupPools, which otherwise finds no names
 * from this run.
 */
#include "content/kit/popups.h"

#include <memory>

#include "content/kit/ui_kit.h"
#include "creatures/auto_destroy.h"
#include "creatures/x_tweener.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/per_run.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace content::kit {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

// Registration and loading both build their path from this prefix, so "XP" is stored and found as
// "PopupTemplates/XP".
constexpr const char* kFolder = "PopupTemplates/";

// The default popups that made it into the templates this run.
engine::PerRun<std::vector<std::string>> registered;

// The life given here must outlast the popup's tweens, or the popup ends in mid-animation.
// IsDespawn is set for these pooled roots, while the level-up burst, made outside the pool, leaves
// it alone.
void PopupRoot(GameObject* root, float life) {
    PlaceBox(root, {});
    auto* end = root->AddComponent<game::AutoDestroy>();
    end->IsDespawn = true;
    end->DestroyTime = life;
}

GameObject* PopupLabel(GameObject* parent, const char* name, int size) {
    return Label(parent->transform(), {.name = name, .fontSize = size, .outline = true})
        ->gameObject();
}

// The dark board that banners sit on: it grows in and fades out.
GameObject* Board(GameObject* root) {
    GameObject* b =
        Panel(root->transform(),
              {.name = "Board", .box = {.size = {420, 90}}, .color = engine::Color(0, 0, 0, 0.55f)})
            ->gameObject();
    auto* grow = b->AddComponent<game::XTweenScale>();
    grow->from = Vector3(0.6f, 0.6f, 0.6f);
    grow->to = Vector3::one;
    grow->duration = 0.25f;
    auto* fade = b->AddComponent<game::XTweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    // The fade ends 2.0 + 0.5 = 2.5 seconds in, inside the 3-second life of the popups that use a
    // board.
    fade->startDelay = 2.0f;
    fade->duration = 0.5f;
    return b;
}

void IconTitle(GameObject* board) {
    Picture(board->transform(), {.name = "Icon", .box = {.at = {-170, 0}}});
    PopupLabel(board, "Title", 22);
}

void HealthNum(GameObject* root) {
    PopupRoot(root, 1.2f);
    GameObject* header = PopupLabel(root, "Header", 28);
    auto* rise = header->AddComponent<game::XTweenPosition>();
    rise->relativeToObject = true;
    rise->to = Vector3(0, 60, 0);
    rise->duration = 1.0f;
    auto* pop = header->AddComponent<game::XTweenScale>();
    pop->from = Vector3(1.4f, 1.4f, 1.4f);
    pop->to = Vector3::one;
    pop->duration = 0.3f;
    // The header is built hidden, so whatever shows the number has to activate it.
    header->SetActive(false);
}

void Experience(GameObject* root) {
    PopupRoot(root, 1.5f);
    // This must follow PopupRoot: PlaceBox there makes sure the RectTransform exists and puts it
    // at the centre, which would undo an earlier offset.
    root->GetComponent<engine::RectTransform>()->SetAnchoredPosition(Vector2(0, 120));
    GameObject* num = PopupLabel(root, "Num", 30);
    auto* rise = num->AddComponent<game::XTweenPosition>();
    rise->relativeToObject = true;
    rise->to = Vector3(0, 50, 0);
    auto* fade = num->AddComponent<game::XTweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    // The number is gone after 0.8 + 0.6 = 1.4 seconds, just before the root's 1.5-second life
    // ends.
    fade->startDelay = 0.8f;
    fade->duration = 0.6f;
}

void MissionTips(GameObject* root) {
    PopupRoot(root, 3.0f);
    GameObject* b = Board(root);
    IconTitle(b);
    GameObject* bar = Container(b->transform(), {.name = "Slider"});
    engine::Image* fill = Picture(bar->transform(), {.name = "Fill"});
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    // The bar only displays progress: the player can't drag it, and it gets no handle.
    slider->SetInteractable(false);
    PopupLabel(b, "Num", 18);
    Picture(b->transform(), {.name = "Complete"});
}

void ItemPickup(GameObject* root) {
    PopupRoot(root, 3.0f);
    GameObject* b = Board(root);
    IconTitle(b);
    PopupLabel(b, "Num", 20);
}

void ItemBanner(GameObject* root) {
    PopupRoot(root, 3.0f);
    IconTitle(Board(root));
}

// A fixed banner: its board carries the message.
std::function<void(GameObject*)> Banner(std::string message) {
    // The message is captured by copy because the builder sits in PoolPopups' static list long
    // after Banner has returned.
    return [message](GameObject* root) {
        PopupRoot(root, 3.0f);
        GameObject* b = Board(root);
        Label(b->transform(), {.name = "Title", .text = message, .fontSize = 24, .outline = true});
    };
}

}  // namespace

const std::vector<PopupEntry>& PoolPopups() {
    static const std::vector<PopupEntry> list = {
        {"HealthNum", HealthNum},
        {"XP", Experience},
        {"MissionTips", MissionTips},
        {"ItemPickup", ItemPickup},
        {"ItemUse", ItemBanner},
        {"ItemDrop", ItemBanner},
        {"DailyReward", Banner("Daily reward claimed")},
        {"InventoryFull", Banner("Inventory full")},
        {"CraftSuccess", Banner("Crafted")},
        {"LevelUp", Banner("Level up!")},
    };
    return list;
}

std::vector<std::string> RegisterPopupTemplates(const std::vector<PopupEntry>& popups) {
    std::vector<std::string> names;
    for (const PopupEntry& p : popups) {
        // Calling an empty std::function throws, so a missing builder is caught here, before it
        // can become a template.
        if (!p.build) {
            engine::Debug::LogError("[Popups] the popup \"" + p.name +
                                    "\" has no builder; it is left out of the templates");
            continue;
        }
        Resources::RegisterTemplate(kFolder + p.name, p.build);
        names.push_back(p.name);
    }
    return names;
}

void RegisterPopups() {
    registered = RegisterPopupTemplates(PoolPopups());
    // The level-up burst around the player, created outside the pool.
    Resources::RegisterTemplate("Effect/LevelUpEffect", [](GameObject* root) {
        auto* burst = root->AddComponent<engine::ParticleSystem>();
        // The burst runs for 2.0 seconds, and the object outlives it by half a second.
        burst->duration = 2.0f;
        auto* end = root->AddComponent<game::AutoDestroy>();
        end->DestroyTime = 2.5f;
    });
}

void AddPopupPools(engine::SpawnPool& pool) {
    for (const std::string& name : registered.get())
        pool.CreatePrefabPool(Resources::Load<GameObject>(kFolder + name));
}

}  // namespace content::kit
