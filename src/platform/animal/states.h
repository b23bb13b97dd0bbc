#pragma once

namespace engine {

// Identifiers of the controller's states, as the game and the animation data know them.
struct StateId {
    static constexpr int Idle = 0;
    static constexpr int Locomotion = 1;
    static constexpr int Jump = 2;
    static constexpr int Fall = 3;
    static constexpr int Swim = 4;
    static constexpr int Underwater = 5;
    static constexpr int Fly = 6;
    static constexpr int Death = 10;

    // "Idle", "Locomotion", ...; "Unknown" for any other id.
    static constexpr const char* Name(int id) {
        switch (id) {
            case Idle:
                return "Idle";
            case Locomotion:
                return "Locomotion";
            case Jump:
                return "Jump";
            case Fall:
                return "Fall";
            case Swim:
                return "Swim";
            case Underwater:
                return "Underwater";
            case Fly:
                return "Fly";
            case Death:
                return "Death";
            default:
                return "Unknown";
        }
    }
};

// What dying should do to the body. The controller only records these; the game decides whether to
// carry them out (the player's body stays whole so that it can be revived).
struct DeathOptions {
    bool disableAllComponents = true;
    bool removeAllColliders = true;
    bool removeAllTriggers = true;
    bool disableAnimal = true;
};

}  // namespace engine
