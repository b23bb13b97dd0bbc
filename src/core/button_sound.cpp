/*
 * Forwards a button click to AudioManager, silently doing nothing without one.
 */
#include "core/button_sound.h"

#include "core/audio_manager.h"

namespace game {

void ButtonSound::OnClick() {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayButtonSound();
}

}  // namespace game
