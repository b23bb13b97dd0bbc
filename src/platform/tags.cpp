/*
 * Keeps a list of shared tags free of repeats by asking HasTag before an add; null entries in the
 * public list are skipped when matching by asset or name.
 */
#include "platform/tags.h"

#include <algorithm>

namespace engine {

void Tags::AddTag(std::shared_ptr<Tag> tag) {
    if (!tag || HasTag(tag.get())) return;
    tags.push_back(std::move(tag));
}

bool Tags::HasTag(const Tag* tag) const {
    if (!tag) return false;
    return std::any_of(tags.begin(), tags.end(), [tag](const std::shared_ptr<Tag>& t) {
        return t && (t.get() == tag || t->name == tag->name);
    });
}

bool Tags::HasTag(std::string_view tagName) const {
    return std::any_of(tags.begin(), tags.end(), [tagName](const std::shared_ptr<Tag>& t) {
        return t && t->name == tagName;
    });
}

}  // namespace engine
