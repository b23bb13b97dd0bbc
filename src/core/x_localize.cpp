/*
 * Fills the first display component found on the object, trying Text, then Image, then RawImage,
 * and leaves the others alone.
 */
#include "core/x_localize.h"

#include "core/x_localization.h"
#include "platform/assets.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

void XLocalize::LoadKey() {
    engine::GameObject* go = gameObject();
    if (auto* text = go->GetComponent<engine::Text>()) {
        text->text = XLocalization::Get(go, Key);
    } else if (auto* image = go->GetComponent<engine::Image>()) {
        // Only the folder comes from the table; Key itself is the file name, appended with no
        // separator.
        filePath = XLocalization::Get(go, "FilePath");
        image->sprite = engine::Resources::Load<engine::Sprite>(filePath + Key);
    } else if (auto* raw = go->GetComponent<engine::RawImage>()) {
        filePath = XLocalization::Get(go, "FilePath");
        raw->texture = engine::Resources::Load<engine::Texture2D>(filePath + Key);
    }
}

}  // namespace game
