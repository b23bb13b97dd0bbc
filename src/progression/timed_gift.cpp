/*
 * Gives out a free gem gift on a timer, shows it on a panel and animates the button that leads to
 * it. The service keeps two stored values, the time of the last claim and the length of the next
 * wait, and works out readiness, remaining time and payment from them and the clock whenever it is
 * asked. No countdown runs anywhere, so time spent outside the app counts too. A claim pays first,
 * then moves both stored values on and raises OnGiftChanged; the service raises the same event on
 * scene loads and on return to the app, and the panel redraws on it. The button animation polls
 * the service each frame instead of listening.
 */
#include "progression/timed_gift.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ads/mobile_ads_manager.h"
#include "core/analytics_manager.h"
#include "core/audio_manager.h"
#include "core/save_store.h"
#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/text_format.h"
#include "platform/time.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "progression/daily_quest_system.h"
#include "screens/start_scene_ui.h"

namespace game {

using engine::DateTime;
using engine::Prefs;

namespace {

DateTime UtcNow() {
    return engine::DateTimeNow::Utc();
}

std::string ReadyText() {
    return DauRetentionLoc::Get("TimedGift_Ready", "Ready!");
}

// Splits a count of seconds into two-digit fields. Without hours the minutes are not cut at 59:
// 3725 gives "01:02:05" with hours and "62:05" without.
std::string Clock(std::int64_t totalSeconds, bool withHours) {
    const std::int64_t h = totalSeconds / 3600, m = (totalSeconds / 60) % 60, s = totalSeconds % 60;
    const auto text = withHours ? engine::FormatComposite("{0:00}:{1:00}:{2:00}", {h, m, s})
                                : engine::FormatComposite("{0:00}:{1:00}", {totalSeconds / 60, s});
    return text.value_or("");
}

}  // namespace

// ---------------------------------------------------------------- service

void TimedGiftSystem::InstallStartupHook() {
    engine::Engine::Current().AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad,
                                             [] { AutoCreate(); });
}

// Looks for a component in the scene as well as for Instance, so one placed there by hand also
// stops a second from being made.
void TimedGiftSystem::AutoCreate() {
    if (Instance || engine::FindObjectOfType<TimedGiftSystem>()) return;
    engine::GameObject::Create("[TimedGiftSystem]")->AddComponent<TimedGiftSystem>();
}

void TimedGiftSystem::Awake() {
    // The first service wins. A later one destroys its own object and returns before it
    // subscribes, so scene loads are not announced twice.
    if (TimedGiftSystem* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    sceneLoaded_ =
        engine::SceneManager::sceneLoaded().Subscribe([](const std::string&) { OnGiftChanged(); });
}

void TimedGiftSystem::OnDestroy() {
    sceneLoaded_.Reset();
    // A duplicate destroyed by Awake must not clear the registration of the service that stays,
    // hence the comparison.
    if (Instance.get() == this) Instance = nullptr;
}

// The wait goes on while the app is paused, so listeners have to redraw on return.
void TimedGiftSystem::OnApplicationPause(bool paused) {
    if (!paused) OnGiftChanged.Raise();
}

void TimedGiftSystem::OnApplicationFocus(bool focused) {
    if (focused) OnGiftChanged.Raise();
}

float TimedGiftSystem::NextDelayHours() const {
    const float h = Prefs::GetFloat(PrefsDelayHours, MinDelayHours);
    // Tested before the clamp because a NaN compares false with both bounds and would pass through
    // it. An infinite value also reads as 2 hours here, not as 4.
    if (!std::isfinite(h)) return MinDelayHours;
    return std::clamp(h, MinDelayHours, MaxDelayHours);
}

void TimedGiftSystem::SetNextDelayHours(float hours) {
    Prefs::SetFloat(PrefsDelayHours, std::isfinite(hours)
                                         ? std::clamp(hours, MinDelayHours, MaxDelayHours)
                                         : MinDelayHours);
}

// Tries the stored text as a tick count, then as a date with or without a zone, then as a date in
// the device's own format. Text that none of them reads gives the earliest date, which
// HasClaimedBefore takes as never claimed.
DateTime TimedGiftSystem::LastClaimUtc() const {
    const std::string text = Prefs::GetString(PrefsLastClaim, "");
    if (text.empty()) return DateTime::MinValue();
    if (const auto ticks = engine::ParseInt64(text); ticks && *ticks > 0) {
        // A count past the calendar's end is not a time: never claimed.
        return DateTime::FromTicks(*ticks).value_or(DateTime::MinValue());
    }
    std::string_view trimmed = text;
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);
    if (const auto zoned = DateTime::ParseZoned(trimmed)) {
        if (zoned->offsetMinutes) return *DateTime::Parse(trimmed);
        return engine::DateTimeNow::ToUniversal(zoned->time);  // no zone: local time
    }
    if (const auto local = engine::DeviceCulture::ParseDateTime(trimmed))
        return engine::DateTimeNow::ToUniversal(*local);
    return DateTime::MinValue();
}

// Stores the tick count as decimal text, the first form LastClaimUtc tries. A time without a tick
// count leaves the old value in place. Nothing is flushed here; Claim calls Prefs::Save once both
// values are set.
void TimedGiftSystem::SetLastClaimUtc(const DateTime& utc) {
    if (const auto ticks = utc.Ticks()) Prefs::SetString(PrefsLastClaim, std::to_string(*ticks));
}

bool TimedGiftSystem::HasClaimedBefore() const {
    return LastClaimUtc() > DateTime::MinValue().AddDays(1);
}

// Adds the stored wait to the last claim: a claim at 10:00 with a wait of 2.5 hours adds 9000
// seconds and gives 12:30.
DateTime TimedGiftSystem::NextAvailableUtc() const {
    if (!HasClaimedBefore()) return UtcNow();
    // Too late in the calendar to add the delay: counts as never claimed.
    return LastClaimUtc()
        .TryAddSeconds(static_cast<double>(NextDelayHours()) * 3600.0)
        .value_or(UtcNow());
}

double TimedGiftSystem::RemainingSeconds() const {
    // Subtracts in microseconds and keeps the fraction, so half a second left still blocks a claim
    // although a clock cut to whole seconds already shows zero.
    const std::int64_t micros = NextAvailableUtc().ToUnixMicros() - UtcNow().ToUnixMicros();
    return micros > 0 ? static_cast<double>(micros) / 1e6 : 0.0;
}

// Maps a wait of 2 to 4 hours onto 5 to 10 gems: 2 h pays 5, 2.5 h 6, 3 h 8 (7.5 rounded), 3.5 h 9
// and 4 h 10. The formula holds these bounds as plain numbers, so it must change together with the
// constants in the header.
int TimedGiftSystem::PreviewGems() const {
    const float t = (NextDelayHours() - 2.0f) * 0.5f;
    if (t < 0.0f) return MinGems;
    return engine::Mathf::RoundToInt(5.0f + 5.0f * std::min(t, 1.0f));
}

bool TimedGiftSystem::Claim(bool doubled) {
    if (!CanClaim()) return false;
    // Taken before the delay changes below, because PreviewGems pays for the wait that has just
    // ended, not for the next one.
    const int gems = PreviewGems() * (doubled ? 2 : 1);
    SaveStore::AddGameGems(gems);
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) {
        a->TrackEventResource(engine::FlowType::Source, "Gem", static_cast<float>(gems), "Reward",
                              doubled ? "TimedGiftAd" : "TimedGift");
        a->TrackEventDesign(doubled ? "TimedGift:Claim:Ad" : "TimedGift:Claim:Base", gems);
    }
    // Must be read before the new claim time is stored; afterwards it would be true even for a
    // first claim. The first claim sets the wait to 2 hours and later ones give 2.5, 3, 3.5 and 4,
    // where it stays. Six claims in a row therefore pay 5, 5, 6, 8, 9 and 10 gems undoubled.
    const bool before = HasClaimedBefore();
    SetLastClaimUtc(UtcNow());
    SetNextDelayHours(before ? std::min(NextDelayHours() + DelayStepHours, MaxDelayHours)
                             : MinDelayHours);
    Prefs::Save();
    OnGiftChanged.Raise();
    return true;
}

DateTime TimedGiftSystem::GetNextFireLocalTime() const {
    // A gift that is already waiting gets a moment one minute ahead, since its own time has
    // passed.
    if (CanClaim()) return engine::DateTimeNow::Local().AddSeconds(60);
    return engine::DateTimeNow::ToLocal(NextAvailableUtc());
}

// ---------------------------------------------------------------- panel

TimedGiftUI::TimedGiftUI(const TimedGiftUI& o)
    : Script(o),
      panel(o.panel),
      titleText(o.titleText),
      coinsText(o.coinsText),
      countdownText(o.countdownText),
      claimButton(o.claimButton),
      adBonusButton(o.adBonusButton),
      closeButton(o.closeButton) {}

engine::GameObject* TimedGiftUI::PanelObject() const {
    return panel.get() ? panel.get() : gameObject();
}

bool TimedGiftUI::IsShown() const {
    return PanelObject()->activeInHierarchy();
}

void TimedGiftUI::Awake() {
    Instance = this;
    // The click handlers hold a checked reference instead of the bare pointer, so a click after
    // the panel is destroyed does nothing.
    engine::Ref<TimedGiftUI> self(this);
    auto bind = [&](const engine::Ref<engine::Button>& button, void (TimedGiftUI::*method)()) {
        if (engine::Button* b = button.get()) {
            b->onClick.AddListener([self, method] {
                if (TimedGiftUI* ui = self.get()) (ui->*method)();
            });
        }
    };
    bind(claimButton, &TimedGiftUI::OnClaimClicked);
    bind(adBonusButton, &TimedGiftUI::OnAdBonusClicked);
    bind(closeButton, &TimedGiftUI::OnClose);
    // Starts hidden, but only when the panel is a separate object: switching off its own object
    // would switch off this script as well.
    if (panel.get() && panel.get() != gameObject()) panel->SetActive(false);
}

void TimedGiftUI::OnEnable() {
    // Capturing the bare pointer works because OnDisable drops the subscription before the object
    // can go away.
    giftChanged_ = TimedGiftSystem::OnGiftChanged.Subscribe([this] { Refresh(); });
    Refresh();
}

void TimedGiftUI::OnDisable() {
    giftChanged_.Reset();
}

void TimedGiftUI::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void TimedGiftUI::Update() {
    if (PanelObject()->activeInHierarchy()) Refresh();
}

void TimedGiftUI::Show() {
    PanelObject()->SetActive(true);
    // With a separate panel object this script may be enabled already, so activating the panel
    // does not run OnEnable and the texts need this refresh.
    Refresh();
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayButtonSound();
}

void TimedGiftUI::Hide() {
    PanelObject()->SetActive(false);
}

void TimedGiftUI::Refresh() {
    const TimedGiftSystem* gift = TimedGiftSystem::Instance.get();
    if (!gift) return;
    const bool ready = gift->CanClaim();
    if (engine::Text* t = titleText.get())
        t->text = DauRetentionLoc::Get("TimedGift_Title", "Gift");
    if (engine::Text* t = coinsText.get()) t->text = "+" + std::to_string(gift->PreviewGems());
    if (engine::Text* t = countdownText.get()) {
        // The cast drops the fraction: 59.9 seconds left reads "00:00:59".
        t->text =
            ready ? ReadyText() : Clock(static_cast<std::int64_t>(gift->RemainingSeconds()), true);
    }
    if (engine::Button* b = claimButton.get()) b->SetInteractable(ready);
    if (engine::Button* b = adBonusButton.get()) {
        MobileAdsManager* ads = MobileAdsManager::Instance.get();
        // The bonus button needs both a waiting gift and a loaded video, and disappears when
        // either is missing.
        const bool video = ready && ads && ads->IsRewardAdReady();
        b->gameObject()->SetActive(video);
        b->SetInteractable(video);
    }
}

std::string TimedGiftUI::FormatRemaining(const TimedGiftSystem* system) {
    if (!system) return "";
    if (system->CanClaim()) return ReadyText();
    const auto total = static_cast<std::int64_t>(system->RemainingSeconds());
    return Clock(total, total >= 3600);
}

void TimedGiftUI::OnClaimClicked() {
    if (TimedGiftSystem* gift = TimedGiftSystem::Instance.get()) gift->Claim(false);
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("ItemGet");
    Refresh();
}

void TimedGiftUI::OnAdBonusClicked() {
    TimedGiftSystem* gift = TimedGiftSystem::Instance.get();
    if (!gift || !gift->CanClaim()) return;
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // Without a video the click still pays the single gift. Claim raises OnGiftChanged, which
    // redraws the panel.
    if (!ads || !ads->IsRewardAdReady()) {
        gift->Claim(false);
        return;
    }
    // The video pays only when it ends; it claims on whatever gift service exists by then.
    engine::Ref<TimedGiftUI> self(this);
    ads->ShowRewardedAd(AdCallback([self] {
        // Claim checks the timer again, so a gift taken while the video ran is not paid a second
        // time.
        if (TimedGiftSystem* current = TimedGiftSystem::Instance.get()) current->Claim(true);
        if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("ItemGet");
        if (TimedGiftUI* ui = self.get()) ui->Refresh();
    }));
}

void TimedGiftUI::OnClose() {
    if (StartSceneUI* menu = StartSceneUI::main.get()) {
        menu->HideTimedGiftPanel();
    } else {
        Hide();
    }
}

// ---------------------------------------------------------------- button animation

void TimedGiftReadyAnim::Awake() {
    // Keeps the resting pose. Update computes each frame's pose from it and not from the previous
    // frame, so scale and rotation do not drift.
    _t = transform();
    _baseScale = transform()->localScale();
    _baseRot = transform()->localRotation();
}

void TimedGiftReadyAnim::ResetPose() {
    if (engine::Transform* t = _t.get()) {
        t->SetLocalScale(_baseScale);
        t->SetLocalRotation(_baseRot);
    }
}

void TimedGiftReadyAnim::OnDisable() {
    ResetPose();
    // Forgetting the state makes a gift that still waits count as a change on the next enable,
    // which restarts the wiggle at once.
    _ready = false;
}

void TimedGiftReadyAnim::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    if (const TimedGiftSystem* gift = TimedGiftSystem::Instance.get()) {
        const bool ready = gift->CanClaim();
        if (ready != _ready) {
            _ready = ready;
            if (ready) {
                _nextWiggle = now;
            } else {
                ResetPose();
            }
        }
    } else if (_ready) {
        _ready = false;
        ResetPose();
    }
    engine::Transform* t = _t.get();
    if (!_ready || !t) return;
    const float pi = std::numbers::pi_v<float>;
    // Shifts the sine from -1..1 to 0..1, so the scale swings between the resting size and
    // pulseScale: 1.0 to 1.1 by default, 1.6 times a second.
    const float s = std::clamp(0.5f + 0.5f * std::sin(2.0f * pi * pulseSpeed * now), 0.0f, 1.0f);
    t->SetLocalScale(_baseScale * (1.0f + (pulseScale - 1.0f) * s));
    // With the defaults a wiggle starts every 2.4 seconds and lasts 0.6, leaving 1.8 seconds of
    // rest.
    if (now >= _nextWiggle) {
        _wiggleUntil = now + wiggleDuration;
        _nextWiggle = now + wiggleInterval;
    }
    if (now < _wiggleUntil && wiggleDuration > 0.0f) {
        // p runs from 0 to 1 over the wiggle. The sine makes four full swings in that time while
        // the factor 1 - p fades them out: at p = 1/16 the angle is 12 * 15/16 = 11.25 degrees,
        // and it ends at zero.
        const float p = 1.0f - (_wiggleUntil - now) / wiggleDuration;
        const float angle = wiggleAngle * (1.0f - p) * std::sin(8.0f * pi * p);
        t->SetLocalRotation(_baseRot *
                            engine::Quaternion::AngleAxis(angle, engine::Vector3::forward));
    } else {
        t->SetLocalRotation(_baseRot);
    }
}

}  // namespace game
