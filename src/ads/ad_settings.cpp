/*
 * Reads the ad configuration from JSON and copies it into the two ad managers. RegisterType ties
 * ReadJson to the asset type name, so it has to run before such an asset is loaded. Each ApplyTo
 * overload then copies the values its manager needs, so a later change to the settings reaches a
 * manager only through another ApplyTo.
 */
#include "ads/ad_settings.h"

#include "ads/mobile_ads_manager.h"
#include "ads/veko_ad_manager.h"
#include "platform/json_fields.h"

namespace game {

using namespace engine::json_fields;

void AdSettings::ReadJson(const nlohmann::json& j, AdSettings& s) {
    ReadBool(j, "adrovaEnabled", s.adrovaEnabled);
    ReadString(j, "bannerId", s.bannerId);
    ReadString(j, "interstitialId", s.interstitialId);
    ReadString(j, "rewardedId", s.rewardedId);
    ReadString(j, "nativeId", s.nativeId);
    ReadString(j, "appOpenId", s.appOpenId);
    ReadString(j, "medioraAppKey", s.medioraAppKey);
    ReadString(j, "medioraBannerId", s.medioraBannerId);
    ReadString(j, "medioraInterstitialId", s.medioraInterstitialId);
    ReadString(j, "medioraRewardedId", s.medioraRewardedId);
    if (const json* ids = Field(j, "testDeviceIds")) {
        // The code after a call to Bad counts on it not returning.
        if (!ids->is_array()) Bad("testDeviceIds", "must be a list of texts");
        std::vector<std::string> out;
        for (const auto& id : *ids) {
            if (!id.is_string()) Bad("testDeviceIds", "must be a list of texts");
            out.push_back(id.get<std::string>());
        }
        // The list replaces the built-in test devices as a whole and does not add to them; an
        // empty list removes them all.
        s.testDeviceIds = std::move(out);
    }
    ReadString(j, "houseAdScheme", s.houseAdScheme);
    ReadString(j, "houseAdHost", s.houseAdHost);
    ReadInt(j, "houseAdPort", s.houseAdPort);
    ReadString(j, "storeScheme", s.storeScheme);
    // The limits are unsigned but ReadInt fills an int, so they pass through signed copies that
    // start from the current values. They are checked before being cast back, since -1 cast to
    // size_t would become an enormous limit.
    int recordBytes = static_cast<int>(s.maxRecordBytes);
    ReadInt(j, "maxRecordBytes", recordBytes);
    int imageBytes = static_cast<int>(s.imageLimits.maxBytes);
    ReadInt(j, "maxImageBytes", imageBytes);
    int maxPixels = static_cast<int>(s.imageLimits.maxPixels);
    ReadInt(j, "maxImagePixels", maxPixels);
    ReadInt(j, "maxImageSide", s.imageLimits.maxSide);
    if (recordBytes <= 0 || imageBytes <= 0 || maxPixels <= 0 || s.imageLimits.maxSide <= 0)
        Bad("limits", "must be above 0");
    // Ports 1 to 65535 are accepted; 0 and 65536 are not.
    if (s.houseAdPort <= 0 || s.houseAdPort > 65535) Bad("houseAdPort", "is out of range");
    s.maxRecordBytes = static_cast<std::size_t>(recordBytes);
    s.imageLimits.maxBytes = static_cast<std::size_t>(imageBytes);
    s.imageLimits.maxPixels = static_cast<std::uint64_t>(maxPixels);
}

void AdSettings::ApplyTo(MobileAdsManager& ads) const {
    // This switch is static and so shared by the whole class, while the ids below belong to the
    // one manager passed in.
    MobileAdsManager::IsAdRovaEnabledApp = adrovaEnabled;
    ads.BannerId = bannerId;
    ads.InterstitalId = interstitialId;
    ads.RewardAdId = rewardedId;
    ads.NativeAdId = nativeId;
    ads.AppOpenAdId = appOpenId;
    ads._medioraAppKey = medioraAppKey;
    ads._medioraBannerAdUnitId = medioraBannerId;
    ads._medioraInterstitialAdUnitId = medioraInterstitialId;
    ads._medioraRewardAdUnitId = medioraRewardedId;
    ads.testDeviceIds = testDeviceIds;
}

void AdSettings::ApplyTo(VekoAdManager& houseAds) const {
    houseAds.serverScheme = houseAdScheme;
    houseAds.serverHost = houseAdHost;
    houseAds.serverPort = houseAdPort;
    houseAds.storeScheme = storeScheme;
    houseAds.maxRecordBytes = maxRecordBytes;
    houseAds.imageLimits = imageLimits;
}

void AdSettings::RegisterType() {
    engine::AssetTypes::Register<AdSettings>("AdSettings", ReadJson);
}

}  // namespace game
