#pragma once

#include <string>

#include "platform/quests/message_system.h"

namespace testing_support {

// Counts the quest messages of one (message, parameter) pair while it lives.
struct QuestMessageCounter : engine::MessageListener {
    QuestMessageCounter(std::string message, std::string parameter) {
        engine::MessageSystem::AddListener(this, std::move(message), std::move(parameter));
    }
    void OnMessage(const engine::MessageArgs&) override { ++count; }
    int count = 0;
};

}  // namespace testing_support
