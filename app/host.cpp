/*
 * Turns a command line into one complete run of the game. Main parses the arguments, and Run
 * checks them, builds the engine over a SQLite store, hangs the autopilot and modules on a
 * scheduler, and steps frame after frame until the time is up, the game quits or an exit is
 * requested. The summary is collected while the engine still runs, then completed after it quits,
 * printed and optionally written to a file. The exit request is shared state: RequestExit sets it,
 * the frame loop watches it, and it becomes the exit code.
 */
#include "host.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "autopilot.h"
#include "content/content.h"
#include "content/maps/map_def.h"
#include "content/scenes.h"
#include "core/animal_stats.h"
#include "core/load_player.h"
#include "core/player.h"
#include "core/save_store.h"
#include "full_screen_ad.h"
#include "host_clock.h"
#include "items/enhanced_inventory.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_backend.h"
#include "platform/prefs_store.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "report_items.h"
#include "report_packs.h"
#include "report_skills.h"
#include "scheduler.h"
#include "screens/skin_manager.h"
#include "screens/start_scene_ui.h"
#include "trace_saves.h"

namespace host {
namespace fs = std::filesystem;

// An empty variable is treated like an unset one. XDG_DATA_HOME=/x gives /x/animal-life, HOME=/h
// alone gives /h/.local/share/animal-life, and with neither the folder lies under the current
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (fs::path(xdg) / "animal-life").string();
    }
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "animal-life").string();
}

// This text is kept by hand beside ParseOptions: an option added there has to be added here as
// well. It is printed both for help and after a parse error.
std::string Usage() {
    return "usage: animal-life [--data-dir DIR] [--seconds N] [--seed N] [--log-level LEVEL]\n"
           "                   [--report FILE] [--device low|mid|high] [--start-time ISO8601]\n"
           "                   [--tz OFFSET] [--character N] [--map ID] [--skin ID]\n"
           "                   [--shop-skin ID]\n"
           "                   [--ads adrova=V,mediora=V] [--ad-server HOST[:PORT]]\n"
           "                   [--pause-at T[:D]] [--item-screens] [--feedback TEXT]\n"
           "                   [--feedback-url URL] [--rate] [--more-apps]\n"
           "                   [--kill-player-at SECONDS] [--rewards] [--quests]\n"
           "                   [--trace-saves FILE] [--dev-tools] [--capture FILE]\n";
}

namespace {

// Accepts a finite number of zero or more that fills the whole text. "12x" fails because parsing
// stops at the x, and "inf", "nan" and "-1" fail the last tests. The output may be overwritten
// even when the result is false.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && out >= 0;
}

// "adrova=V,mediora=V" in any order, either may be left out.
bool ParseAds(const std::string& text, Options& o, std::string& error) {
    // The bound includes the end of the text, so an empty text or a trailing comma yields one
    // empty part, which is refused below. When a name is repeated, the last value wins.
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // With no equals sign, eq is npos: the name becomes the whole part and the value stays
        // empty, which no name accepts.
        const std::size_t eq = part.find('=');
        const std::string name = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
        const bool known =
            value == "fill" || value == "nofill" || value == "silent" || value == "nostart";
        // "off" is valid for adrova only, so it is kept out of the shared list of values.
        if (name == "adrova" && (known || value == "off")) {
            o.adsAdrova = value;
        } else if (name == "mediora" && known) {
            o.adsMediora = value;
        } else {
            error =
                "--ads takes adrova=V,mediora=V with V fill, nofill, silent, nostart (adrova also "
                "off), not '" +
                part + "'";
            return false;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

// Splits at the last colon. Without a colon the whole text is the host and the port keeps the
// value the caller had. The host is written before the checks, so on failure the caller must
// discard it.
bool ParseHostPort(const std::string& text, std::string& host, int& port) {
    const std::size_t colon = text.rfind(':');
    host = text.substr(0, colon);
    if (host.empty() || host.find_first_of("/@ ") != std::string::npos) return false;
    if (colon == std::string::npos) return true;
    double p = 0;
    // The number parser also takes fractions, hence the floor test: "80.5" is refused, as are 0
    // and 65536.
    if (!ParseNumber(text.substr(colon + 1), p) || p < 1 || p > 65535 || p != std::floor(p))
        return false;
    port = static_cast<int>(p);
    return true;
}

// "30" means a pause at second 30 lasting the default 60 seconds, and "30:5" one lasting 5. The
// options are touched only after both numbers have parsed.
bool ParsePauseAt(const std::string& text, Options& o) {
    const std::size_t colon = text.find(':');
    double t = 0, d = 60;
    if (!ParseNumber(text.substr(0, colon), t)) return false;
    if (colon != std::string::npos && !ParseNumber(text.substr(colon + 1), d)) return false;
    o.pauseAt = t;
    o.pauseSeconds = d;
    return true;
}

}  // namespace

// An empty result has two meanings, told apart by the error text: empty text means help was asked
// for, any other text is the reason for failure. Arguments are handled from left to right, so a
// bad option before --help is reported first. On failure all options read so far are dropped.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    o.dataDir = DefaultDataDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps the loop's own index past the value, so each branch must call it at most once. The
        // next argument is taken as it stands, even if it begins with dashes.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            error = "";
            return std::nullopt;
        } else if (a == "--item-screens") {
            o.itemScreens = true;
        } else if (a == "--data-dir") {
            auto* v = value();
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--seconds" || a == "--kill-player-at") {
            auto* v = value();
            if (!v) return std::nullopt;
            double s = 0;
            // Success alone is not enough, since parsing "10s" succeeds and stops at the s. The
            // end pointer must also reach the end of the text. The finite test is needed because
            // "inf" and "nan" are valid input for from_chars.
            auto r = std::from_chars(v->data(), v->data() + v->size(), s);
            if (r.ec != std::errc() || r.ptr != v->data() + v->size() || !std::isfinite(s) ||
                s < 0) {
                error = a + " needs a number of seconds, not '" + *v + "'";
                return std::nullopt;
            }
            if (a == "--seconds") {
                o.seconds = s;
            } else {
                o.killPlayerAt = s;
            }
        } else if (a == "--character" || a == "--map") {
            auto* v = value();
            if (!v) return std::nullopt;
            int n = 0;
            auto r = std::from_chars(v->data(), v->data() + v->size(), n);
            // "3.5" leaves the pointer at the dot, and a number too large for int sets the error
            // code, so both are refused along with negatives.
            if (r.ec != std::errc() || r.ptr != v->data() + v->size() || n < 0) {
                error = a + " needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            // Only the form is checked here. Whether the map exists is decided in Run.
            if (a == "--map") {
                o.map = n;
            } else {
                o.character = n;
            }
        } else if (a == "--skin" || a == "--shop-skin" || a == "--feedback" ||
                   a == "--feedback-url") {
            auto* v = value();
            if (!v) return std::nullopt;
            if (a == "--skin") {
                // Skin ids are compared with the skin data later, in Run, because that data can be
                // loaded only once the engine exists.
                o.skin = *v;
            } else if (a == "--shop-skin") {
                o.shopSkin = *v;
            } else if (a == "--feedback") {
                o.feedback = *v;
            } else {
                o.feedbackUrl = *v;
            }
        } else if (a == "--dev-tools") {
            o.devTools = true;
        } else if (a == "--capture") {
            auto* v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--capture needs a file name";
                return std::nullopt;
            }
            o.captureFile = *v;
        } else if (a == "--rate") {
            o.rate = true;
        } else if (a == "--rewards") {
            o.rewards = true;
        } else if (a == "--quests") {
            o.quests = true;
        } else if (a == "--more-apps") {
            o.moreApps = true;
        } else if (a == "--seed") {
            auto* v = value();
            if (!v) return std::nullopt;
            auto r = std::from_chars(v->data(), v->data() + v->size(), o.seed);
            if (r.ec != std::errc() || r.ptr != v->data() + v->size()) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--log-level") {
            auto* v = value();
            if (!v) return std::nullopt;
            engine::LogLevel level;
            // The parsed level serves only as a check. The text is stored, and Run parses it again
            // when it sets the console level.
            if (!engine::Debug::ParseLevel(*v, level)) {
                error = "--log-level takes debug, info, warning, error or off, not '" + *v + "'";
                return std::nullopt;
            }
            o.logLevel = *v;
        } else if (a == "--report") {
            auto* v = value();
            if (!v) return std::nullopt;
            o.reportFile = *v;
        } else if (a == "--trace-saves") {
            auto* v = value();
            if (!v) return std::nullopt;
            o.traceSavesFile = *v;
        } else if (a == "--device") {
            auto* v = value();
            if (!v) return std::nullopt;
            if (*v != "low" && *v != "mid" && *v != "high") {
                error = "--device takes low, mid or high, not '" + *v + "'";
                return std::nullopt;
            }
            o.device = *v;
        } else if (a == "--start-time") {
            auto* v = value();
            if (!v) return std::nullopt;
            auto t = engine::DateTime::Parse(*v);
            if (!t) {
                error =
                    "--start-time needs an ISO 8601 UTC time such as 2026-06-01T12:00:00Z, not '" +
                    *v + "'";
                return std::nullopt;
            }
            // Stored as microseconds since the Unix epoch, the unit in which the engine's clock
            // start is given.
            o.startUtcMicros = t->ToUnixMicros();
        } else if (a == "--tz") {
            auto* v = value();
            if (!v) return std::nullopt;
            auto off = engine::Clock::ParseOffset(*v);
            if (!off) {
                error = "--tz takes UTC or an offset such as +08:00, not '" + *v + "'";
                return std::nullopt;
            }
            // Kept in minutes, so +08:00 becomes 480.
            o.tzOffsetMinutes = *off;
        } else if (a == "--ads") {
            auto* v = value();
            if (!v) return std::nullopt;
            // ParseAds writes its own error text, which is why no message is set here.
            if (!ParseAds(*v, o, error)) return std::nullopt;
        } else if (a == "--ad-server") {
            auto* v = value();
            if (!v) return std::nullopt;
            if (!ParseHostPort(*v, o.adServerHost, o.adServerPort)) {
                error = "--ad-server takes HOST or HOST:PORT, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--pause-at") {
            auto* v = value();
            if (!v) return std::nullopt;
            if (!ParsePauseAt(*v, o)) {
                error =
                    "--pause-at takes T or T:D (host second, calendar seconds), not '" + *v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

namespace {

// Only "low" and "mid" change anything; every other name keeps the defaults. ParseOptions has
// already limited the names to three.
engine::DeviceInfo DeviceFor(const std::string& name) {
    engine::DeviceInfo d;  // defaults: the high tier
    if (name == "low") {
        d.systemMemorySize = 3000;
        d.graphicsMemorySize = 1024;
        d.graphicsShaderLevel = 30;
        d.processorCount = 4;
        d.deviceModel = "Headless Low";
    } else if (name == "mid") {
        d.systemMemorySize = 6144;
        d.graphicsMemorySize = 2048;
        d.graphicsShaderLevel = 45;
        d.processorCount = 8;
        d.deviceModel = "Headless Mid";
    }
    return d;
}

// Length of one frame, rounded to whole microseconds: 60 frames a second give 16667, 30 give
// 33333. A target of zero or less counts as 60, which also avoids dividing by zero. The loop asks
// for every frame, so a changed target takes effect at once.
std::int64_t FrameMicros() {
    int fps = engine::Application::targetFrameRate();
    if (fps <= 0) fps = 60;
    return static_cast<std::int64_t>(std::llround(1e6 / fps));
}

// Gives JSON null when the player, its stats or the named stat is missing, so the report can tell
// "no value" from a real 0.
nlohmann::json StatValue(game::Player* p, const char* name) {
    engine::Stat* s = p && p->mStats ? p->mStats->Stat_Get(name) : nullptr;
    if (!s) return nullptr;
    return s->Value;
}

// Index of the first child of the AnimalController object that is itself switched on, or -1 when
// the object is missing or no child is on. Reordering the children changes the reported numbers.
int ActiveLayout() {
    engine::GameObject* holder = engine::GameObject::Find("AnimalController");
    if (!holder) return -1;
    const auto& kids = holder->transform()->children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (kids[i]->gameObject()->activeSelf()) return static_cast<int>(i);
    }
    return -1;
}

// Without a player the result stops at "spawned": false and lacks the position and stat keys, so
// readers have to test that flag first.
nlohmann::json PlayerReport(const Options& o) {
    nlohmann::json j;
    // Read from the store, not from the --character option, so it shows the character the game has
    // recorded.
    j["character"] = engine::Prefs::GetInt("CurrentPlayer", 0);
    j["map"] = o.map;
    game::LoadPlayer* loader = game::LoadPlayer::main.get();
    game::Player* p = game::Player::Instance.get();
    j["template"] = loader ? loader->spawnedTemplate() : "";
    j["controlLayout"] = ActiveLayout();
    if (!p) {
        j["spawned"] = false;
        return j;
    }
    j["spawned"] = true;
    engine::Vector3 pos = p->transform()->position();
    j["position"] = {pos.x, pos.y, pos.z};
    j["home"] = {p->homePostion.x, p->homePostion.y, p->homePostion.z};
    j["level"] = p->CurrentLevel;
    j["experience"] = p->CurrentExp;
    j["health"] = StatValue(p, "Health");
    j["hunger"] = StatValue(p, "Hunger");
    j["thirst"] = StatValue(p, "Thirst");
    j["air"] = StatValue(p, "Air");
    engine::AnimalController* a = p->mAnimal.get();
    // A player without an animal controller counts as alive, and in the next line as not in water.
    j["alive"] = !(a && a->IsDead());
    j["inWater"] = a && a->InWater();
    return j;
}

// Kills as the store counts them: the total and each species' own counter.
nlohmann::json KillsReport() {
    static constexpr std::string_view kPrefix = "Game_Kill_";
    nlohmann::json bySpecies = nlohmann::json::object();
    for (const std::string& key : engine::Engine::Current().prefs().Keys()) {
        // Game_Kill_All shares the prefix and would otherwise show up as a species called "All".
        // Game_Kill_Wolf, for example, is listed as "Wolf".
        if (key.compare(0, kPrefix.size(), kPrefix) != 0 || key == "Game_Kill_All") continue;
        bySpecies[key.substr(kPrefix.size())] = engine::Prefs::GetInt(key, 0);
    }
    nlohmann::json j;
    j["total"] = game::SaveStore::KillEnemy();
    j["bySpecies"] = bySpecies;
    return j;
}

// Wild creatures out in the scene and alive, by species.
nlohmann::json LivingReport() {
    nlohmann::json alive = nlohmann::json::object();
    for (game::AnimalStats* s : engine::FindObjectsOfType<game::AnimalStats>()) {
        // The player carries the same component as the wild animals, so it has to be left out
        // here.
        if (s->isPlayer || s->IsDead) continue;
        int n = alive.value(s->CreatureName, 0);
        alive[s->CreatureName] = n + 1;
    }
    return alive;
}

// Lives outside Run so that RequestExit can be called from anywhere without a handle on the run.
// Empty means that nobody has asked to stop.
std::optional<int> exitRequest;

// Everything that belongs to one run. The autopilot and the modules are optional because they are
// built step by step after the scheduler has its first blocker. Members are destroyed in reverse
// order, so both go before the scheduler they were installed on.
struct RunState {
    Scheduler scheduler;
    ItemsReport items;
    SkillsReport skills;
    std::optional<Autopilot> autopilot;
    std::optional<ModuleContext> modules;
};

// Reads the store and the scene live, so it must be called before the engine quits. It also
// dereferences the autopilot without a test, which requires that Run has created it.
nlohmann::json Summary(const engine::Engine& e, const Options& o, const RunState& run) {
    nlohmann::json store;
    store["coins"] = game::SaveStore::GetGameCoins();
    store["gems"] = game::SaveStore::GetGameGems();
    store["level"] = game::SaveStore::PlayerLevel();
    store["experience"] = game::SaveStore::PlayerCurrentExp();
    store["graphicsTier"] = game::SaveStore::GameQuality();
    nlohmann::json j;
    j["activeScene"] = engine::SceneManager::GetActiveSceneName();
    j["frames"] = e.frameCount();
    j["gameSeconds"] = static_cast<double>(e.gameMicros()) / 1e6;
    j["store"] = store;
    j["player"] = PlayerReport(o);
    j["kills"] = KillsReport();
    j["alive"] = LivingReport();
    j["graphicsTier"] = game::SaveStore::GameQuality();
    j["items"] = run.items.Summary();
    j["skills"] = run.skills.Summary();
    j["packs"] = PacksReport();
    j["host"] = {{"visits", run.scheduler.VisitsJson()}, {"input", run.autopilot->InputJson()}};
    // The modules come last and write into the same object, so the sections above are already
    // there when they add theirs.
    if (run.modules) run.modules->FillReport(j);
    return j;
}

// Works from the JSON alone and so can run after the engine has quit. Values that may be null go
// through dump(), which prints "null", whereas get would throw on them.
void PrintSummary(const nlohmann::json& j) {
    const auto& s = j["store"];
    std::cout << "summary: scene " << j["activeScene"].get<std::string>() << ", "
              << j["frames"].get<std::int64_t>() << " frames, " << j["gameSeconds"].dump()
              << " s of game time\n"
              << "  coins " << s["coins"].dump() << ", gems " << s["gems"].dump() << ", level "
              << s["level"].dump() << ", experience " << s["experience"].dump()
              << ", graphics tier " << s["graphicsTier"].dump() << "\n";
    const auto& p = j["player"];
    // The keys read in this block exist only when the player was spawned.
    if (p.value("spawned", false)) {
        std::cout << "  player " << p["template"].get<std::string>() << " in map "
                  << p["map"].dump() << " at " << p["position"].dump() << ", health "
                  << p["health"].dump() << ", hunger " << p["hunger"].dump() << ", thirst "
                  << p["thirst"].dump() << ", air " << p["air"].dump()
                  << (p["alive"].get<bool>() ? ", alive" : ", dead") << "\n";
    }
    std::cout << "  kills " << j["kills"]["total"].dump() << " " << j["kills"]["bySpecies"].dump()
              << ", alive " << j["alive"].dump() << "\n";
}

}  // namespace

// Checks that need no engine come first, so an unknown map is refused before any folder or store
// is created. The skin checks have to wait for the registered content. Bad input returns 2 before
// a single frame has run.
int Run(const Options& o) {
    if (!content::FindMap(o.map)) {
        std::cerr << "animal-life: unknown map " << o.map << ": there is no scene "
                  << content::MapSceneName(o.map) << " (maps: 1, 2)\n";
        return 2;
    }
    engine::LogLevel level = engine::LogLevel::Warning;
    engine::Debug::ParseLevel(o.logLevel, level);
    engine::Debug::SetConsoleLevel(level);

    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    if (ec) {
        // The store then runs in memory and says so; the game still plays.
        std::cerr << "animal-life: cannot create data folder " << o.dataDir << ": " << ec.message()
                  << "\n";
    }

    engine::EngineOptions eo;
    eo.dataPath = o.dataDir;
    // The backend is held by a shared pointer so that the tracing backend below can take it over
    // and stand in its place.
    eo.prefs = std::make_shared<engine::SqlitePrefsBackend>(fs::path(o.dataDir) / "prefs.sqlite");
    std::shared_ptr<SaveTrace> trace;
    if (!o.traceSavesFile.empty()) {
        std::string error;
        trace = SaveTrace::Open(o.traceSavesFile, error);
        if (!trace) {
            std::cerr << "animal-life: --trace-saves: " << error << "\n";
            return 2;
        }
        // The wrapper must be in place before the engine is built from these options, so that the
        // engine only ever receives the tracing store.
        eo.prefs = std::make_shared<TracingPrefsBackend>(eo.prefs, trace);
    }
    eo.seed = o.seed;
    eo.device = DeviceFor(o.device);
    eo.localOffsetMinutes = o.tzOffsetMinutes;
    // A given start time makes the game's calendar the same in every run; otherwise it starts from
    // the system clock.
    if (o.startUtcMicros) {
        eo.clockStartUtcMicros = *o.startUtcMicros;
    } else {
        eo.clockStartUtcMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
    }
    // The options are moved into the engine, so eo must not be read after this line. The
    // preferences and resources used below depend on this engine.
    engine::Engine e(std::move(eo));
    content::RegisterAll();
    // The request outlives a run. Without the reset, a second Run in the same process would end
    // before its first frame.
    exitRequest.reset();
    if (!o.feedbackUrl.empty()) game::StartSceneUI::FeedbackUrl = o.feedbackUrl;
    if (o.skin) {
        // A skin is looked up for one character only: the one on the command line or, without that
        // option, the one saved in the store.
        const int character = o.character.value_or(engine::Prefs::GetInt("CurrentPlayer", 0));
        bool known = false;
        for (const auto& data : engine::Resources::LoadAll<game::CharacterSkinData>("SkinData"))
            known = known || (data->characterIndex == character && data->GetSkinById(*o.skin));
        if (!known) {
            std::cerr << "animal-life: unknown skin '" << *o.skin << "' for character " << character
                      << "\n";
            return 2;
        }
    }
    if (o.shopSkin) {
        // The shop sells every character's skins.
        bool known = false;
        for (const auto& data : engine::Resources::LoadAll<game::CharacterSkinData>("SkinData"))
            known = known || data->GetSkinById(*o.shopSkin);
        if (!known) {
            std::cerr << "animal-life: unknown skin '" << *o.shopSkin << "'\n";
            return 2;
        }
    }
    RunState run;
    // Can be added before any ad test is registered, since the answer is then simply false.
    run.scheduler.AddBlocker({.module = "host",
                              .name = "fullScreenAd",
                              .kind = BlockerKind::FullScreenAd,
                              .up = FullScreenAdUp});
    run.autopilot.emplace(o.seed);
    run.autopilot->Install(run.scheduler);
    // The context is built on the scheduler and options, and has to exist before the modules are
    // installed through it.
    run.modules.emplace(run.scheduler, o);
    InstallModules(*run.modules);
    if (trace) {
        // Marks in the trace, once, the first frame after which the inventory has loaded. The flag
        // lives inside the lambda, hence mutable, and the shared pointer keeps the trace open for
        // as long as the hook exists.
        run.modules->AddAfterFrame([trace, told = false]() mutable {
            const game::EnhancedInventory* inv = game::EnhancedInventory::Instance.get();
            if (told || !inv || !inv->loaded()) return;
            told = true;
            trace->Inventory();
        });
    }
    // The first scene is loaded only after all hooks and blockers are in place, so they are
    // present from its first frame on.
    engine::SceneManager::LoadScene("Boot");

    const bool tty = isatty(STDOUT_FILENO) != 0;
    // Time is counted in whole microseconds, so no rounding error builds up over a long run. With
    // 0 seconds no frame runs, but the summary is still made.
    const std::int64_t total = static_cast<std::int64_t>(o.seconds * 1e6);
    std::int64_t hostMicros = 0;
    std::int64_t nextReport = 1000000;
    // The conditions are tested between frames, so a frame once begun is finished and the last one
    // may run slightly over. For 1 second at 60 frames a second, 59 frames make 983353
    // microseconds, so a 60th runs and ends at 1000020.
    while (hostMicros < total && !engine::Application::quitRequested() && !exitRequest) {
        // The scheduler ticks before the autopilot, which is handed its state, and both act before
        // the engine steps, so the coming frame can already see their input.
        run.scheduler.Tick();
        run.autopilot->Tick(run.scheduler);
        // Taken after both ticks and used for the engine, the run's time and the host clock alike,
        // which keeps the three in step.
        std::int64_t step = FrameMicros();
        e.Step(step);
        hostMicros += step;
        AdvanceHostClock(step);
        // These hooks look at the finished frame, so they belong after the engine's step.
        run.autopilot->AfterFrame();
        run.skills.Tick();
        run.modules->RunAfterFrame();
        // At most one progress line is printed per frame, about once per second of run time. The
        // first comes at 1000020 microseconds with 60 frames a second and shows t=1s, as the
        // division drops the rest.
        if (hostMicros >= nextReport) {
            nextReport += 1000000;
            // On a terminal the line is rewritten in place, and the trailing spaces cover what a
            // longer line left behind. Into a pipe or file each report gets its own line.
            std::cout << (tty ? "\r" : "") << "t=" << hostMicros / 1000000 << "s scene "
                      << engine::SceneManager::GetActiveSceneName() << " frames " << e.frameCount()
                      << (tty ? "   " : "\n") << std::flush;
        }
    }
    if (tty) std::cout << "\n";
    // The order matters: modules get their last word while the game still runs, the summary is
    // read from the living engine, and only then does it quit. RunAfterQuit receives the summary
    // so that it can still be changed before it is printed and written.
    run.modules->RunBeforeReport();
    nlohmann::json summary = Summary(e, o, run);
    e.Quit();
    run.modules->RunAfterQuit(summary);
    PrintSummary(summary);
    if (!o.reportFile.empty()) {
        // An older report of the same name is replaced. If the file cannot be opened, the result
        // is 1 even when another exit code was requested.
        std::ofstream out(o.reportFile, std::ios::trunc);
        if (!out) {
            std::cerr << "animal-life: cannot write report " << o.reportFile << "\n";
            return 1;
        }
        out << summary.dump(2) << "\n";
    }
    // Running out of time and a quit by the game itself both count as success.
    return exitRequest.value_or(0);
}

// The first request wins; later codes and reasons are dropped without a message. The call only
// records the wish: the caller carries on, and the loop stops before the next frame. A skin visit
// can thus still tap its screen closed after asking for exit code 3.
void RequestExit(int code, const std::string& why) {
    if (exitRequest) return;
    exitRequest = code;
    std::cerr << "animal-life: " << why << "\n";
}

int Main(int argc, char** argv) {
    // Skips the program name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        // Empty error text marks a request for help: the usage goes to standard output with code
        // 0. A real error goes to standard error with code 2.
        if (error.empty()) {
            std::cout << Usage();
            return 0;
        }
        std::cerr << "animal-life: " << error << "\n" << Usage();
        return 2;
    }
    return Run(*options);
}

}  // namespace host
