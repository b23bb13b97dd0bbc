#pragma once

#include <string>

#include "platform/game_object.h"

namespace game {

// Puts the localised value of Key on its object: the text of a Text, or the sprite of an Image
// (the texture of a RawImage) loaded from the table's image folder ("FilePath") plus the value
// of Key. Runs when the component wakes and again whenever the language changes.
class XLocalize : public engine::Script {
  public:
    std::string Key;
    // The image folder last read from the table.
    std::string filePath;

    void Awake() override { LoadKey(); }
    void LoadKey();
};

}  // namespace game
