#pragma once

#include <string_view>
#include <utility>
#include <variant>

#include "platform/game_object.h"

namespace engine {

// The argument of a message sent by name: none, an int, or an int pair (the kit's drag-and-drop
// messages carry slot indices).
using MessageArgument = std::variant<std::monostate, int, std::pair<int, int>>;

// A component that answers messages sent by name to its object. It returns true for the names it
// has a handler for (and runs it), false for any other name.
class IMessageReceiver {
  public:
    virtual ~IMessageReceiver() = default;
    virtual bool ReceiveMessage(std::string_view name, const MessageArgument& argument) = 0;
};

class Messages {
  public:
    // Runs the handler named `name` on every live component of the object that has one, in
    // component order; a name that no component knows is not an error. Returns how many ran.
    static int Send(GameObject* target, std::string_view name,
                    const MessageArgument& argument = {});
};

}  // namespace engine
