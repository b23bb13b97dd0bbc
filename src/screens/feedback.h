#pragma once

#include <string>

#include "platform/game_object.h"

namespace game {

// The feedback request's body: the application tag, the device model and the player's text.
struct FeedbackData {
    std::string app_id;
    std::string user_id;
    std::string content;

    FeedbackData(std::string appId, std::string userId, std::string text)
        : app_id(std::move(appId)), user_id(std::move(userId)), content(std::move(text)) {}

    // {"app_id":...,"user_id":...,"content":...}: members in that order, no white space,
    // invalid UTF-8 replaced.
    std::string ToJson() const;
};

// The more-apps scene's panel: other applications' store pages and the way back.
class PanelMore : public engine::Script {
  public:
    // ButtonName: the package identifier of the advertised application.
    void ClickMoreApp(const std::string& ButtonName);
    void CloseMoreApp();
    void BackMainScene();
};

}  // namespace game
