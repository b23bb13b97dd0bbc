#pragma once

#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particle_system.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class FlockController;
class SkySystem;
struct WeatherPreset;
}  // namespace engine

namespace game {

class Flock;

// Turns the main camera's sky: "_Rotation" of its skybox material grows by 0.02 a frame.
class SkyRoatate : public engine::Script {
  public:
    static constexpr float kStep = 0.02f;
    void Update() override;
};

// A bird flock circling its goal inside a flight box around this object, which carries a
// trigger. With player avoidance the birds take off when the player walks in (and land again
// as they come back into the trigger); the goal rests at `returnPos` while the player is away.
class GlobalFlock : public engine::Script {
  public:
    GlobalFlock() = default;
    GlobalFlock(const GlobalFlock&) = default;

    engine::Ref<GlobalFlock> myFlock;
    engine::Ref<engine::GameObject> birdPrefab;
    engine::Vector3 flightLimits;
    int numBirds = 38;
    std::vector<engine::Ref<engine::GameObject>> allBirds;
    engine::Vector3 goalPos;
    bool playerAvoidance = false;
    engine::Ref<engine::Transform> returnPos;
    engine::Ref<engine::AudioSource> takeoffAud;
    bool playerAlert = false;

    // How many times the player walked in (the birds took off).
    int scatters() const { return scatters_; }

    // Sets every bird's speed.
    void BirdSpeed(float speed);
    // Whether the point lies in the flight box (faces included).
    bool InFlightBox(const engine::Vector3& point) const;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    engine::Vector3 RandomPointInBox() const;

    int scatters_ = 0;
};

// One bird of a GlobalFlock: flies forward, turns back at the flight box and now and then
// steers with its neighbours towards the flock's goal.
class Flock : public engine::Script {
  public:
    Flock() = default;
    Flock(const Flock&) = default;

    engine::Ref<GlobalFlock> myFlockManager;
    float rotationSpeed = 4.0f;
    float minSpeed = 2.0f;
    float maxSpeed = 4.0f;
    float speed = 0.0f;
    engine::Vector3 averageHeading;
    engine::Vector3 averagePosition;
    float neighbourDistance = 5.0f;
    bool turning = false;

    void ApplyRules();

    void Start() override;
    void Update() override;

  private:
    engine::Ref<engine::Animator> animator_;
    bool warned_ = false;
};

// Switches an object on while a collider of the trigger layers is inside.
class ActiveTrigger : public engine::Script {
  public:
    ActiveTrigger() = default;
    ActiveTrigger(const ActiveTrigger&) = default;

    engine::Ref<engine::GameObject> activeObj;
    int tiggerLayer = 0;  // layer mask

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

// Points the bird-flock controller at the parent of a collider of the trigger layers while it
// is inside.
class BirdsAreaTrigger : public engine::Script {
  public:
    BirdsAreaTrigger() = default;
    BirdsAreaTrigger(const BirdsAreaTrigger&) = default;

    engine::Ref<engine::FlockController> flockController;
    int tiggerLayer = 0;  // layer mask

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

// A camera placement asset; nothing reads it.
class CameraValue : public engine::Asset {
  public:
    engine::Vector3 cameraRigPos;
    engine::Vector3 cameraRigRot;
    engine::Vector3 pivotRot;

    const engine::Vector3& CameraRigPos() const { return cameraRigPos; }
    void SetCameraRigPos(const engine::Vector3& v) { cameraRigPos = v; }
    const engine::Vector3& CameraRigRot() const { return cameraRigRot; }
    void SetCameraRigRot(const engine::Vector3& v) { cameraRigRot = v; }
    const engine::Vector3& PivotRot() const { return pivotRot; }
    void SetPivotRot(const engine::Vector3& v) { pivotRot = v; }
};

// The rain camera follows the sky system's weather: on while the preset's name holds "Rain".
class WeatherController : public engine::Script {
  public:
    WeatherController() = default;
    WeatherController(const WeatherController& other)
        : Script(other), RainCamera(other.RainCamera) {}

    engine::Ref<engine::GameObject> RainCamera;

    void Start() override;
    void OnDestroy() override;

  private:
    void OnWeatherChanged();

    engine::Ref<engine::SkySystem> sky_;
    engine::Subscription changed_;
};

// Sets the emission rate of a water spray (bound to scene or animation events).
class SprayWaterEffect : public engine::Script {
  public:
    SprayWaterEffect() = default;
    SprayWaterEffect(const SprayWaterEffect& other)
        : Script(other), Sprayparticals(other.Sprayparticals) {}

    engine::Ref<engine::ParticleSystem> Sprayparticals;
    engine::ParticleSystem::EmissionModule* emissionModule = nullptr;

    void SetEmissionRateOverTime(float rate);

    void Start() override;
};

}  // namespace game
