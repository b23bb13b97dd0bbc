#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"

namespace engine {

enum class NotificationImportance { None, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

// One local notification as the game hands it to the device.
struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    DateTime fireTime;  // local time
    bool shouldAutoCancel = true;
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    Notification notification;
};

enum class NotificationPermission { RequestPending, Allowed, Denied };

// A permission request: answered on the next frame.
class NotificationPermissionRequest {
  public:
    NotificationPermission status() const { return status_; }

  private:
    friend class NotificationCenter;
    NotificationPermission status_ = NotificationPermission::RequestPending;
    std::int64_t frame_ = 0;
};

// The device's local notifications, headless: channels and scheduled notifications are kept in
// the data folder's "notifications.json" ({"channels": [...], "scheduled": [...]}, each entry with
// "id", "channel", "title", "body", "smallIcon", "largeIcon", "autoCancel" and the local
// "fireTime" as "yyyy-MM-ddTHH:mm:ss"), rewritten safely after every change. An unreadable file
// starts empty. Nothing is ever delivered: the file is what the device would show later.
class NotificationCenter : public EngineService {
  public:
    static constexpr int kRank = kRankNotifications;
    NotificationCenter();

    static NotificationCenter& Get() { return Engine::Current().Service<NotificationCenter>(); }
    static constexpr std::string_view kFileName = "notifications.json";

    void RegisterChannel(const NotificationChannel& channel);
    std::shared_ptr<NotificationPermissionRequest> RequestPermission();
    // A notification with the same id replaces the earlier one.
    void SendNotification(int id, const Notification& notification, std::string_view channel);
    // Removes every displayed and scheduled notification of the application.
    void CancelAll();

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    const ScheduledNotification* Find(int id) const;
    // Tests: how the next permission requests are answered (granted by default).
    void SetPermissionAnswer(bool granted) { grant_ = granted; }

    void BeforeUpdate() override;

  private:
    void Load();
    void Save() const;
    std::string path_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::vector<std::shared_ptr<NotificationPermissionRequest>> pending_;
    bool grant_ = true;
};

}  // namespace engine
