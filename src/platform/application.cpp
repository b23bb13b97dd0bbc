#include "platform/application.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {
namespace {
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
    App().openedUrls.push_back(url);
    Debug::Log("[Application] OpenURL " + url);
}
const std::vector<std::string>& Application::openedUrls() {
    return App().openedUrls;
}
void Application::Quit() {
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
    App().qualityLevel = level;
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
