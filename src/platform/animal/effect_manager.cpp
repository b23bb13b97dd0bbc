/*
 * Starts and stops effects by id, with entries that share an id acting together. Playing sets a
 * stop time that Update compares with the clock, and timed and requested stops both go through
 * StopEffect, so listeners hear of either.
 */
#include "platform/animal/effect_manager.h"

#include "platform/renderer.h"
#include "platform/time.h"

namespace engine {

bool EffectManager::PlayEffect(int id) {
    bool found = false;
    for (auto& e : Effects) {
        if (e.ID != id) continue;
        found = true;
        e.playing = true;
        ++e.playCount;
        // Playing again restarts the life: with a life of 2, a start at 10 and a replay at 11 end
        // at 13.
        e.stopAt = Time::time() + e.life;
        if (GameObject* go = e.Instance.get()) {
            go->SetActive(true);
            for (ParticleSystem* p : go->GetComponentsInChildren<ParticleSystem>(true))
                p->Play();
        }
    }
    if (found) OnEffectPlay.Raise(id);
    return found;
}

bool EffectManager::StopEffect(int id) {
    bool found = false;
    for (auto& e : Effects) {
        if (e.ID != id) continue;
        found = true;
        Stop(e);
    }
    if (found) OnEffectStop.Raise(id);
    return found;
}

void EffectManager::StopAll() {
    for (auto& e : Effects) {
        if (e.playing) StopEffect(e.ID);
    }
}

void EffectManager::Stop(AnimalEffect& e) {
    e.playing = false;
    if (GameObject* go = e.Instance.get()) {
        for (ParticleSystem* p : go->GetComponentsInChildren<ParticleSystem>(true))
            p->Stop();
        if (e.disableOnStop) go->SetActive(false);
    }
}

bool EffectManager::IsPlaying(int id) const {
    for (auto& e : Effects) {
        if (e.ID == id && e.playing) return true;
    }
    return false;
}

AnimalEffect* EffectManager::Effect_Get(int id) {
    for (auto& e : Effects) {
        if (e.ID == id) return &e;
    }
    return nullptr;
}

void EffectManager::Update() {
    const float now = Time::time();
    for (auto& e : Effects) {
        // A life of 0 or less never times out. One expired entry stops all entries with its id, so
        // lives of 1 and 3 started together both end after 1.
        if (e.playing && e.life > 0.0f && now >= e.stopAt) StopEffect(e.ID);
    }
}

}  // namespace engine
