/*
 * Builds the lookup error, its text included, from the catalogue's kind and the missing name.
 */
#include "core/rpg/catalogue_error.h"

#include <utility>

namespace game {

// The base is initialised first, so Message reads both strings before they are moved from.
CatalogueError::CatalogueError(std::string kind, std::string name)
    : std::out_of_range(Message(kind, name)), kind_(std::move(kind)), name_(std::move(name)) {}

std::string CatalogueError::Message(std::string_view kind, std::string_view name) {
    std::string m = "There is no ";
    m += kind;
    m += " with name=";
    m += name;
    m += ". Make sure that all ";
    m += kind;
    m += "s are in the Resources folder so they are loaded properly.";
    return m;
}

}  // namespace game
