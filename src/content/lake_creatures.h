#pragma once

// The stand-alone creatures of the default maps: one large biped body and its animator, built
// in place in a scene (the creature manager destroys copies named "(Clone)").

#include <memory>
#include <string>

#include "platform/math.h"

namespace engine {
class AnimatorController;
class GameObject;
}  // namespace engine

namespace game {
class SpinosaurusAI;
}

namespace content {

// What one creature is; the body's measures are those of the model.
struct LakeCreatureDef {
    std::string species = "Spinosaurus";  // the model's name, its species
    engine::Vector3 position{};
    float heading = 0.0f;
    bool herbivorous = false;
    bool canAttack = false;
    bool useAI = true;
    float water = 100.0f;
    float food = 100.0f;
    float waterY = 0.0f;   // height of the water surface it lives by
    float withers = 2.5f;  // height of the withers bone
    float length = 6.0f;   // of the model's bounds
    float width = 2.0f;
    float moveSpeed = 0.2f;  // the walk and run forces' share
};

// "Rex|" states following "Move", "Attack" and "Idle"; "Idle" -1 leads to "Rex|Die1".
std::shared_ptr<const engine::AnimatorController> RexController();

// A creature tagged "Creature" at its place: model (child 0), skeleton with the withers bone
// (child 1), head with jaw and mouth, solid "jaw", "head", "root" and "body" colliders, a
// body without gravity, two audio sources and its clips. Call it while the scene builds.
game::SpinosaurusAI* BuildLakeCreature(const LakeCreatureDef& def);

// Registers the creatures' sound clips.
void RegisterLakeCreatureAssets();

}  // namespace content
