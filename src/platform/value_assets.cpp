/*
 * Fills value, audio and image assets from JSON. A single registration call pairs each type name
 * with a reader, and that reader gets the parsed JSON plus the object to fill. A scalar field
 * whose key is absent takes the default written in its reader, while the two vector readers leave
 * the asset as constructed.
 */
#include "platform/value_assets.h"

#include <nlohmann/json.hpp>

#include "platform/quests/quest.h"
#include "platform/resources.h"

namespace engine {
namespace {
// Accepts [x, y, z] or an object with x, y and z, where absent coordinates become 0. An array of
// another length reaches value(), which throws on anything but an object.
Vector3 ReadVector3(const nlohmann::json& j) {
    if (j.is_array() && j.size() == 3)
        return Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return Vector3(j.value("x", 0.0f), j.value("y", 0.0f), j.value("z", 0.0f));
}
}  // namespace

void RegisterEngineAssetTypes() {
    QuestDatabase::RegisterAssetType();
    AssetTypes::Register<IntVar>(
        "IntVar", [](const nlohmann::json& j, IntVar& a) { a.Value = j.value("value", 0); });
    AssetTypes::Register<FloatVar>(
        "FloatVar", [](const nlohmann::json& j, FloatVar& a) { a.Value = j.value("value", 0.0f); });
    AssetTypes::Register<BoolVar>(
        "BoolVar", [](const nlohmann::json& j, BoolVar& a) { a.Value = j.value("value", false); });
    AssetTypes::Register<Vector2Var>("Vector2Var", [](const nlohmann::json& j, Vector2Var& a) {
        if (j.contains("value")) {
            // ReadVector3 handles arrays of exactly three numbers, so a pair gets 0 as its z: [3,
            // 4] becomes (3, 4, 0) and is stored as (3, 4).
            Vector3 v = ReadVector3(j["value"].is_array() && j["value"].size() == 2
                                        ? nlohmann::json::array({j["value"][0], j["value"][1], 0})
                                        : j["value"]);
            a.Value = Vector2(v.x, v.y);
        }
    });
    AssetTypes::Register<Vector3Var>("Vector3Var", [](const nlohmann::json& j, Vector3Var& a) {
        if (j.contains("value")) a.Value = ReadVector3(j["value"]);
    });
    AssetTypes::Register<AudioClip>("AudioClip", [](const nlohmann::json& j, AudioClip& a) {
        a.length = j.value("length", 1.0f);
    });
    AssetTypes::Register<Texture2D>("Texture2D", [](const nlohmann::json& j, Texture2D& a) {
        a.width = j.value("width", 0);
        a.height = j.value("height", 0);
    });
    AssetTypes::Register<Sprite>("Sprite", [](const nlohmann::json& j, Sprite& a) {
        a.width = j.value("width", 0);
        a.height = j.value("height", 0);
    });
}

}  // namespace engine
