#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/game_object.h"

namespace engine {

// A label shared as an asset, so code and content name the same thing ("Huntable", ...). Two
// tags are the same when they are the same asset or carry the same name.
class Tag : public Asset {};

// The tags an animal carries, beside the object's single engine tag.
class Tags : public Component {
  public:
    Tags() = default;
    Tags(const Tags&) = default;

    std::vector<std::shared_ptr<Tag>> tags;

    // Adds the tag unless it is carried already; nothing for none.
    void AddTag(std::shared_ptr<Tag> tag);
    bool HasTag(const Tag* tag) const;
    bool HasTag(std::string_view tagName) const;
};

}  // namespace engine
