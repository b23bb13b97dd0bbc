/*
 * Fetches one full-screen and one banner ad record from a server, falling back on a disk cache or
 * preset defaults. Initialize publishes the cached or default records first, then starts one
 * LoadAd per kind; LoadAdBody waits for the reply, parses it, downloads the images, replaces the
 * current record, raises the kind's event and rewrites the cache. Each HTTP request goes through
 * Send, which applies the timeouts and tracks the operation in counts_. Listeners have to
 * subscribe before Initialize, because it raises both events before it returns.
 */
#include "ads/veko_ad_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/application.h"
#include "platform/file_system.h"
#include "platform/http.h"
#include "platform/log.h"

namespace game {

using engine::Debug;
using engine::FileSystem;

namespace {

// The stem is shared by a kind's three cache files, for example ad_full.json, ad_full_icon.png and
// ad_full_image.png.
const char* FileStem(AdType kind) {
    return kind == AdType::Fullscreen ? "ad_full" : "ad_banner";
}

// A server-relative image path that cannot leave the server: one leading "/", and no "@",
// backslash, control character or space.
bool IsPlainPath(const std::string& path) {
    if (path.size() < 2 || path[0] != '/' || path[1] == '/') return false;
    return std::none_of(path.begin(), path.end(), [](char ch) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a control
        // character; the cast keeps it at 195.
        const auto c = static_cast<unsigned char>(ch);
        return c == '@' || c == '\\' || c <= 0x20 || c == 0x7f;
    });
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void VekoAdManager::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void VekoAdManager::OnDestroy() {
    // A duplicate that Awake turned away also ends here, and it must not clear the surviving
    // instance.
    if (Instance.get() == this) Instance = nullptr;
}

std::string VekoAdManager::ServerBase() const {
    if (serverHost.empty()) return {};
    return serverScheme + "://" + serverHost + ":" + std::to_string(serverPort);
}

std::string VekoAdManager::FullscreenAdUrl() const {
    return ServerBase().empty() ? std::string() : ServerBase() + "/api/ad/fullscreen";
}

std::string VekoAdManager::BannerAdUrl() const {
    return ServerBase().empty() ? std::string() : ServerBase() + "/api/ad/banner";
}

void VekoAdManager::Initialize() {
    cachedFullscreenAd = LoadAdFromLocal(AdType::Fullscreen);
    cachedBannerAd = LoadAdFromLocal(AdType::Banner);
    fullscreenAd = cachedFullscreenAd ? cachedFullscreenAd : defaultFullscreenAd;
    bannerAd = cachedBannerAd ? cachedBannerAd : defaultBannerAd;
    stats.fullscreenSource = cachedFullscreenAd    ? "cache"
                             : defaultFullscreenAd ? "default"
                                                   : "none";
    stats.bannerSource = cachedBannerAd ? "cache" : defaultBannerAd ? "default" : "none";
    OnFullscreenAdInit.Raise();
    OnBannerAdInit.Raise();
    const std::string kids = isChild ? "?for_kids=true" : "";
    // The query is added only to a real URL: "" + "?for_kids=true" would no longer be empty, and
    // LoadAdBody would send it instead of reporting the missing host.
    StartRoutine(
        LoadAd(FullscreenAdUrl().empty() ? "" : FullscreenAdUrl() + kids, AdType::Fullscreen));
    StartRoutine(LoadAd(BannerAdUrl().empty() ? "" : BannerAdUrl() + kids, AdType::Banner));
}

void VekoAdManager::FailLoad(AdType kind, const std::string& error) {
    const std::string message = std::string("Failed to load ") + AdTypeName(kind) + " ad: " + error;
    Debug::LogWarning(message);
    if (OnAdFailed.ListenerCount() > 0) OnAdFailed.Raise(message);
}

engine::Routine VekoAdManager::LoadAd(std::string url, AdType kind) {
    // LoadAdBody has several exits, so the counting is done around it here and each exit brings
    // loads back down. The local shared_ptr keeps the counters alive for the decrement even if the
    // component is gone by then.
    const std::shared_ptr<Counts> counts = counts_;
    ++counts->loads;
    engine::Routine body = LoadAdBody(std::move(url), kind);
    co_await std::move(body);
    --counts->loads;
}

std::shared_ptr<engine::HttpOperation> VekoAdManager::Send(engine::HttpRequest request) {
    request.connectTimeoutMs = connectTimeoutMs;
    request.totalTimeoutMs = requestTimeoutMs;
    auto op = engine::HttpClient::Get().Send(std::move(request));
    // Finished operations are dropped only when a new one is sent, so pending can still hold
    // completed entries; RequestsInFlight therefore tests isDone again.
    std::erase_if(counts_->pending, [](const auto& o) { return o->isDone(); });
    counts_->pending.push_back(op);
    return op;
}

engine::Routine VekoAdManager::LoadAdBody(std::string url, AdType kind) {
    if (url.empty()) {
        FailLoad(kind, "no ad server host is set");
        co_return;
    }
    engine::HttpRequest r;
    r.url = url;
    r.maxBodyBytes = maxRecordBytes;
    const std::shared_ptr<engine::HttpOperation> op = Send(std::move(r));
    const engine::WaitUntil replied{[op] { return op->isDone(); }};
    co_await replied;
    if (!op->ok()) {
        FailLoad(kind, op->error);
        co_return;
    }
    const int k = static_cast<int>(kind);
    if (op->body.empty()) {
        // The count is kept per kind and is not reset by a good reply. Empty replies one to three
        // each start a new load; the fourth fails.
        if (emptyRetries_[k] < kMaxEmptyRetries) {
            ++emptyRetries_[k];
            StartRoutine(LoadAd(url, kind));
        } else {
            FailLoad(kind, "the server sent no ad");
        }
        co_return;
    }
    auto record = std::make_shared<AdData>();
    std::string error;
    if (!AdData::Parse(op->body, *record, error, maxRecordBytes)) {
        Debug::LogWarning("Veko AdData Json Parse Error: " + error);
        co_return;
    }
    int& counter = kind == AdType::Fullscreen ? LoadFullscreenNum : LoadBannerNum;
    ++counter;
    const std::string& self = engine::Application::identifier();
    // An empty identifier must be ruled out, since find("") matches every link. If the records
    // keep linking to this app, counter runs 1, 2, 3, 4 and asks again each time; at 5 the record
    // is accepted, which ends the loop.
    if (counter <= 4 && !self.empty() && record->link_url.find(self) != std::string::npos) {
        StartRoutine(LoadAd(url, kind));  // an ad for this very app: ask for another
        co_return;
    }
    // The images come before the swap, so that listeners of the event find the textures already in
    // the record. A failed image leaves its texture unset and does not stop the record from being
    // used.
    engine::Routine images = PreloadAdTextures(record);
    co_await std::move(images);
    if (kind == AdType::Fullscreen) {
        fullscreenAd = record;
        stats.fullscreenSource = "server";
        OnFullscreenAdInit.Raise();
    } else {
        bannerAd = record;
        stats.bannerSource = "server";
        OnBannerAdInit.Raise();
    }
    // Has to follow the downloads, because the cache stores the decoded textures, encoded again as
    // PNG, not the server's bytes.
    SaveAdToLocal(*record, kind);
}

engine::Routine VekoAdManager::PreloadAdTextures(std::shared_ptr<AdData> record) {
    if (!record->icon_url.empty()) {
        engine::Routine icon = DownloadTexture(
            record->icon_url,
            [record](std::shared_ptr<engine::Texture2D> t) { record->iconTexture = t; });
        co_await std::move(icon);
    }
    // The half image is only a substitute: with both set, the full one is loaded.
    // VekoFullscreenAdsUI::InitAd and FullscreenTemplateFor go by the same preference and have to
    // change together with this.
    const std::string image =
        !record->image_url.empty() ? record->image_url : record->image_half_url;
    if (!image.empty()) {
        engine::Routine picture = DownloadTexture(
            image, [record](std::shared_ptr<engine::Texture2D> t) { record->imageTexture = t; });
        co_await std::move(picture);
    }
}

// Calls done only after a successful decode; on a refusal, a failed request or a bad image it logs
// and ends, and the caller gets no callback.
engine::Routine VekoAdManager::DownloadTexture(
    std::string path, std::function<void(std::shared_ptr<engine::Texture2D>)> done) {
    const std::string base = ServerBase();
    const std::string url = base + path;
    auto fail = [&url](const std::string& error) {
        Debug::LogWarning("Failed to download texture from: " + url + " error: " + error);
    };
    // The path may only name a file on the ad server itself.
    const auto baseParts = engine::ParseUrl(base);
    const auto parts = engine::ParseUrl(url);
    // Base and path are joined as plain text, so a path without the leading slash could alter the
    // port: "0/a.png" would turn 8011 into 80110. IsPlainPath stops such paths, and comparing the
    // parsed scheme, host and port checks the joined result as well.
    if (base.empty() || !IsPlainPath(path) || !baseParts || !parts ||
        Lower(parts->scheme) != Lower(baseParts->scheme) ||
        Lower(parts->host) != Lower(baseParts->host) || parts->port != baseParts->port) {
        fail("refused: the image path must stay on the ad server");
        co_return;
    }
    engine::HttpRequest r;
    r.url = url;
    r.maxBodyBytes = imageLimits.maxBytes;
    const std::shared_ptr<engine::HttpOperation> op = Send(std::move(r));
    const engine::WaitUntil replied{[op] { return op->isDone(); }};
    co_await replied;
    if (!op->ok()) {
        fail(op->error);
        co_return;
    }
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (auto decoded = texture->LoadImage(op->body, imageLimits); !decoded) {
        fail(decoded.error);
        co_return;
    }
    texture->name = path;
    if (done) done(texture);
}

std::string VekoAdManager::GetAdJsonPath(AdType kind) const {
    return FileSystem::DataPath(std::string(FileStem(kind)) + ".json");
}
std::string VekoAdManager::GetIconPath(AdType kind) const {
    return FileSystem::DataPath(std::string(FileStem(kind)) + "_icon.png");
}
std::string VekoAdManager::GetImagePath(AdType kind) const {
    return FileSystem::DataPath(std::string(FileStem(kind)) + "_image.png");
}

void VekoAdManager::SaveAdToLocal(const AdData& record, AdType kind) {
    auto report = [](const std::string& error) {
        Debug::LogWarning("SaveAdToLocal Error: " + error);
    };
    // The JSON goes first; if it cannot be written, the image files are left untouched.
    if (auto r = FileSystem::WriteAllText(GetAdJsonPath(kind), record.ToJson()); !r) {
        report(r.error);
        return;
    }
    // An image the record does not have must not pair an older file with it at the next start.
    auto saveImage = [&report](const std::shared_ptr<engine::Texture2D>& tex,
                               const std::string& path) {
        if (!tex) {
            if (auto r = FileSystem::Delete(path); !r) report(r.error);
            return;
        }
        std::string png;
        if (auto r = tex->EncodeToPNG(png); !r) {
            report(r.error);
            return;
        }
        if (auto r = FileSystem::WriteAllBytes(path, png); !r) report(r.error);
    };
    saveImage(record.iconTexture, GetIconPath(kind));
    saveImage(record.imageTexture, GetImagePath(kind));
}

// Gives null when there is no cached record or it cannot be read or parsed, and Initialize then
// turns to the default. An image that is missing or cannot be decoded only leaves its texture
// null.
std::shared_ptr<AdData> VekoAdManager::LoadAdFromLocal(AdType kind) {
    const std::string path = GetAdJsonPath(kind);
    if (!FileSystem::FileExists(path)) return nullptr;
    std::string text;
    auto record = std::make_shared<AdData>();
    std::string error;
    if (auto r = FileSystem::ReadAllBytes(path, text, maxRecordBytes); !r) {
        error = r.error;
    } else if (!AdData::Parse(text, *record, error, maxRecordBytes)) {
        error = path + ": " + error;
    }
    if (!error.empty()) {
        Debug::LogWarning("LoadAdFromLocal Error: " + error);
        return nullptr;
    }
    auto loadImage = [this](const std::string& file) -> std::shared_ptr<engine::Texture2D> {
        if (!FileSystem::FileExists(file)) return nullptr;
        std::string bytes;
        auto tex = std::make_shared<engine::Texture2D>(2, 2);
        if (auto r = FileSystem::ReadAllBytes(file, bytes, imageLimits.maxBytes); !r) {
            Debug::LogWarning("LoadAdFromLocal Error: " + r.error);
            return nullptr;
        }
        if (auto r = tex->LoadImage(bytes, imageLimits); !r) {
            Debug::LogWarning("LoadAdFromLocal Error: " + file + ": " + r.error);
            return nullptr;
        }
        return tex;
    };
    record->iconTexture = loadImage(GetIconPath(kind));
    record->imageTexture = loadImage(GetImagePath(kind));
    return record;
}

engine::Routine VekoAdManager::PostAdClick(std::string adId) {
    int id = 0;
    const char* end = adId.data() + adId.size();
    const auto [ptr, ec] = std::from_chars(adId.data(), end, id);
    // The whole string must be a positive int. "12" passes; "12a" stops before the end,
    // "99999999999" is out of range and "0" is not positive, and each of these ends quietly
    // without touching the click counters.
    if (adId.empty() || ec != std::errc() || ptr != end || id <= 0) co_return;
    if (ServerBase().empty()) {
        ++stats.clicksFailed;
        Debug::LogWarning("Failed to track ad click: no ad server host is set");
        co_return;
    }
    engine::HttpRequest r;
    r.method = "POST";
    r.url = ServerBase() + "/api/ad/" + std::to_string(id) + "/click";
    r.headers = {{"accept", "application/json"}};
    r.maxBodyBytes = maxRecordBytes;
    const std::shared_ptr<engine::HttpOperation> op = Send(std::move(r));
    const engine::WaitUntil replied{[op] { return op->isDone(); }};
    co_await replied;
    if (op->ok()) {
        ++stats.clicksOk;
        Debug::Log("Ad click tracked successfully.");
    } else {
        ++stats.clicksFailed;
        Debug::LogWarning("Failed to track ad click: " + op->error);
    }
}

void VekoAdManager::SendAdClick(const std::string& adId) {
    StartRoutine(PostAdClick(adId));
}

bool VekoAdManager::OpenLink(const std::string& link) {
    const auto colon = link.find(':');
    // Text without a colon gets an empty scheme. The storeScheme.empty() test below keeps that
    // from matching an unset store scheme and being opened.
    const std::string scheme = colon == std::string::npos ? "" : Lower(link.substr(0, colon));
    if (scheme != "http" && scheme != "https" &&
        (storeScheme.empty() || scheme != Lower(storeScheme))) {
        ++stats.linksRefused;
        Debug::LogWarning("Refused to open ad link " + link + ": only http, https and " +
                          storeScheme + " links are opened");
        return false;
    }
    ++stats.linksOpened;
    engine::Application::OpenURL(link);
    return true;
}

}  // namespace game
