// A house-ad server for trying the game's house ads on this machine: serves a full-screen and a
// banner record for another app with their images, answers click reports, and logs every request
// as "METHOD PATH". With --hostile it serves what a broken or malicious server might: a cut-off
// full-screen record, a banner whose icon path points at another host, an image whose header
// claims 30000 x 30000 pixels and a script link. Listens on 127.0.0.1 only.
//
//   house-ad-test-server --port P [--log F] [--hostile --trap-port Q]

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/image_codec.h"
#include "support/image_fixtures.h"

namespace {

struct Options {
    int port = 0;
    int trapPort = 0;
    std::string log;
    bool hostile = false;
};

bool ParsePort(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v <= 0 || v > 65535) return false;
    out = static_cast<int>(v);
    return true;
}

int Usage() {
    std::cerr << "usage: house-ad-test-server --port P [--log F] [--hostile --trap-port Q]\n";
    return 2;
}

class RequestLog {
  public:
    explicit RequestLog(const std::string& path) {
        if (!path.empty()) out_.open(path, std::ios::app);
    }
    bool ok(const std::string& path) const { return path.empty() || out_.is_open(); }
    void Write(const std::string& line) {
        std::lock_guard lock(mutex_);
        std::cout << line << std::endl;
        if (out_.is_open()) out_ << line << std::endl;
    }

  private:
    std::mutex mutex_;
    std::ofstream out_;
};

// A picture of the given size: a gradient, so it is not one flat colour.
std::string GradientPng(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = 160;
            p[3] = 255;
        }
    }
    std::string out;
    engine::EncodePng(w, h, px.data(), out);
    return out;
}

// A small PNG whose header claims 30000 x 30000 pixels.
std::string HugeClaimPng() {
    std::string png = GradientPng(4, 4);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(30000u >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(30000u >> (24 - 8 * i));
    }
    return png;
}

std::string Record(int id, const std::string& name, const std::string& icon,
                   const std::string& image, const std::string& link) {
    return nlohmann::json{{"id", id},
                          {"title", name + " - a house ad"},
                          {"app_name", name},
                          {"ad_type", "app"},
                          {"icon_url", icon},
                          {"image_url", image},
                          {"image_half_url", ""},
                          {"link_url", link},
                          {"description", "Another game by the same maker."}}
        .dump();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], o.port)) return Usage();
        } else if (a == "--trap-port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], o.trapPort)) return Usage();
        } else if (a == "--log" && i + 1 < argc) {
            o.log = argv[++i];
        } else if (a == "--hostile") {
            o.hostile = true;
        } else {
            return Usage();
        }
    }
    if (o.port == 0 || (o.hostile && o.trapPort == 0)) return Usage();
    RequestLog log(o.log);
    if (!log.ok(o.log)) {
        std::cerr << "cannot open the log " << o.log << "\n";
        return 1;
    }

    // SIGINT and SIGTERM end the server; they are taken by sigwait below, not by a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    server.set_logger([&log](const httplib::Request& req, const httplib::Response&) {
        log.Write(req.method + " " + req.path);
    });
    const std::string fsIcon = GradientPng(128, 128);
    const std::string fsImage = GradientPng(540, 960);
    const std::string bannerIcon = testing_support::SolidJpeg(96, 96, 40, 120, 200);
    const std::string huge = HugeClaimPng();
    const std::string trap = "@127.0.0.1:" + std::to_string(o.trapPort) + "/x.png";

    server.Get("/api/ad/fullscreen", [&](const httplib::Request&, httplib::Response& res) {
        const std::string body =
            Record(101, "Perivane", "/img/fullscreen_icon.png", "/img/fullscreen_image.png",
                   "https://store.example/apps/com.quillfen.perivane");
        // Hostile: the record is cut off in the middle.
        res.set_content(o.hostile ? body.substr(0, body.size() / 2) : body, "application/json");
    });
    server.Get("/api/ad/banner", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(o.hostile
                            ? Record(102, "Lumo", trap, "/img/huge.png", "javascript:alert(1)")
                            : Record(102, "Lumo", "/img/banner_icon.jpg", "",
                                     "market://details?id=com.quillfen.lumo"),
                        "application/json");
    });
    auto image = [&server](const char* path, const std::string& bytes, const char* type) {
        server.Get(path, [&bytes, type](const httplib::Request&, httplib::Response& res) {
            res.set_content(bytes, type);
        });
    };
    image("/img/fullscreen_icon.png", fsIcon, "image/png");
    image("/img/fullscreen_image.png", fsImage, "image/png");
    image("/img/banner_icon.jpg", bannerIcon, "image/jpeg");
    image("/img/huge.png", huge, "image/png");
    server.Post(R"(/api/ad/(\d+)/click)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"ok\":true}", "application/json");
    });

    // The trap: any request that reaches it means an image path left the ad server.
    httplib::Server trapServer;
    std::thread trapThread;
    if (o.hostile) {
        trapServer.set_logger([&log](const httplib::Request& req, const httplib::Response&) {
            log.Write("TRAP " + req.path);
        });
        trapServer.Get(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("trap", "text/plain");
        });
        if (!trapServer.bind_to_port("127.0.0.1", o.trapPort)) {
            std::cerr << "cannot listen on 127.0.0.1:" << o.trapPort << "\n";
            return 1;
        }
        trapThread = std::thread([&] { trapServer.listen_after_bind(); });
    }
    if (!server.bind_to_port("127.0.0.1", o.port)) {
        std::cerr << "cannot listen on 127.0.0.1:" << o.port << "\n";
        if (trapThread.joinable()) {
            trapServer.stop();
            trapThread.join();
        }
        return 1;
    }
    std::thread serving([&] { server.listen_after_bind(); });
    std::cout << "house-ad test server on 127.0.0.1:" << o.port << (o.hostile ? " (hostile)" : "")
              << std::endl;
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
    serving.join();
    if (trapThread.joinable()) {
        trapServer.stop();
        trapThread.join();
    }
    return 0;
}
