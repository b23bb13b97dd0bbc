#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

// The one error the game throws to a caller: a catalogue (skills, kit items) was asked for a
// name it does not hold. Everything else degrades to a warning and a fallback value.
class CatalogueError : public std::out_of_range {
  public:
    CatalogueError(std::string kind, std::string name);

    // "There is no <kind> with name=<name>. Make sure that all <kind>s are in the Resources
    // folder so they are loaded properly."
    static std::string Message(std::string_view kind, std::string_view name);

    // The asset type of the catalogue ("ScriptableItem", "ScriptableSkill").
    const std::string& kind() const { return kind_; }
    // The name that was looked up.
    const std::string& name() const { return name_; }

  private:
    std::string kind_;
    std::string name_;
};

}  // namespace game
