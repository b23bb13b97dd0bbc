/*
 * Checks that XLocalize fills the graphic on its object from the current language and does so
 * again when the language changes. For text it shows the table value of Key; for images it takes
 * the folder stored under "FilePath", appends Key and loads that asset. XLocalization must have a
 * language set before the objects wake, otherwise keys stand in for values. Its list of registered
 * objects is what links a language switch to the components already on screen.
 */
#include "core/x_localize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/x_localization.h"
#include "engine_fixture.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"

namespace game {
namespace {

using engine::LogLevel;

void AddLanguage(const std::string& name, std::string text) {
    auto asset = std::make_shared<engine::TextAsset>();
    asset->text = std::move(text);
    engine::Resources::Add("Localization/" + name, asset);
}

// The path is also stored in the asset, so a test can tell which folder a loaded sprite or texture
// came from.
template <class T>
std::shared_ptr<T> AddAsset(const std::string& path) {
    auto asset = std::make_shared<T>();
    asset->path = path;
    return engine::Resources::Add(path, asset);
}

class XLocalizeTest : public testing_support::EngineTest {
  protected:
    // Both languages have the same keys and both folders the same asset names, so a switch changes
    // the values but not what is looked up. The folder values end in a slash because the key is
    // appended as it is: "Flags/EN/" + "Banner".
    XLocalizeTest() {
        AddLanguage("English", "FilePath = Flags/EN/\nTitle = Animal Life\n");
        AddLanguage("French", "FilePath = Flags/FR/\nTitle = La vie animale\n");
        for (const char* folder : {"Flags/EN/", "Flags/FR/"}) {
            AddAsset<engine::Sprite>(std::string(folder) + "Banner");
            AddAsset<engine::Texture2D>(std::string(folder) + "Photo");
        }
    }

    // An object whose graphic of type G is localised with the key, set before it wakes.
    template <class G>
    G* Localized(const std::string& name, const std::string& key) {
        // The scope ends as the function returns, so the component wakes with its Key set and
        // callers can check the graphic without running a frame.
        engine::BuildScope scope;
        engine::GameObject* go = engine::CreateUIObject(name);
        G* graphic = go->AddComponent<G>();
        go->AddComponent<XLocalize>()->Key = key;
        return graphic;
    }
};

TEST_F(XLocalizeTest, ShowsTheValueOnTextImageAndRawImage) {
    XLocalization::SetLanguage("English");
    auto* title = Localized<engine::Text>("Title", "Title");
    auto* banner = Localized<engine::Image>("Banner", "Banner");
    auto* raw = Localized<engine::RawImage>("Raw", "Photo");
    EXPECT_EQ(title->text, "Animal Life");
    ASSERT_NE(banner->sprite, nullptr);
    EXPECT_EQ(banner->sprite->path, "Flags/EN/Banner");
    EXPECT_EQ(banner->GetComponent<XLocalize>()->filePath, "Flags/EN/");
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->path, "Flags/EN/Photo");
    EXPECT_EQ(XLocalization::localizeObjects->size(), 3u);

    // Text wins over an image on the same object; an object with neither is left alone.
    engine::Text* both = nullptr;
    {
        engine::BuildScope scope;
        engine::GameObject* go = engine::CreateUIObject("Both");
        go->AddComponent<engine::Image>();
        both = go->AddComponent<engine::Text>();
        go->AddComponent<XLocalize>()->Key = "Title";
        engine::GameObject::Create("Plain")->AddComponent<XLocalize>()->Key = "Title";
    }
    EXPECT_EQ(both->text, "Animal Life");
    EXPECT_EQ(both->GetComponent<engine::Image>()->sprite, nullptr);
    // "Both" adds one entry to the earlier three. "Plain" has a valid key but no graphic, so it
    // isn't registered.
    EXPECT_EQ(XLocalization::localizeObjects->size(), 4u);
}

TEST_F(XLocalizeTest, ReloadsWhenTheLanguageChanges) {
    XLocalization::SetLanguage("English");
    auto* title = Localized<engine::Text>("Title", "Title");
    auto* banner = Localized<engine::Image>("Banner", "Banner");
    auto* raw = Localized<engine::RawImage>("Raw", "Photo");
    auto* gone = Localized<engine::Text>("Gone", "Title");
    // This object was registered while waking and is destroyed before the switch, so the reload
    // has to cope with an entry that is no longer alive.
    engine::Destroy(gone->gameObject());

    // No frame runs before the checks, so the graphics are refreshed within this call.
    XLocalization::SetLanguage("French");
    EXPECT_EQ(title->text, "La vie animale");
    ASSERT_NE(banner->sprite, nullptr);
    EXPECT_EQ(banner->sprite->path, "Flags/FR/Banner");
    EXPECT_EQ(banner->GetComponent<XLocalize>()->filePath, "Flags/FR/");
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->path, "Flags/FR/Photo");
}

TEST_F(XLocalizeTest, WithoutATableTheKeyShowsItself) {
    // The warnings are counted exactly below, so earlier ones must not be included.
    log_.Clear();
    auto* title = Localized<engine::Text>("Title", "Title");
    auto* banner = Localized<engine::Image>("Banner", "Banner");
    EXPECT_EQ(title->text, "Title");
    // Looking up "FilePath" without a table returns the key itself, which then serves as the
    // folder.
    EXPECT_EQ(banner->GetComponent<XLocalize>()->filePath, "FilePath");
    EXPECT_EQ(banner->sprite, nullptr);  // there is no "FilePathBanner"
    // One warning per object: the text looks up its Key, while the image looks up just "FilePath"
    // and uses its Key directly as the asset name.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Localization hasn't been loaded yet."), 2);
}

}  // namespace
}  // namespace game
