/*
 * Small scene scripts that work apart from each other: a turning skybox, a bird flock, triggers
 * filtered by layer, a camera switched by rainy weather and a spray rate control. The flock is the
 * one pair that works together: GlobalFlock creates the birds and moves a shared goal, and each
 * Flock reads that goal and its neighbours from the manager above it to steer. Trigger events put
 * birds to rest or send them up by switching their Flock on and off.
 */
#include "creatures/world_scripts.h"

#include <string>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/flock.h"
#include "platform/log.h"
#include "platform/quests/quest.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/sky.h"
#include "platform/time.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
void SetFly(engine::GameObject* bird, bool fly) {
    for (engine::Animator* a : bird->GetComponentsInChildren<engine::Animator>(true))
        a->SetBool("Fly", fly);
}

// Tests the layer's bit in the mask: layer 3 gives 8, which passes a mask of 10 but not one of 4.
// A null collider gives false, so callers may use other once this returns true.
bool Matches(const engine::Collider* other, int mask) {
    return other && ((1 << other->gameObject()->layer()) & mask) != 0;
}

// 50 in 10000.
bool RareDraw() {
    return engine::Random::Range(0, 10000) < 50;
}
}  // namespace

// ---------------------------------------------------------------- sky

void SkyRoatate::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    auto* skybox = cam->GetComponent<engine::Skybox>();
    if (!skybox || !skybox->material) return;
    engine::Material& m = *skybox->material;
    // The angle is kept in the material itself, so each frame goes on from the value found there.
    // The step is per frame, not per second.
    m.SetFloat("_Rotation", m.GetFloat("_Rotation") + kStep);
}

// ---------------------------------------------------------------- flock

Vector3 GlobalFlock::RandomPointInBox() const {
    // The limits are half extents: with flightLimits.x of 10 the point lies up to 10 to either
    // side of this object.
    const float x = engine::Random::Range(-flightLimits.x, flightLimits.x);
    const float y = engine::Random::Range(-flightLimits.y, flightLimits.y);
    const float z = engine::Random::Range(-flightLimits.z, flightLimits.z);
    return transform()->position() + Vector3(x, y, z);
}

bool GlobalFlock::InFlightBox(const Vector3& point) const {
    // Bounds takes a full size, so the half extents are doubled to give the same box
    // RandomPointInBox draws from.
    return engine::Bounds(transform()->position(), flightLimits * 2.0f).Contains(point);
}

void GlobalFlock::Start() {
    myFlock = this;
    if (returnPos) goalPos = returnPos->position();
    if (playerAvoidance) takeoffAud = GetComponent<engine::AudioSource>();
    const engine::GameObject* prefab = birdPrefab.get();
    if (!prefab) {
        if (numBirds > 0)
            engine::Debug::LogWarning("GlobalFlock on '" + gameObject()->name() +
                                      "': no bird template, no birds");
        return;
    }
    for (int i = 0; i < numBirds; ++i) {
        const Vector3 pos = RandomPointInBox();
        // The birds are made children of this object because Flock::Start looks for its manager
        // among its parents.
        engine::GameObject* bird =
            engine::Instantiate(prefab, pos, Quaternion::identity, transform());
        if (bird) allBirds.emplace_back(bird);
    }
}

void GlobalFlock::Update() {
    // A flock that does not avoid the player roams all the time; one that does gets new goals only
    // while alerted. At 50 in 10000 a draw succeeds about once in 200 frames.
    if (!playerAvoidance && RareDraw()) goalPos = RandomPointInBox();
    if (playerAlert && RareDraw()) goalPos = RandomPointInBox();
}

// The value lasts only until a bird sets its own speed again, by leaving the box or by matching
// its neighbours.
void GlobalFlock::BirdSpeed(float speed) {
    for (const auto& b : allBirds) {
        if (!b) continue;
        if (Flock* f = b->GetComponent<Flock>()) f->speed = speed;
    }
}

void GlobalFlock::OnTriggerEnter(engine::Collider* other) {
    if (!playerAvoidance || !other) return;
    if (other->CompareTag("Player")) {
        for (std::size_t i = allBirds.size(); i-- > 0;) {
            engine::GameObject* bird = allBirds[i].get();
            if (!bird) continue;
            // Resting birds have their Flock switched off, so it is switched on again before they
            // can fly away.
            if (Flock* f = bird->GetComponent<Flock>()) f->SetEnabled(true);
            SetFly(bird, true);
        }
        playerAlert = true;
        ++scatters_;
        if (engine::AudioSource* a = takeoffAud.get()) a->Play();
        // The quest for scaring the birds: entry 0 only, and no mission effect.
        if (auto* messages = GetComponent<engine::QuestMessageList>()) messages->SendEntry(0);
    } else if (other->CompareTag("Pigeon")) {
        // A bird reaching this trigger lands: its flying animation ends and its Flock stops moving
        // it. It rests there until the player comes in.
        engine::GameObject* bird = other->gameObject();
        SetFly(bird, false);
        if (Flock* f = bird->GetComponent<Flock>()) f->SetEnabled(false);
    }
}

void GlobalFlock::OnTriggerExit(engine::Collider* other) {
    if (!playerAvoidance || !other || !other->CompareTag("Player")) return;
    // The goal goes back to the resting place, and clearing the alert stops the random goals, so
    // it stays there and draws the birds back to land.
    if (returnPos) goalPos = returnPos->position();
    playerAlert = false;
}

void Flock::Start() {
    speed = engine::Random::Range(minSpeed, maxSpeed);
    myFlockManager = GetComponentInParent<GlobalFlock>();
    animator_ = GetComponentInChildren<engine::Animator>();
}

void Flock::Update() {
    GlobalFlock* flock = myFlockManager.get();
    if (!flock) {
        if (!warned_) {
            // Warns once per bird, since this branch is reached on every frame.
            warned_ = true;
            engine::Debug::LogWarning("Flock on '" + gameObject()->name() +
                                      "': no GlobalFlock above it, the bird stays still");
        }
        return;
    }
    engine::Transform* t = transform();
    const float dt = engine::Time::deltaTime();
    if (flock->InFlightBox(t->position())) {
        turning = false;
        // Range gives 0 to 9, so a bird looks at the flock in about one frame of ten. Each look
        // walks the whole list: 100 birds cost about 1000 checks a frame instead of 10000.
        if (engine::Random::Range(0, 10) == 0) ApplyRules();
    } else {
        turning = true;
        // Outside the box the bird turns towards its centre and ignores the flock until it is back
        // inside.
        const Vector3 back = flock->transform()->position() - t->position();
        t->SetRotation(
            Quaternion::Slerp(t->rotation(), Quaternion::LookRotation(back), rotationSpeed * dt));
        speed = engine::Random::Range(minSpeed, maxSpeed);
    }
    t->Translate(Vector3(0, 0, speed * dt));
    // Ties the playback rate to the flight speed, so faster birds flap faster.
    if (engine::Animator* a = animator_.get()) a->speed = speed;
}

void Flock::ApplyRules() {
    GlobalFlock* flock = myFlockManager.get();
    if (!flock) return;
    engine::Transform* t = transform();
    const Vector3 me = t->position();
    Vector3 centre;
    Vector3 avoid;
    // This start value is included in the sum but not in the count, so the mean comes out a little
    // high: neighbours at 1 and 2 give 3.2 / 2 = 1.6.
    float groupSpeed = 0.2f;
    int group = 0;
    for (const auto& other : flock->allBirds) {
        engine::GameObject* g = other.get();
        if (!g || g == gameObject()) continue;
        const Vector3 pos = g->transform()->position();
        const float d = Vector3::Distance(pos, me);
        if (d > neighbourDistance) continue;
        centre += pos;
        ++group;
        if (const Flock* f = g->GetComponent<Flock>()) groupSpeed += f->speed;
        // Each close neighbour adds a vector pointing away from it, so several on one side push
        // harder.
        if (d < 2.5f) avoid += me - pos;
    }
    if (group == 0) return;
    // Adds the way to the goal to the mean neighbour position. Along one axis, with the bird at 0,
    // the mean at 4, the goal at 10 and avoid at -1, the direction below is 13.
    centre = centre / static_cast<float>(group) + (flock->goalPos - me);
    speed = groupSpeed / static_cast<float>(group);
    const Vector3 direction = centre + avoid - me;
    // A zero vector has no heading to look along, so the bird keeps its rotation.
    if (direction != Vector3::zero) {
        const float dt = engine::Time::deltaTime();
        t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::LookRotation(direction),
                                         rotationSpeed * dt));
    }
}

// ---------------------------------------------------------------- area triggers

void ActiveTrigger::OnTriggerEnter(engine::Collider* other) {
    if (Matches(other, tiggerLayer) && activeObj) activeObj->SetActive(true);
}

void ActiveTrigger::OnTriggerExit(engine::Collider* other) {
    if (Matches(other, tiggerLayer) && activeObj) activeObj->SetActive(false);
}

void BirdsAreaTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!Matches(other, tiggerLayer) || !flockController) return;
    // The target is the parent of the collider's object, not that object itself.
    flockController->target = other->transform()->parent();
}

void BirdsAreaTrigger::OnTriggerExit(engine::Collider* other) {
    if (!Matches(other, tiggerLayer) || !flockController) return;
    flockController->target = nullptr;
}

// ---------------------------------------------------------------- weather

void WeatherController::Start() {
    engine::SkySystem* sky = engine::SkySystem::instance.get();
    if (!sky || !sky->available()) {
        SetEnabled(false);
        return;
    }
    sky_ = sky;
    // The callback holds a bare this, so OnDestroy has to drop the subscription before the object
    // is gone.
    changed_ = sky->OnWeatherChanged.Subscribe(
        [this](const engine::WeatherPreset&) { OnWeatherChanged(); });
}

void WeatherController::OnWeatherChanged() {
    const engine::SkySystem* sky = sky_.get();
    const engine::WeatherPreset* preset = sky ? sky->currentWeather() : nullptr;
    if (!preset || !RainCamera) return;
    // Any preset with "Rain" in its name counts, with that capital: "Heavy Rain" turns the camera
    // on and "Clear" turns it off.
    RainCamera->SetActive(preset->name.find("Rain") != std::string::npos);
}

void WeatherController::OnDestroy() {
    changed_.Reset();
}

// ---------------------------------------------------------------- water spray

void SprayWaterEffect::Start() {
    if (!Sprayparticals) Sprayparticals = GetComponent<engine::ParticleSystem>();
    // Points into the particle system and does not own it, so it is valid only as long as that
    // system exists.
    emissionModule = Sprayparticals ? &Sprayparticals->emission : nullptr;
}

void SprayWaterEffect::SetEmissionRateOverTime(float rate) {
    // The module lives on the particle system: only while that does.
    if (!Sprayparticals || !emissionModule) return;
    emissionModule->rateOverTime = engine::MinMaxCurve(rate);
}

}  // namespace game
