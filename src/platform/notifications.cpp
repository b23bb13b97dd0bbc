/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to one JSON
 * file under the data path. The constructor reads that file; afterwards RegisterChannel,
 * SendNotification and CancelAll change a list and then rewrite the whole file through Save.
 * Permission requests take a separate path: they are held in memory only, and BeforeUpdate answers
 * them on a later frame from grant_.
 */
#include "platform/notifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/file_system.h"
#include "platform/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Whole seconds and no offset, so a fraction of a second in a fire time does not survive a save
// and reload.
constexpr std::string_view kFireTimePattern = "yyyy-MM-ddTHH:mm:ss";

const char* ImportanceName(NotificationImportance i) {
    switch (i) {
        case NotificationImportance::None:
            return "none";
        case NotificationImportance::Low:
            return "low";
        case NotificationImportance::Default:
            return "default";
        case NotificationImportance::High:
            return "high";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "default";
}

// Inverse of ImportanceName. Missing or unknown text becomes Default, so a channel is not lost
// over its importance.
NotificationImportance ImportanceFrom(const std::string& s) {
    if (s == "none") return NotificationImportance::None;
    if (s == "low") return NotificationImportance::Low;
    if (s == "high") return NotificationImportance::High;
    return NotificationImportance::Default;
}

// A missing key and a value of another type both give an empty string; without the type check, get
// would throw on a number.
std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

NotificationCenter::NotificationCenter() : path_(FileSystem::DataPath(kFileName)) {
    Load();
}

// Appends without clearing the lists first, so it relies on running while they are still empty, as
// in the constructor.
void NotificationCenter::Load() {
    if (path_.empty() || !FileSystem::FileExists(path_)) return;
    std::string text;
    if (FileResult r = FileSystem::ReadAllText(path_, text); !r) {
        Debug::LogWarning("[Notifications] " + path_ + " could not be read (" + r.error +
                          "); starting without notifications");
        return;
    }
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogWarning("[Notifications] " + path_ +
                          " is not readable JSON; starting without notifications");
        return;
    }
    // Entries that are not readable are dropped one by one; the rest are kept.
    if (auto c = j.find("channels"); c != j.end() && c->is_array()) {
        for (const json& e : *c) {
            if (!e.is_object() || Text(e, "id").empty()) continue;
            channels_.push_back({Text(e, "id"), Text(e, "name"), Text(e, "description"),
                                 ImportanceFrom(Text(e, "importance"))});
        }
    }
    if (auto s = j.find("scheduled"); s != j.end() && s->is_array()) {
        for (const json& e : *s) {
            if (!e.is_object()) continue;
            auto id = e.find("id");
            auto fire = DateTime::ParseZoned(Text(e, "fireTime"));
            // The id must be an integer (7 passes, 7.0 and "7" do not) because later lookups go by
            // it. The offset test matches Save, which writes times without one.
            if (id == e.end() || !id->is_number_integer() || !fire || fire->offsetMinutes) continue;
            ScheduledNotification n;
            n.id = id->get<int>();
            n.channel = Text(e, "channel");
            n.notification.title = Text(e, "title");
            n.notification.text = Text(e, "body");
            n.notification.smallIcon = Text(e, "smallIcon");
            n.notification.largeIcon = Text(e, "largeIcon");
            n.notification.fireTime = fire->time;
            auto ac = e.find("autoCancel");
            // Only an explicit false turns this off; a missing or non-boolean value counts as
            // true.
            n.notification.shouldAutoCancel = ac == e.end() || !ac->is_boolean() || ac->get<bool>();
            scheduled_.push_back(std::move(n));
        }
    }
}

void NotificationCenter::Save() const {
    // Without a path the lists still work, but last only as long as this object.
    if (path_.empty()) return;
    json channels = json::array();
    for (const auto& c : channels_) {
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", ImportanceName(c.importance)}});
    }
    json scheduled = json::array();
    for (const auto& s : scheduled_) {
        const Notification& n = s.notification;
        scheduled.push_back({{"id", s.id},
                             {"channel", s.channel},
                             {"title", n.title},
                             {"body", n.text},
                             {"smallIcon", n.smallIcon},
                             {"largeIcon", n.largeIcon},
                             {"autoCancel", n.shouldAutoCancel},
                             {"fireTime", n.fireTime.Format(kFireTimePattern)}});
    }
    const json doc = {{"channels", channels}, {"scheduled", scheduled}};
    // A failed write only warns. The lists stay as they are, and the next Save writes them in full
    // again.
    if (FileResult r = FileSystem::WriteAllText(path_, doc.dump(2) + "\n"); !r)
        Debug::LogWarning("[Notifications] " + path_ + " could not be written: " + r.error);
}

void NotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    auto it = std::find_if(channels_.begin(), channels_.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Replacing in place keeps ids unique and the channel's position unchanged.
    if (it != channels_.end()) {
        *it = channel;
    } else {
        channels_.push_back(channel);
    }
    Save();
}

std::shared_ptr<NotificationPermissionRequest> NotificationCenter::RequestPermission() {
    auto request = std::make_shared<NotificationPermissionRequest>();
    request->frame_ = Engine::Current().frameCount();
    // The caller and pending_ share the request, so it stays alive until answered even if the
    // caller lets go of it.
    pending_.push_back(request);
    return request;
}

void NotificationCenter::BeforeUpdate() {
    const std::int64_t frame = Engine::Current().frameCount();
    // The predicate also does the answering: a request made in frame 10 is skipped while the count
    // is 10, then gets its status and leaves the list at 11. grant_ is read at that moment, not
    // when the request was made.
    std::erase_if(pending_, [&](const std::shared_ptr<NotificationPermissionRequest>& r) {
        if (r->frame_ >= frame) return false;
        r->status_ = grant_ ? NotificationPermission::Allowed : NotificationPermission::Denied;
        return true;
    });
}

void NotificationCenter::SendNotification(int id, const Notification& notification,
                                          std::string_view channel) {
    // Sending an id again replaces its earlier entry, and the new one goes to the end of the list.
    std::erase_if(scheduled_, [id](const ScheduledNotification& s) { return s.id == id; });
    scheduled_.push_back({id, std::string(channel), notification});
    Save();
}

// Channels and pending permission requests are left alone.
void NotificationCenter::CancelAll() {
    scheduled_.clear();
    Save();
}

// The pointer leads into scheduled_, so use it before the next SendNotification or CancelAll. Load
// does not filter repeated ids; if the file held any, the first one is found.
const ScheduledNotification* NotificationCenter::Find(int id) const {
    for (const auto& s : scheduled_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

}  // namespace engine
