#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

// Device figures. The defaults are fixed so every run is the same everywhere (they score the
// highest graphics tier); hosts and tests pick others.
struct DeviceInfo {
    int systemMemorySize = 8192;    // MB
    int graphicsMemorySize = 4096;  // MB
    int graphicsShaderLevel = 50;
    int processorCount = 8;
    std::string deviceModel = "Headless";
    std::string deviceUniqueIdentifier = "headless-device";
};

struct ScreenInfo {
    int width = 1920;
    int height = 1080;
    Rect safeArea = Rect(0, 0, 1920, 1080);
};

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };
enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

// Rendering quality as state: the headless host draws nothing, the game sets and reads it.
struct QualityState {
    ShadowQuality shadows = ShadowQuality::All;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
    float shadowDistance = 40.0f;
    int shadowCascades = 2;
    int pixelLightCount = 2;
    float lodBias = 1.0f;
    int antiAliasing = 0;  // samples: 0, 2, 4 or 8
    AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
    bool softParticles = false;
    bool realtimeReflectionProbes = true;
    int masterTextureLimit = 0;  // 0: full size textures, 1: half, ...
};

// Application-wide state that the facades below read and write.
struct ApplicationState {
    std::string persistentDataPath;
    std::string productName;
    std::string identifier;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int qualityLevel = 2;
    QualityState quality;
    bool paused = false;
    bool focused = true;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    DeviceInfo device;
    ScreenInfo screen;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = -2;  // system setting
};

class Application {
  public:
    static const std::string& persistentDataPath();
    static const std::string& productName();
    static const std::string& identifier();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isPaused();
    static bool isFocused();
    // The headless host records and logs the links it is asked to open.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    // Asks the host to quit after this frame.
    static void Quit();
    static bool quitRequested();
};

class QualitySettings {
  public:
    static int vSyncCount();
    static void SetVSyncCount(int count);
    static int GetQualityLevel();
    static void SetQualityLevel(int level);

    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality value);
    static ShadowResolution shadowResolution();
    static void SetShadowResolution(ShadowResolution value);
    static float shadowDistance();
    static void SetShadowDistance(float value);
    static int shadowCascades();
    static void SetShadowCascades(int value);  // 1, 2 or 4
    static int pixelLightCount();
    static void SetPixelLightCount(int value);
    static float lodBias();
    static void SetLodBias(float value);
    static int antiAliasing();
    // Rounded down to 0, 2, 4 or 8 samples.
    static void SetAntiAliasing(int samples);
    static AnisotropicFiltering anisotropicFiltering();
    static void SetAnisotropicFiltering(AnisotropicFiltering value);
    static bool softParticles();
    static void SetSoftParticles(bool value);
    static bool realtimeReflectionProbes();
    static void SetRealtimeReflectionProbes(bool value);
    static int masterTextureLimit();
    static void SetMasterTextureLimit(int value);
    // Everything above at once.
    static const QualityState& state();
};

class SleepTimeout {
  public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    static int width();
    static int height();
    static Rect safeArea();
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

class SystemInfo {
  public:
    static int systemMemorySize();
    static int graphicsMemorySize();
    static int graphicsShaderLevel();
    static int processorCount();
    static const std::string& deviceModel();
    static const std::string& deviceUniqueIdentifier();
};

}  // namespace engine
