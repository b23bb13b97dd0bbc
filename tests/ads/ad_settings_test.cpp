/*
 * Checks that the ad settings asset loads with its expected values, that applying it carries them
 * to both ad managers, and that malformed JSON is refused with an exception.
 */
#include "ads/ad_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ads/mobile_ads_manager.h"
#include "ads/veko_ad_manager.h"
#include "core/game_registry.h"
#include "engine_fixture.h"
#include "platform/resources.h"

namespace {

class AdSettingsTest : public testing_support::EngineTest {};

TEST_F(AdSettingsTest, TheShippedSettingsReachBothManagers) {
    // The asset types are registered before the load, which asks for the settings by type.
    game::RegisterGameAssetTypes();
    auto settings = engine::Resources::Load<game::AdSettings>("Ads/AdSettings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->medioraAppKey, "7c1e9b0d2");
    EXPECT_EQ(settings->testDeviceIds.size(), 3u);
    EXPECT_EQ(settings->houseAdHost, "");
    EXPECT_EQ(settings->houseAdPort, 8011);
    EXPECT_EQ(settings->storeScheme, "market");
    EXPECT_EQ(settings->imageLimits.maxPixels, 4194304u);

    engine::GameObject* go = engine::GameObject::Create("Ads");
    auto* ads = go->AddComponent<game::MobileAdsManager>();
    auto* house = go->AddComponent<game::VekoAdManager>();
    settings->ApplyTo(*ads);
    settings->ApplyTo(*house);
    EXPECT_EQ(ads->AppOpenAdId, settings->appOpenId);
    EXPECT_EQ(ads->_medioraRewardAdUnitId, settings->medioraRewardedId);
    EXPECT_EQ(house->ServerBase(), "");  // no host: nothing is sent
    EXPECT_FALSE(game::MobileAdsManager::AdRovaAdsBlocked());
    // Changing the settings object is not enough for the manager: the new value is applied again
    // before the static check is expected to report the block.
    settings->adrovaEnabled = false;
    settings->ApplyTo(*ads);
    EXPECT_TRUE(game::MobileAdsManager::AdRovaAdsBlocked());
    EXPECT_EQ(house->maxRecordBytes, 65536u);
}

TEST_F(AdSettingsTest, BadValuesAreRefused) {
    // One case per kind of error: a port above 65535, a zero size limit, a string in place of a
    // list and a number in place of a string.
    const char* bad[] = {R"({"houseAdPort":70000})", R"({"maxImageSide":0})",
                         R"({"testDeviceIds":"one"})", R"({"houseAdHost":5})"};
    for (const char* text : bad) {
        game::AdSettings s;
        EXPECT_THROW(game::AdSettings::ReadJson(nlohmann::json::parse(text), s), std::runtime_error)
            << text;
    }
}

}  // namespace
