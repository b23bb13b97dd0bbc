/*
 * Draws the family screen and turns its clicks into calls on the game systems. Enabling the panel
 * binds its buttons and refreshes it, which discards the member rows and builds new ones that
 * point back to the panel. Handlers call the family, care, ageing or ad systems, and those that
 * change what is listed refresh afterwards, directly or after a delay. The widgets hold no game
 * state of their own, so a change made elsewhere appears only at the next refresh.
 */
#include "packs/family_panel_ui.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/mobile_ads_manager.h"
#include "core/animal_stats.h"
#include "packs/ageing_system.h"
#include "packs/family_interaction.h"
#include "packs/pack_data.h"
#include "packs/player_family_system.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/screen_capture.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

namespace {

bool RewardAdReady() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // No ad manager counts as no ad ready, which keeps the ad buttons hidden.
    return ads && ads->IsRewardAdReady();
}

void Show(engine::Button* b, bool show) {
    // A null widget is skipped, so a layout may leave a button out.
    if (b) b->gameObject()->SetActive(show);
}

void Show(engine::GameObject* go, bool show) {
    if (go) go->SetActive(show);
}

}  // namespace

// ---------------------------------------------------------------- panel

void FamilyPanelUI::Log(const std::string& text) const {
    if (debugMode) engine::Debug::Log("[FamilyPanelUI] " + text);
}

void FamilyPanelUI::OnEnable() {
    // This runs on each enabling, so the binding has to stand being repeated.
    BindButtons();
    Refresh();
}

void FamilyPanelUI::Bind(engine::Button* button, std::function<void()> action) {
    bindings_.Rebind(button, std::move(action));
}

void FamilyPanelUI::BindButtons() {
    engine::Ref<FamilyPanelUI> self(this);
    // Wraps a method as a click handler that looks the panel up when clicked, so a handler
    // outliving the panel does nothing.
    auto to = [self](void (FamilyPanelUI::*method)()) {
        return [self, method] {
            if (FamilyPanelUI* p = self.get()) (p->*method)();
        };
    };
    Bind(breedButton.get(), to(&FamilyPanelUI::OnClickBreed));
    Bind(playButton.get(), to(&FamilyPanelUI::OnClickPlay));
    Bind(feedButton.get(), to(&FamilyPanelUI::OnClickFeed));
    Bind(adFeedButton.get(), to(&FamilyPanelUI::OnClickAdFeed));
    Bind(protectionButton.get(), to(&FamilyPanelUI::OnClickProtection));
    Bind(photoButton.get(), to(&FamilyPanelUI::OnClickPhoto));
    Bind(adGrowthButton.get(), to(&FamilyPanelUI::OnClickAdGrowth));
}

void FamilyPanelUI::Refresh() {
    RebuildMemberList();
    UpdateStatus();
    UpdateAdButtons();
}

void FamilyPanelUI::RebuildMemberList() {
    engine::Transform* content = memberListContent.get();
    const FamilyMemberItemUI* prefab = memberItemPrefab.get();
    if (!content || !prefab) return;
    // Out of the layout and the pointer's way now, gone at the end of the frame: a row's own
    // button may be what asked for the refresh.
    item_screens::DiscardChildren(content);
    PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
    const std::shared_ptr<PackData> family = fam ? fam->family : nullptr;
    // The old rows are already discarded here, so losing the family leaves an empty list and not
    // stale members.
    if (!family) return;
    // A copy: a row's set-up may not change the list, but nothing here relies on it.
    const std::vector<std::shared_ptr<PackMember>> members = family->members;
    for (const auto& m : members) {
        if (!m || !m->IsAlive()) continue;
        FamilyMemberItemUI* row = engine::Instantiate(prefab, content);
        // Switches the copy on in case the template itself is kept inactive.
        row->gameObject()->SetActive(true);
        row->Setup(m, this);
    }
}

void FamilyPanelUI::UpdateStatus() {
    engine::Text* text = statusText.get();
    if (!text) return;
    const PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
    const int living = fam && fam->family ? fam->family->GetAliveCount() : 0;
    // A count above 0 also proves that fam is not null, which the formatting depends on. With 3
    // living of 6 and an attack multiplier of 1.1 the text reads 成员: 3/6 and 攻击 x1.10.
    if (living > 0) {
        text->text =
            fmt::format("成员: {}/{}\n攻击 x{:.2f}  防御 x{:.2f}", living, fam->maxFamilyMembers,
                        fam->attackMultiplier, fam->defenseMultiplier);
    } else {
        text->text = "尚未建立家庭,去寻找配偶吧!";
    }
}

void FamilyPanelUI::UpdateAdButtons() {
    const bool ready = RewardAdReady();
    Show(adFeedButton.get(), ready);
    Show(adGrowthButton.get(), ready);
}

void FamilyPanelUI::OnClickBreed() {
    bool started = false;
    if (PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get()) started = fam->TryBreed();
    Log(started ? "繁殖已开始" : "无法繁殖");
    // The delayed refresh is scheduled whether or not breeding started, so a refused attempt also
    // redraws the list.
    Invoke(&FamilyPanelUI::Refresh, kBreedRefreshDelay);
}

void FamilyPanelUI::OnClickPlay() {
    if (FamilyInteraction* care = FamilyInteraction::Instance.get()) care->Play();
}

void FamilyPanelUI::OnClickFeed() {
    bool fed = false;
    if (FamilyInteraction* care = FamilyInteraction::Instance.get()) fed = care->FeedFamily();
    Log(fed ? "喂食成功" : "喂食失败");
    // Feeding is finished when FeedFamily returns, so the new hunger can be shown at once.
    Refresh();
}

void FamilyPanelUI::OnClickAdFeed() {
    if (FamilyInteraction* care = FamilyInteraction::Instance.get()) care->RestoreHungerByAd();
    // The reward comes through the ad's callback and not on return, so refreshing right here would
    // still show the old hunger.
    Invoke(&FamilyPanelUI::Refresh, kAdFeedRefreshDelay);
}

void FamilyPanelUI::OnClickProtection() {
    if (FamilyInteraction* care = FamilyInteraction::Instance.get())
        care->SetProtection(!care->isProtecting);
    // Must follow the switch, because the label is read back from isProtecting.
    UpdateProtectionButtonLabel();
}

void FamilyPanelUI::UpdateProtectionButtonLabel() {
    engine::Button* b = protectionButton.get();
    const FamilyInteraction* care = FamilyInteraction::Instance.get();
    if (!b || !care) return;
    // The search includes inactive children, so the label is also set while it is hidden.
    if (engine::Text* label = b->gameObject()->GetComponentInChildren<engine::Text>(true))
        label->text = care->isProtecting ? "保护:开" : "保护:关";
}

std::string FamilyPanelUI::PhotoName() {
    // The clock alone makes the name: nothing typed reaches a path.
    return "FamilyPhoto_" + engine::DateTimeNow::Local().Format("yyyyMMdd_HHmmss") + ".png";
}

void FamilyPanelUI::OnClickPhoto() {
    const std::string name = PhotoName();
    if (engine::ScreenCapture::CaptureScreenshot(name)) {
        Log("拍照: " + name);
        // Raised only when the capture reports success, with the same name that was passed to it.
        OnPhotoTaken.Raise(name);
    }
}

void FamilyPanelUI::OnClickAdGrowth() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // Asked again at the click, since the button's visibility dates from the last refresh and the
    // ad may be gone since.
    if (!ads || !ads->IsRewardAdReady()) return;
    ads->ShowRewardedAd(
        AdCallback::Bind(this, &FamilyPanelUI::AccelerateGrowth, "AccelerateGrowth"));
}

void FamilyPanelUI::AccelerateGrowth() {
    const PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
    AgeingSystem* ageing = AgeingSystem::Instance.get();
    if (!fam || !fam->family || !ageing) return;
    for (const auto& m : fam->family->members) {
        // One ad grows one cub, the first living one in list order. With an adult, a juvenile and
        // a newborn, the juvenile grows and the newborn waits for another ad.
        if (m && m->IsAlive() &&
            (m->ageStage == AgeStage::Newborn || m->ageStage == AgeStage::Juvenile)) {
            ageing->ForceGrowth(m);
            break;
        }
    }
    Refresh();
}

// ---------------------------------------------------------------- row

bool FamilyMemberItemUI::IsPlayer() const {
    const AnimalStats* s = member ? member->animalStats.get() : nullptr;
    if (!s) return false;
    // Either test is enough: the player's row is recognised by being the family system's own
    // player stats even if its flag is not set.
    if (PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get())
        return s == fam->PlayerStats() || s->isPlayer;
    return s->isPlayer;
}

void FamilyMemberItemUI::Setup(std::shared_ptr<PackMember> m, FamilyPanelUI* owner) {
    // Stored before RefreshTexts, which reads the member and returns early without one.
    member = std::move(m);
    panel = owner;
    RefreshTexts();
    // Rows are discarded at each panel refresh, so a handler must find its row again and do
    // nothing once it is gone.
    engine::Ref<FamilyMemberItemUI> self(this);
    auto to = [self](void (FamilyMemberItemUI::*method)()) {
        return [self, method] {
            if (FamilyMemberItemUI* r = self.get()) (r->*method)();
        };
    };
    bindings_.Rebind(renameButton.get(), to(&FamilyMemberItemUI::OnClickRename));
    bindings_.Rebind(trainButton.get(), to(&FamilyMemberItemUI::OnClickTrain));
    bindings_.Rebind(healCoinButton.get(), to(&FamilyMemberItemUI::OnClickHealCoin));
    bindings_.Rebind(healAdButton.get(), to(&FamilyMemberItemUI::OnClickHealAd));
}

void FamilyMemberItemUI::RefreshTexts() {
    if (!member) return;
    PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
    const AnimalStats* s = member->animalStats.get();
    // Without the family system the creature's own name stands in, and a fixed word if there is no
    // creature either.
    std::string name = fam ? fam->GetMemberName(member) : (s ? s->CreatureName : "Member");
    if (engine::Text* t = nameText.get()) t->text = name;
    // Filled in without notifying, so listeners do not take it for typing. Text not yet submitted
    // is overwritten.
    if (engine::InputField* input = nameInput.get()) input->SetTextWithoutNotify(name);
    const bool player = IsPlayer();
    if (engine::Text* t = statusText.get()) {
        t->text = fmt::format("{} / {}", player ? "首领(我)" : PackRoleName(member->role),
                              AgeStageName(member->ageStage));
    }
    if (engine::Slider* bar = hungerSlider.get()) {
        bar->gameObject()->SetActive(!player);
        // Maps hunger from 0..100 to the bar's 0..1, so 40 shows as 0.4. The player's row hides
        // the bar, since its hunger is never tracked here.
        if (!player) bar->SetValueWithoutNotify(std::clamp(member->hunger / 100.0f, 0.0f, 1.0f));
    }
    const float threshold = fam ? fam->hungryThreshold : 20.0f;
    // The limit is inclusive: at a threshold of 20, a hunger of 20 shows the warning and 20.5 does
    // not.
    Show(hungerWarningIcon.get(), !player && member->hunger <= threshold);
    Show(healCoinButton.get(), !player);
    Show(healAdButton.get(), !player && RewardAdReady());
}

void FamilyMemberItemUI::OnClickRename() {
    PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
    const engine::InputField* input = nameInput.get();
    if (!member || !fam || !input) return;
    const std::string text = input->text();
    // An empty field is ignored and the old name stays.
    if (text.empty()) return;
    fam->RenameMember(member->memberID, text);
    // Reads the name back from the family system, so the row shows what was stored and not what
    // was typed.
    RefreshTexts();
}

void FamilyMemberItemUI::OnClickTrain() {
    FamilyInteraction* care = FamilyInteraction::Instance.get();
    if (!member || !care) return;
    care->Train(member);
    RefreshTexts();
    // Kept last, because the panel's refresh discards this very row and builds a new one for the
    // member.
    if (FamilyPanelUI* owner = panel.get()) owner->Refresh();
}

void FamilyMemberItemUI::OnClickHealCoin() {
    FamilyInteraction* care = FamilyInteraction::Instance.get();
    if (!member || !care) return;
    // The result is not needed: a heal refused for lack of coins just redraws the same values.
    care->HealMemberByCoins(member);
    RefreshTexts();
    if (FamilyPanelUI* owner = panel.get()) owner->Refresh();
}

void FamilyMemberItemUI::OnClickHealAd() {
    FamilyInteraction* care = FamilyInteraction::Instance.get();
    if (!member || !care) return;
    // The heal itself comes later with the reward. The row shows no health, so redrawing now
    // misses nothing and brings the ad buttons up to date.
    care->HealMemberByAd(member);
    RefreshTexts();
    if (FamilyPanelUI* owner = panel.get()) owner->Refresh();
}

}  // namespace game
