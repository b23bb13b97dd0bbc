#include "screens/feedback.h"

#include <nlohmann/json.hpp>

#include "core/save_store.h"
#include "platform/application.h"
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
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---------------------------------------------------------------- the start menu's side

void StartSceneUI::ShowFeedbackPanel() {
    screens::Show(m_FeedbackPanel, true);
    if (engine::InputField* input = FeedbackIput.get()) input->SetText("");
}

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

engine::Routine StartSceneUI::PostRequest(std::string jsonData) {
    // TODO(platform): POST jsonData to `url` through the engine's HTTP client with the headers
    // "Content-Type" and "accept" both "application/json"; log "Response: " + the body (read up
    // to 64 KB, one line) on success, else "Error: " + the transport's message.
    engine::Debug::LogWarning("[StartSceneUI] no HTTP client: feedback of " +
                              std::to_string(jsonData.size()) + " bytes to " + url + " not sent");
    co_return;
}

std::string StartSceneUI::StorePageUrl(std::string_view packageId) {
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
    // TODO(ads): MobileAdsManager::ShowBannerAds (lower centre).
    gameObject()->SetActive(false);
}

void PanelMore::BackMainScene() {
    SaveStore::IsShowStartMainPanel = true;
    // TODO(ads): MobileAdsManager::ShowInterstitialAds("StartScene"), which loads the start scene
    // after its interstitial. Without the ad manager the start scene loads at once.
    engine::SceneManager::LoadScene("StartScene");
}

}  // namespace game
