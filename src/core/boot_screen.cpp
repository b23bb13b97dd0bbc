#include "core/boot_screen.h"

#include "core/save_store.h"
#include "platform/application.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace game {

void BootScreen::Awake() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Time::SetTimeScale(1.0f);
}

void BootScreen::Start() {
    // The first read of the tier on a fresh install runs the device detection.
    SaveStore::ApplyTargetFrameRate();
    StartRoutine(LoadAfterDelay());
}

engine::Routine BootScreen::LoadAfterDelay() {
    co_await engine::WaitForSeconds{delaySeconds};
    engine::SceneManager::LoadScene(sceneToLoad);
}

}  // namespace game
