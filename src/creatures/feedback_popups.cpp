/*
 * Puts feedback on the HUD and over creatures: health numbers, experience, mission and item
 * banners, kill streaks, and pick-ups sent from a world point towards a HUD goal. Except for
 * SpawnEffect, which instantiates a resource, popups come from the effect pool through SpawnUnder,
 * which parents them to an anchor with their template's placement; the caller then fills texts and
 * icons by child path and restarts the tweens. A missing anchor or child drops that popup or that
 * part of it. The spawner passed in supplies anchors and palette and also keeps state between
 * calls: the current colours, the kill streak and the last flight start.
 */
#include "creatures/feedback_popups.h"

#include <cctype>
#include <vector>

#include "core/audio_manager.h"
#include "creatures/spawn_manager.h"
#include "creatures/x_tweener.h"
#include "items/effect_move.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/achievement_system.h"
#include "screens/game_scene_ui.h"

namespace game {
using engine::FloatText;

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Does not report whether the term was found: the caller gets whatever the lookup wrote into an
// empty string. Callers that need a fallback call TryGetTranslation themselves.
std::string Translation(const std::string& term) {
    std::string text;
    engine::LocalizationManager::TryGetTranslation(term, text);
    return text;
}

void PlaySound(const std::string& clip) {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clip);
}

// The spawner's own reference wins; the lookup by name is the fallback, and its result is not
// stored back, so it is repeated on each call while the reference is empty.
engine::SpawnPool* EffectPoolOf(SpawnManager& spawner, const std::string& popup) {
    engine::SpawnPool* pool = spawner.EffectPool.get();
    if (!pool) pool = engine::PoolManager::Get("EffectPool");
    if (!pool) engine::Debug::LogWarning("[Popups] no \"EffectPool\": no " + popup + " shown");
    return pool;
}

// The position of a popup inside its anchor: the box's anchored position for UI objects.
void SetLocalPoint(Transform* t, const Vector3& p) {
    // The local position goes first because it also carries z; the anchored position then settles
    // x and y for UI boxes, whose anchors can make the two differ.
    t->SetLocalPosition(p);
    if (auto* box = t->GetComponent<engine::RectTransform>()) {
        box->SetAnchoredPosition(Vector2(p.x, p.y));
    }
}

// Spawns the template under the anchor with the template's own local placement; null (with a
// warning for a missing anchor) when nothing could be shown.
GameObject* SpawnUnder(SpawnManager& spawner, const std::string& name, Transform* anchor,
                       const char* anchorName) {
    engine::SpawnPool* pool = EffectPoolOf(spawner, name);
    if (!pool) return nullptr;
    if (!anchor) {
        engine::Debug::LogWarning(std::string("[Popups] no ") + anchorName + ": no " + name +
                                  " shown");
        return nullptr;
    }
    // The anchor's world pose is only a starting value. When the template is known, the lines
    // below replace it with the template's local rotation, scale and position, which also wipes
    // out whatever an earlier use left on a pooled object.
    Transform* t = pool->Spawn(name, anchor->position(), anchor->rotation(), anchor);
    if (!t) return nullptr;
    if (const GameObject* prefab = pool->GetPrefab(name)) {
        const Transform* pt = prefab->transform();
        t->SetLocalRotation(pt->localRotation());
        t->SetLocalScale(pt->localScale());
        t->SetLocalPosition(pt->localPosition());
        auto* box = t->GetComponent<engine::RectTransform>();
        const auto* prefabBox = prefab->GetComponent<engine::RectTransform>();
        if (box && prefabBox) box->SetAnchoredPosition(prefabBox->anchoredPosition());
    }
    return t->gameObject();
}

// A null root or an unknown path gives null, so callers can chain lookups without checking each
// step. A slash in the path steps down one level, as in "Board/Icon".
GameObject* Child(const GameObject* root, std::string_view path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

template <class T>
T* ChildComponent(const GameObject* root, std::string_view path) {
    GameObject* go = Child(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Restarts the tweens of an object (all of them, or those of the given kinds).
template <class... Kinds>
void PlayTweens(const GameObject* go) {
    // With no kinds given, every tween on the object restarts. Children are not searched, so
    // callers pass the exact object that carries the tweens.
    if (!go) return;
    for (XTweener* tween : go->GetComponents<XTweener>()) {
        // Needed for the call without kinds: a fold with || over an empty pack is false, so the
        // test below would skip every tween.
        if constexpr (sizeof...(Kinds) > 0) {
            if (!((dynamic_cast<Kinds*>(tween) != nullptr) || ...)) continue;
        }
        tween->Replay();
    }
}

void SetText(const GameObject* root, std::string_view path, const std::string& text) {
    if (auto* label = ChildComponent<engine::Text>(root, path)) label->text = text;
}

// A null icon is assigned as well, so a reused popup does not keep the sprite of its previous use.
void SetIcon(const GameObject* root, std::string_view path,
             const std::shared_ptr<engine::Sprite>& icon) {
    if (auto* image = ChildComponent<engine::Image>(root, path)) image->sprite = icon;
}

// Shared by the health and damage numbers. The player's number hangs under OtherUIPos as coloured
// text with a white outline; a creature's hangs under its own anchor as white text with a coloured
// outline.
void ShowHealthNumber(SpawnManager& spawner, float shown, const Color& stroke, Transform* uiParent,
                      bool isPlayer) {
    engine::SpawnPool* pool = EffectPoolOf(spawner, "HealthNum");
    if (!pool) return;
    // Asked before spawning, so a scene that has not set up this template gets a log line and no
    // popup.
    if (!pool->HasPrefabPool("HealthNum")) {
        engine::Debug::Log("Pool No Load HealthNum  ");
        return;
    }
    Transform* parent = isPlayer ? spawner.OtherUIPos.get() : uiParent;
    GameObject* popup =
        SpawnUnder(spawner, "HealthNum", parent, isPlayer ? "OtherUIPos" : "creature UI anchor");
    if (!popup) return;
    Transform* t = popup->transform();
    Vector3 scale = Vector3::one;
    // The popup inherits the scale of the creature it hangs under, so it gets the inverse: under a
    // root scaled to 2 its local scale becomes 0.5. Only x is read, which assumes a uniform scale,
    // and a zero root scale leaves the number at 1.
    if (!isPlayer) {
        // Keeps its on-screen size on large and small creatures.
        const float rootScale = t->root()->localScale().x;
        if (rootScale != 0.0f) scale = Vector3::one / rootScale;
    }
    t->SetLocalScale(scale);
    // A random offset of up to 15 across and 8 up keeps quick successive hits from stacking
    // exactly on top of each other. It replaces the template position set by SpawnUnder.
    const float x = engine::Random::Range(0.0f, 15.0f);
    const float y = engine::Random::Range(0.0f, 8.0f);
    SetLocalPoint(t, Vector3(x, y, 0.0f));

    GameObject* header = Child(popup, "Header");
    if (!header) return;
    header->SetActive(true);
    PlayTweens<XTweenPosition, XTweenScale>(header);
    spawner._cStroke = stroke;
    auto* label = header->GetComponent<engine::Text>();
    auto* outline = header->GetComponent<engine::Outline>();
    if (label) {
        label->text = FloatText(shown);
        label->color = isPlayer ? stroke : Color::white;
    }
    if (outline) outline->effectColor = isPlayer ? Color::white : stroke;
}

// The first run of digits in the text, or "".
std::string FirstDigits(const std::string& text) {
    // Stops at the first non-digit after a digit, so "Reach 12 of 30" gives "12".
    std::string out;
    for (char c : text) {
        // The cast matters: isdigit is undefined for negative values, which a plain char can hold
        // for bytes of non-ASCII text.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            out += c;
        } else if (!out.empty()) {
            break;
        }
    }
    return out;
}

// Each space ends a word, so two spaces in a row produce an empty one. The last word is added
// after the loop even when empty, so the result has at least one element and MissionTitle may read
// words[0] for an empty name.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    return words;
}

}  // namespace

// ---------------------------------------------------------------- numbers

void FeedbackPopups::SpawnBloodUIEffect(SpawnManager& spawner, float health, Transform* uiParent,
                                        bool isPlayer) {
    // Zero counts as a loss: 0 and -12 come out red, 5 comes out green.
    ShowHealthNumber(spawner, health, health <= 0.0f ? spawner.colorRed : spawner.colorGreen,
                     uiParent, isPlayer);
}

void FeedbackPopups::SpawnDamageNumber(SpawnManager& spawner, float damage, Transform* uiParent,
                                       bool isPlayer) {
    ShowHealthNumber(spawner, damage, spawner.colorRed, uiParent, isPlayer);
}

void FeedbackPopups::SpawnXPUIEffect(SpawnManager& spawner, float xp) {
    GameObject* popup = SpawnUnder(spawner, "XP", spawner.OtherUIPos.get(), "OtherUIPos");
    if (!popup) return;
    GameObject* num = Child(popup, "Num");
    if (!num) return;
    PlayTweens(num);
    if (auto* label = num->GetComponent<engine::Text>()) label->text = "+" + FloatText(xp) + "XP";
}

// ---------------------------------------------------------------- banners

std::string FeedbackPopups::MissionTitle(const std::string& name) {
    // The hunting rule by the first word exactly: "Skill 3 ..." or "Unkillable" are no kills.
    const std::vector<std::string> words = SplitAtSpaces(name);
    // "Kill 3 Big Rex" splits into four words: the title is the translation of "Quest_Kill", then
    // "3", then the translation of "Animal_Big Rex". Words from the third on are joined again with
    // spaces, so species names may have several words. No space is added between the three parts.
    if (words[0] == "Kill" || words[0] == "Catch") {
        const std::string count = words.size() >= 2 ? words[1] : std::string();
        std::string species;
        for (std::size_t i = 2; i < words.size(); ++i) {
            if (i > 2) species += ' ';
            species += words[i];
        }
        return Translation("Quest_" + words[0]) + count + Translation("Animal_" + species);
    }
    // Matched anywhere in the name, with the first number filled in as the Times parameter:
    // "Upgrade attributes 5 times" passes "5". Note that the term looked up has a capital A,
    // unlike the text searched for.
    if (name.find("Upgrade attributes") != std::string::npos) {
        std::string text = Translation("Quest_Upgrade Attributes");
        engine::LocalizationManager::ApplyLocalizationParams(text, {{"Times", FirstDigits(name)}});
        return text;
    }
    std::string text;
    // Other missions are looked up whole, and an untranslated one shows its raw name.
    if (engine::LocalizationManager::TryGetTranslation("Quest_" + name, text)) return text;
    return name;
}

void FeedbackPopups::SpawnMissionTipEffect(SpawnManager& spawner, int currentValue, int maxValue,
                                           const std::string& name,
                                           const std::shared_ptr<engine::Sprite>& icon) {
    GameObject* popup = SpawnUnder(spawner, "MissionTips", spawner.OtherUIPos.get(), "OtherUIPos");
    if (!popup) return;
    SetIcon(popup, "Board/Icon", icon);
    SetText(popup, "Board/Title", MissionTitle(name));
    GameObject* complete = Child(popup, "Board/Complete");
    GameObject* sliderObj = Child(popup, "Board/Slider");
    GameObject* numObj = Child(popup, "Board/Num");
    const bool done = currentValue >= maxValue;
    // All three parts are set explicitly, on or off, because a reused popup may still show the
    // state of its last mission. With 3 of 5 the slider and "3/5" appear; with 5 of 5 only the
    // completion mark does.
    if (complete) complete->SetActive(done);
    if (sliderObj) sliderObj->SetActive(!done);
    if (numObj) numObj->SetActive(!done);
    if (!done) {
        if (auto* slider = sliderObj ? sliderObj->GetComponent<engine::Slider>() : nullptr) {
            // The range is set before the value, so the value is applied to this mission's range
            // and not to one left from an earlier use.
            slider->SetMaxValue(static_cast<float>(maxValue));
            slider->SetValue(static_cast<float>(currentValue));
        }
        SetText(popup, "Board/Num", std::to_string(currentValue) + "/" + std::to_string(maxValue));
    }
    PlaySound(done ? "QuestComplete" : "QuestTips");
    PlayTweens(Child(popup, "Board"));
}

void FeedbackPopups::SpawnItemPickUpTipEffect(SpawnManager& spawner, const std::string& name,
                                              const std::shared_ptr<engine::Sprite>& icon,
                                              int num) {
    GameObject* popup = SpawnUnder(spawner, "ItemPickup", spawner.OtherUIPos.get(), "OtherUIPos");
    if (!popup) return;
    SetIcon(popup, "Board/Icon", icon);
    std::string title;
    // An item named "Meat" is looked up as "Prop_Meat"; without a translation the title is the
    // plain "Meat".
    if (!engine::LocalizationManager::TryGetTranslation("Prop_" + name, title)) title = name;
    SetText(popup, "Board/Title", title);
    SetText(popup, "Board/Num", "+" + std::to_string(num));
    PlayTweens(Child(popup, "Board"));
}

void FeedbackPopups::SpawnItemUseTipEffect(SpawnManager& spawner, const std::string& message,
                                           const std::shared_ptr<engine::Sprite>& icon) {
    GameObject* popup = SpawnUnder(spawner, "ItemUse", spawner.OtherUIPos.get(), "OtherUIPos");
    if (!popup) return;
    SetIcon(popup, "Board/Icon", icon);
    // The message is shown as given, with no lookup, so the caller passes text that is already
    // translated.
    SetText(popup, "Board/Title", message);
    PlayTweens(Child(popup, "Board"));
}

void FeedbackPopups::SpawnItemDropTipEffect(SpawnManager& spawner, const std::string& message,
                                            const std::shared_ptr<engine::Sprite>& icon) {
    GameObject* popup = SpawnUnder(spawner, "ItemDrop", spawner.OtherUIPos.get(), "OtherUIPos");
    if (!popup) return;
    SetIcon(popup, "Board/Icon", icon);
    SetText(popup, "Board/Title", message);
    PlayTweens(Child(popup, "Board"));
}

// Here the name is the pool template itself. Nothing is filled in, so the template must already
// carry its text and icon.
void FeedbackPopups::SpawnTipsEffect(SpawnManager& spawner, const std::string& name) {
    GameObject* popup = SpawnUnder(spawner, name, spawner.OtherUIPos.get(), "OtherUIPos");
    if (popup) PlayTweens(Child(popup, "Board"));
}

// Bypasses the pool: each call creates a new instance, and nothing here destroys it. The caller
// gets null when the path cannot be loaded.
GameObject* FeedbackPopups::SpawnEffect(const std::string& path, const Vector3& position) {
    GameObject* effect = engine::Resources::Load<GameObject>(path);
    if (!effect) {
        engine::Debug::LogWarning("[Popups] no effect at \"" + path + "\"");
        return nullptr;
    }
    return engine::Instantiate(effect, position, engine::Quaternion::identity);
}

// ---------------------------------------------------------------- legacy pick-ups

void FeedbackPopups::PickUIColours(SpawnManager& s, const std::string& name, std::string& header,
                                   std::string& sound) {
    // Leaves its result in the spawner's four colour fields, which SpawnUI reads right after, and
    // may replace the header and sound passed in. It is more than a colour table: the name "Kill"
    // also advances the streak and reports it to the achievements, so it must run once per kill.
    const Color white = Color::white;
    const Color grey = Color::grey;
    const Color black = Color::black;
    auto pick = [&](const Color& text, const Color& outline) {
        s._c = text;
        s._cStroke = outline;
        s._cDesc = text;
        s._cDescStroke = outline;
    };
    // Defaults for names not listed below: white text with a fully transparent outline. They are
    // reset on each call so that colours of the previous pick-up do not carry over.
    s._c = white;
    s._cStroke = Color(1, 1, 1, 0);
    s._cDesc = white;
    s._cDescStroke = Color(1, 1, 1, 0);
    if (name == "HealthBig") {
        pick(s.colorRed, black);
    } else if (name == "Kill") {
        const float now = engine::Time::time();
        // The ten seconds run from the previous kill, not from the first of the streak. Kills at
        // 0, 8 and 17 seconds count 1, 2, 3; one at 30 comes 13 seconds after the last and starts
        // again at 1.
        s.killNumber = s.killNumber > 0 && now - s.killTime <= 10.0f ? s.killNumber + 1 : 1;
        s.killTime = now;
        if (AchievementSystem* a = AchievementSystem::Instance.get()) a->OnKillStreak(s.killNumber);
        switch (s.killNumber) {
            case 1:
                header = "OneKill";
                pick(white, grey);
                break;
            case 2:
                header = "DoubleKill";
                pick(s.colorOrange, s.colorRed);
                break;
            case 3:
                header = "TripleKill";
                pick(s.colorRed, s.colorPink);
                break;
            case 4:
                header = "MultiKill";
                pick(s.colorPink, s.colorPurple);
                break;
            // Five kills and more share this header while the count itself keeps growing.
            default:
                header = "UltraKill";
                pick(s.colorPurple, black);
                break;
        }
    } else if (name == "QuestComplete" || name == "Weapon") {
        pick(s.colorBlue, white);
    } else if (name == "Gold" || name == "PickUp") {
        pick(s.colorYellow, white);
    } else if (name == "StarterItems") {
        pick(s.colorYellow, white);
        sound = "ItemGet";
    } else if (name == "Purchase") {
        pick(s.colorOrange, s.colorYellow);
    } else if (name == "Headshot") {
        pick(black, s.colorRed);
        sound = "Interface/PickUpHeadshot";
    } else if (name == "LevelUp") {
        pick(Color::red, s.colorRed);
    } else if (name == "NoMana" || name == "NoAds") {
        pick(grey, white);
    } else if (name == "Close") {
        pick(white, grey);
    }
}

void FeedbackPopups::SpawnUI(SpawnManager& spawner, const std::string& name,
                             const std::string& header, const std::string& description,
                             const std::string& sound,
                             const std::shared_ptr<engine::Sprite>& icon) {
    Transform* pickUps = spawner.PickUps.get();
    // Blanks the parts of pick-ups still under the anchor, so that an older one does not show
    // through the new one. A popup reused from there also starts blank, and its icon stays hidden
    // unless one is passed.
    if (pickUps) {
        for (int i = 0; i < pickUps->childCount(); ++i) {
            const GameObject* child = pickUps->GetChild(i)->gameObject();
            for (const char* part : {"Icon", "Header", "Description"}) {
                if (GameObject* go = Child(child, part)) go->SetActive(false);
            }
        }
    }
    std::string title = header;
    std::string clip = sound;
    // Comes before the visibility check below on purpose: the streak has to advance and the sound
    // has to play even when the PickUps anchor is missing or inactive. Working on copies lets the
    // header and sound be replaced without touching the caller's strings.
    PickUIColours(spawner, name, title, clip);
    if (!clip.empty()) PlaySound(clip);
    if (!pickUps || !pickUps->gameObject()->activeInHierarchy()) return;

    GameObject* popup = SpawnUnder(spawner, "Pickup", pickUps, "PickUps");
    if (!popup) return;
    SetLocalPoint(popup->transform(), Vector3(0.0f, 64.0f, 0.0f));
    if (GameObject* iconObj = Child(popup, "Icon"); iconObj && icon) {
        iconObj->SetActive(true);
        SetIcon(popup, "Icon", icon);
        SetLocalPoint(iconObj->transform(), Vector3(0.0f, 128.0f, 0.0f));
        // Nearly invisible at this size, the icon is set small before its scale and rotation
        // tweens are replayed.
        iconObj->transform()->SetLocalScale(Vector3(0.001f, 0.001f, 0.001f));
        PlayTweens<XTweenScale, XTweenRotation>(iconObj);
    }
    // Fills one text part and switches it back on after the blanking above. Text, colours and
    // outline are in place before its tweens restart.
    auto show = [&](const char* part, const std::string& text, const Color& c,
                    const Color& stroke) {
        GameObject* go = Child(popup, part);
        if (!go) return;
        go->SetActive(true);
        if (auto* label = go->GetComponent<engine::Text>()) {
            label->text = text;
            label->color = c;
        }
        if (auto* outline = go->GetComponent<engine::Outline>()) outline->effectColor = stroke;
        PlayTweens(go);
    };
    show("Header", title, spawner._c, spawner._cStroke);
    show("Description", description, spawner._cDesc, spawner._cDescStroke);
}

void FeedbackPopups::SpawnPickEffect(SpawnManager& spawner, const std::string& name,
                                     const Vector3& worldPoint) {
    std::string popupName;
    Transform* goal = nullptr;
    // "Coin" and "Item" share one template and differ only in where they fly to. An unknown name
    // is ignored without a warning.
    if (name == "Dino") {
        popupName = "Pickeffect2";
        goal = spawner.DinoPos.get();
    } else if (name == "Coin") {
        popupName = "Pickeffect";
        goal = spawner.CoinPos.get();
    } else if (name == "Item") {
        popupName = "Pickeffect";
        goal = spawner.BagPos.get();
    } else {
        return;
    }
    engine::Canvas* canvas = spawner.UICanvas.get();
    const engine::Camera* cam = engine::Camera::main();
    if (!canvas || !cam || !goal) {
        engine::Debug::LogWarning("[Popups] no canvas, camera or goal: no " + popupName + " shown");
        return;
    }
    if (cam->pixelHeight() <= 0) {
        engine::Debug::LogWarning("[Popups] zero screen height: no " + popupName + " shown");
        return;
    }
    const Vector3 screen = cam->WorldToScreenPoint(worldPoint);
    // A scale factor of zero is replaced by 1, since it is used as a divisor.
    const float factor = canvas->scaleFactor() != 0.0f ? canvas->scaleFactor() : 1.0f;
    Vector2 half;
    if (const auto* box = canvas->GetComponent<engine::RectTransform>())
        half = box->sizeDelta() * 0.5f;
    const Vector3 start((screen.x - half.x) / factor, (screen.y - half.y) / factor, 0.0f);
    GameObject* popup = SpawnUnder(spawner, popupName, canvas->transform(), "UICanvas");
    if (!popup) return;
    spawner.PickVec = start;
    SetLocalPoint(popup->transform(), start);
    if (auto* move = popup->GetComponent<EffectMove>()) {
        // The goal may sit anywhere in the UI hierarchy, so its world position is converted to the
        // canvas's local space, under which the popup was just spawned.
        const Vector3 end = canvas->transform()->InverseTransformPoint(goal->position());
        move->StartMove(start, end, 1.0f, name);
    }
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) {
        if (Transform* main = hud->CanvasMain.get()) {
            if (auto* box = popup->GetComponent<engine::RectTransform>()) {
                // Moved only after placement, because the start point was applied relative to the
                // canvas. Keeping the world pose stops the popup from jumping when its parent
                // changes; the scale is then set to 1, since keeping the pose can alter it.
                box->SetParentKeepWorld(main);
            } else {
                popup->transform()->SetParent(main, true);
            }
            popup->transform()->SetLocalScale(Vector3::one);
        }
    }
}

}  // namespace game
