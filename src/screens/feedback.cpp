/*
 * Sends the player's feedback as a JSON POST and opens store pages for rating and for other
 * applications. Sending packs the text with an application tag and the device model, starts a
 * coroutine and closes the panel without waiting for the reply. The coroutine later logs the
 * outcome and raises it as an event. The more-apps panel builds its links with the start menu's
 * helper.
 */
#include "screens/feedback.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ads/mobile_ads_manager.h"
#include "core/save_store.h"
#include "platform/application.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/url.h"
#include "screens/screen_calls.h"
#include "screens/start_scene_ui.h"

namespace game {

std::string FeedbackData::ToJson() const {
    nlohmann::ordered_json j;
    j["app_id"] = app_id;
    j["user_id"] = user_id;
    j["content"] = content;
    // With the library's default strict handler, dump would throw on invalid UTF-8 in the player's
    // text or the device model.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---------------------------------------------------------------- the start menu's side

void StartSceneUI::ShowFeedbackPanel() {
    screens::Show(m_FeedbackPanel, true);
    if (engine::InputField* input = FeedbackIput.get()) input->SetText("");
}

// Only emptiness is tested, so a text of spaces enables the button; a missing input field disables
// it.
void StartSceneUI::OnFeedbackInputChanged() {
    const engine::InputField* input = FeedbackIput.get();
    if (engine::Button* send = FeedbackBtn.get())
        send->SetInteractable(input && !input->text().empty());
}

void StartSceneUI::SendFeedback() {
    const engine::InputField* input = FeedbackIput.get();
    const FeedbackData data(
        "Tuvorlend" + engine::Application::productName() + engine::Application::identifier(),
        engine::SystemInfo::deviceModel(), input ? input->text() : "");
    StartRoutine(PostRequest(data.ToJson()));
    screens::Show(m_FeedbackPanel, false);
}

// The body comes by value so that the coroutine frame owns it: a reference to the caller's
// temporary could dangle once the routine suspends.
engine::Routine StartSceneUI::PostRequest(std::string jsonData) {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}, {"accept", "application/json"}};
    request.body = std::move(jsonData);
    request.maxBodyBytes = kFeedbackReplyLimit;
    request.totalTimeoutMs = FeedbackTimeoutMs;
    std::shared_ptr<engine::HttpOperation> op = engine::HttpClient::Get().Send(std::move(request));
    while (!op->isDone())
        co_await engine::NextFrame{};
    // The reply is the server's text: one log line, whatever it holds.
    std::string line = op->ok() ? "Response: " + op->body : "Error: " + op->error;
    // Each line-break character becomes one space, so "a\nb" turns into "a b"; the log and the
    // event get this same line.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (op->ok()) {
        engine::Debug::Log(line);
    } else {
        engine::Debug::LogWarning(line);
    }
    OnFeedbackResult.Raise(line);
}

std::string StartSceneUI::StorePageUrl(std::string_view packageId) {
    // Only the identifier is encoded. The base must carry no query of its own, since "?id=" is
    // appended as it stands.
    return StorePageBase.get() + "?id=" + engine::UrlEncode(packageId);
}

void StartSceneUI::RateButton() {
    screens::Design("setting:Rate");
    ButtonSound();
    hasClickedRateButton = true;
    engine::Application::OpenURL(StorePageUrl(engine::Application::identifier()));
}

// ---------------------------------------------------------------- more apps

void PanelMore::ClickMoreApp(const std::string& ButtonName) {
    engine::Application::OpenURL(StartSceneUI::StorePageUrl(ButtonName));
}

void PanelMore::CloseMoreApp() {
    screens::BottomBanner();
    gameObject()->SetActive(false);
}

void PanelMore::BackMainScene() {
    // Set before either way of loading, so the flag is already in place when the start scene comes
    // up.
    SaveStore::IsShowStartMainPanel = true;
    // The ad manager loads the scene after its interstitial (or at once with none ready); without
    // the manager the start scene loads at once.
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get()) {
        ads->ShowInterstitialAds("StartScene");
    } else {
        engine::SceneManager::LoadScene("StartScene");
    }
}

}  // namespace game
