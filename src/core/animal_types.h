#pragma once

namespace game {

// Which side an animal is on.
enum class AnimalStateType { Player = 0, Enemy = 1, Companion = 2 };

// Rank of a creature.
enum class AnimalLevel { Normal = 0, Elite = 1, Boss = 2 };

// Where an animal lives and moves.
enum class AnimalType { Land = 0, Aquatic = 1, Amphibians = 2, Fly = 3 };

enum class AnimalGender { None = 0, Male = 1, Female = 2, Young = 3 };

}  // namespace game
