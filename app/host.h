#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Options {
    std::string dataDir;
    double seconds = 120.0;  // of the host's own frame time
    std::uint64_t seed = 1;
    std::string logLevel = "warning";
    std::string reportFile;
    std::string device = "high";                 // low | mid | high
    std::optional<std::int64_t> startUtcMicros;  // calendar clock start; default: now
    int tzOffsetMinutes = 0;
    std::optional<int> character;  // chosen in the start menu when given
    int map = 1;
    std::string traceSavesFile;  // --trace-saves: every store write as JSON lines
    // The test ad networks: fill, nofill, silent, nostart, or (adrova) off.
    std::string adsAdrova = "fill";
    std::string adsMediora = "fill";
    // The house-ad server (--ad-server HOST[:PORT]); none: the build's setting.
    std::string adServerHost;
    int adServerPort = 8011;
    // --pause-at T[:D]: at host second T pause, move the calendar D seconds on, resume.
    std::optional<double> pauseAt;
    double pauseSeconds = 60;
    // Opt-in: the item screens buy, sell and exchange once in the run (--item-screens).
    bool itemScreens = false;
    std::optional<std::string> skin;      // bought, unlocked or worn on the skin panel
    std::optional<std::string> shopSkin;  // bought in the skin shop
    std::optional<std::string> feedback;  // sent through the start menu's form
    std::string feedbackUrl;              // the feedback endpoint; empty: the game's setting
    bool rate = false;                    // the rating prompt's rate button
    bool moreApps = false;                // the more-apps scene's first app, and back
    std::optional<double> killPlayerAt;   // game seconds into the first game scene
    // Opt-in: the autopilot claims the sign-in, the gift, achievements and daily quests.
    bool rewards = false;
    // The pack developer tools in each game scene, worked by their keys (--dev-tools).
    bool devTools = false;
    // A PNG of the main camera's view at the end of the run (--capture FILE).
    std::string captureFile;
    // Opt-in: the quest window's accept and claim buttons while the quest badge shows.
    bool quests = false;
};

// Ends the run after this frame with the exit code (the report is still written); the first
// request wins.
void RequestExit(int code, const std::string& why);

// Parses the command line; on a bad option fills `error` and returns nullopt.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string DefaultDataDir();
std::string Usage();

// Runs the game headless; returns the process exit code.
int Run(const Options& options);
int Main(int argc, char** argv);

}  // namespace host
