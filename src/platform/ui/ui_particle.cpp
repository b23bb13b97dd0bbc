#include "platform/ui/ui_particle.h"

namespace engine {

void UIParticle::Play() {
    playing_ = true;
    ++playCount_;
}

bool UIParticle::isPlaying() const {
    return playing_ && isActiveAndEnabled();
}

void UIParticle::NotifyEnabled() {
    if (playOnEnable) Play();
}

// An effect switched off with its panel does not pick up where it was when the panel returns.
void UIParticle::NotifyDisabled() {
    playing_ = false;
}

}  // namespace engine
