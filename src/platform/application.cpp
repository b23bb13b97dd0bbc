/*
 * Backs the static application, quality, screen and device facades with one shared state object
 * owned by the current engine. The facades hold no data of their own: a getter reads a field and a
 * setter writes one, so a value set through one facade is at once seen by all code using the same
 * engine. Setters change stored state only; nothing here pushes a value on to a window, renderer
 * or operating system. Some quality setters first force their argument into a supported range,
 * while the rest store it unchanged.
 */
#include "platform/application.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {
namespace {
// Looks the engine up on every call instead of caching it, so the facades follow whichever engine
// is current. References handed out by the getters point into that engine's state and must not
// outlive it.
ApplicationState& App() {
    return Engine::Current().app();
}
}  // namespace

const std::string& Application::persistentDataPath() {
    return App().persistentDataPath;
}
const std::string& Application::productName() {
    return App().productName;
}
const std::string& Application::identifier() {
    return App().identifier;
}
int Application::targetFrameRate() {
    return App().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    App().targetFrameRate = fps;
}
bool Application::isPaused() {
    return App().paused;
}
bool Application::isFocused() {
    return App().focused;
}
void Application::OpenURL(const std::string& url) {
    // Links are kept in call order and repeats are kept too, so the list is a full record of
    // requests.
    App().openedUrls.push_back(url);
    Debug::Log("[Application] OpenURL " + url);
}
const std::vector<std::string>& Application::openedUrls() {
    return App().openedUrls;
}
void Application::Quit() {
    // Only raises a flag: the caller carries on running after this returns, and no function here
    // lowers the flag again.
    App().quitRequested = true;
}
bool Application::quitRequested() {
    return App().quitRequested;
}

int QualitySettings::vSyncCount() {
    return App().vSyncCount;
}
void QualitySettings::SetVSyncCount(int count) {
    App().vSyncCount = count;
}
int QualitySettings::GetQualityLevel() {
    return App().qualityLevel;
}
void QualitySettings::SetQualityLevel(int level) {
    // Stores the number alone. The individual settings in QualityState keep their values when the
    // level changes.
    App().qualityLevel = level;
}

namespace {
QualityState& Quality() {
    return App().quality;
}
}  // namespace

ShadowQuality QualitySettings::shadows() {
    return Quality().shadows;
}
void QualitySettings::SetShadows(ShadowQuality value) {
    Quality().shadows = value;
}
ShadowResolution QualitySettings::shadowResolution() {
    return Quality().shadowResolution;
}
void QualitySettings::SetShadowResolution(ShadowResolution value) {
    Quality().shadowResolution = value;
}
float QualitySettings::shadowDistance() {
    return Quality().shadowDistance;
}
void QualitySettings::SetShadowDistance(float value) {
    Quality().shadowDistance = value < 0.0f ? 0.0f : value;
}
int QualitySettings::shadowCascades() {
    return Quality().shadowCascades;
}
void QualitySettings::SetShadowCascades(int value) {
    // Rounds down to a supported count, with 1 as the floor: 3 becomes 2, 7 becomes 4, and 0 or a
    // negative becomes 1.
    Quality().shadowCascades = value >= 4 ? 4 : value >= 2 ? 2 : 1;
}
int QualitySettings::pixelLightCount() {
    return Quality().pixelLightCount;
}
void QualitySettings::SetPixelLightCount(int value) {
    Quality().pixelLightCount = value < 0 ? 0 : value;
}
float QualitySettings::lodBias() {
    return Quality().lodBias;
}
void QualitySettings::SetLodBias(float value) {
    Quality().lodBias = value;
}
int QualitySettings::antiAliasing() {
    return Quality().antiAliasing;
}
void QualitySettings::SetAntiAliasing(int samples) {
    // Unlike the cascades, the floor here is 0, meaning off: 1 gives 0, 3 gives 2, 6 gives 4 and
    // 16 gives 8.
    Quality().antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}
AnisotropicFiltering QualitySettings::anisotropicFiltering() {
    return Quality().anisotropicFiltering;
}
void QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering value) {
    Quality().anisotropicFiltering = value;
}
bool QualitySettings::softParticles() {
    return Quality().softParticles;
}
void QualitySettings::SetSoftParticles(bool value) {
    Quality().softParticles = value;
}
bool QualitySettings::realtimeReflectionProbes() {
    return Quality().realtimeReflectionProbes;
}
void QualitySettings::SetRealtimeReflectionProbes(bool value) {
    Quality().realtimeReflectionProbes = value;
}
int QualitySettings::masterTextureLimit() {
    return Quality().masterTextureLimit;
}
void QualitySettings::SetMasterTextureLimit(int value) {
    // Negatives become 0, the full-size setting; there is no upper bound.
    Quality().masterTextureLimit = value < 0 ? 0 : value;
}
const QualityState& QualitySettings::state() {
    // Hands out the live struct, not a snapshot, so later setter calls show through a reference
    // that is still held.
    return Quality();
}

int Screen::width() {
    return App().screen.width;
}
int Screen::height() {
    return App().screen.height;
}
Rect Screen::safeArea() {
    return App().screen.safeArea;
}
ScreenOrientation Screen::orientation() {
    return App().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
    App().orientation = o;
}
int Screen::sleepTimeout() {
    return App().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
    // Not clamped, because the SleepTimeout constants are themselves negative (-1 and -2).
    App().sleepTimeout = value;
}

int SystemInfo::systemMemorySize() {
    return App().device.systemMemorySize;
}
int SystemInfo::graphicsMemorySize() {
    return App().device.graphicsMemorySize;
}
int SystemInfo::graphicsShaderLevel() {
    return App().device.graphicsShaderLevel;
}
int SystemInfo::processorCount() {
    return App().device.processorCount;
}
const std::string& SystemInfo::deviceModel() {
    return App().device.deviceModel;
}
const std::string& SystemInfo::deviceUniqueIdentifier() {
    return App().device.deviceUniqueIdentifier;
}

}  // namespace engine
