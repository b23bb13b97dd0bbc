#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Object;

// A value carried by a message: a whole number, a float or a text.
using MessageValue = std::variant<int, float, std::string>;

// What a listener sees of one message; valid only while it is being handled.
struct MessageArgs {
    Object* sender = nullptr;
    Object* target = nullptr;
    std::string_view message;
    std::string_view parameter;
    std::span<const MessageValue> values;

    const MessageValue* FirstValue() const { return values.empty() ? nullptr : &values.front(); }
};

// Something that handles messages of the bus. Its registrations end when it is destroyed.
class MessageListener {
  public:
    MessageListener() = default;
    // A copy is a new listener without registrations.
    MessageListener(const MessageListener&) {}
    MessageListener& operator=(const MessageListener&) { return *this; }
    virtual ~MessageListener();
    virtual void OnMessage(const MessageArgs& args) = 0;
};

// The quest package's string message bus. A listener receives a message only for the (message,
// parameter) pairs it registered, each pair exactly. Adding and removing listeners while a
// message is being sent is safe: listeners added meanwhile wait for the next message, removed
// ones are not called again. Registrations last for one run (reset with every new engine).
class MessageSystem {
  public:
    MessageSystem() = delete;

    // A pair registered twice by the same listener is kept once.
    static void AddListener(MessageListener* listener, std::string message, std::string parameter);
    static void RemoveListener(MessageListener* listener, std::string_view message,
                               std::string_view parameter);
    static void RemoveAllListeners(MessageListener* listener);
    static bool IsListening(const MessageListener* listener, std::string_view message,
                            std::string_view parameter);
    static int ListenerCount();

    // Delivers to every listener of the pair, in the order they registered; the target is
    // passed on for the handlers to read.
    static void SendMessageWithTarget(Object* sender, Object* target, std::string_view message,
                                      std::string_view parameter,
                                      std::span<const MessageValue> values = {});
    static void SendMessage(Object* sender, std::string_view message, std::string_view parameter,
                            std::span<const MessageValue> values = {}) {
        SendMessageWithTarget(sender, nullptr, message, parameter, values);
    }
};

}  // namespace engine
