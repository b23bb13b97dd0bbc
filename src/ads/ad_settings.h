#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets.h"

namespace game {

class MobileAdsManager;
class VekoAdManager;

// The build's ad configuration ("AdSettings" under data/): the networks' unit ids, the mediation
// key and test devices, the house-ad server and the limits on what it may send.
class AdSettings : public engine::Asset {
  public:
    // Whether this build uses the mobile-ads network at all.
    bool adrovaEnabled = true;
    std::string bannerId = "adrova-banner-test";
    std::string interstitialId = "adrova-interstitial-test";
    std::string rewardedId = "adrova-rewarded-test";
    std::string nativeId = "adrova-native-test";
    std::string appOpenId = "adrova-appopen-test";
    std::string medioraAppKey = "7c1e9b0d2";
    std::string medioraBannerId = "mediora-banner-test";
    std::string medioraInterstitialId = "mediora-interstitial-test";
    std::string medioraRewardedId = "mediora-rewarded-test";
    std::vector<std::string> testDeviceIds = {"test-device-1", "test-device-2", "test-device-3"};
    std::string houseAdScheme = "http";
    std::string houseAdHost;  // none: house ads load from the cache only
    int houseAdPort = 8011;
    std::string storeScheme = "market";
    std::size_t maxRecordBytes = 64 * 1024;
    engine::ImageLimits imageLimits;

    void ApplyTo(MobileAdsManager& ads) const;
    void ApplyTo(VekoAdManager& houseAds) const;

    static void ReadJson(const nlohmann::json& j, AdSettings& s);
    static void RegisterType();
};

}  // namespace game
