/*
 * Provides small scene helpers: editing localisation terms, probing for a collider, nudging a
 * transform and scattering prefabs around a camera. The term editor works on two separate sources:
 * single terms go to the shared asset, while tag synchronisation and deletion act on the source
 * held by the scene component. The spawner draws a fresh distance and angle for each instance it
 * places.
 */
#include "core/test_components.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/random.h"

namespace game {

using engine::Debug;
using engine::Vector3;

// ---------------------------------------------------------------- TestEditLanguage

engine::LanguageSource* TestEditLanguage::SceneSource() const {
    // Null stands for both an unset component and a component without a source, so callers need
    // one test.
    const engine::LanguageSourceComponent* c = SourseSceneAsset.get();
    return c ? c->source.get() : nullptr;
}

void TestEditLanguage::Update() {
    // Each flag drops before its work begins, so a request runs once. Flags raised together are
    // served in the same pass, deletion last.
    if (IsEditSingle) {
        IsEditSingle = false;
        SetData(SingleTerm, SingleTermData);
    }
    if (IsEditTag) {
        IsEditTag = false;
        SetTagData();
    }
    if (IsEditGreetIntroduction) {
        IsEditGreetIntroduction = false;
        SetGreetIntroduction();
    }
    if (IsDeleteAll) {
        IsDeleteAll = false;
        DeleteAll();
    }
    if (IsStartAutoTranslate) IsStartAutoTranslate = false;
}

void TestEditLanguage::SetData(const std::string& term, const std::string& data) {
    Debug::Log("Add Term == " + term);
    engine::LanguageSource* source = SourseAsset.get();
    if (!source) return;
    // A term that exists keeps its texts; this adds and does not overwrite.
    if (source->ContainsTerm(term)) {
        Debug::LogWarning("Already Have == " + term);
        return;
    }
    Debug::Log("Add Term Sucess == " + term);
    auto& texts = source->terms[term];
    // One text per language, with the data in the first: three languages give the data and two
    // blanks. A source without languages gets the term with no texts.
    texts.resize(source->languages.size());
    if (!texts.empty()) texts[0] = data;
}

void TestEditLanguage::SetTagData() {
    // The tool keeps no role tags of its own.
    SyncTags({});
}

void TestEditLanguage::SyncTags(const std::vector<std::string>& roleTags) {
    engine::LanguageSource* source = SceneSource();
    if (!source) return;
    // An empty list would wipe every term of the scene's source.
    if (roleTags.empty()) {
        Debug::LogWarning("No role tags to synchronise with; the scene source is left as it is");
        return;
    }
    // The names are copied first, because erasing from the map while walking it would invalidate
    // the iterator in use.
    std::vector<std::string> names;
    for (const auto& [term, texts] : source->terms)
        names.push_back(term);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (std::find(roleTags.begin(), roleTags.end(), *it) != roleTags.end()) continue;
        Debug::Log("Removing term not in role tags: " + *it);
        source->terms.erase(*it);
    }
    for (const std::string& tag : roleTags) {
        if (source->ContainsTerm(tag)) continue;
        Debug::Log("Adding missing tag: " + tag);
        const std::size_t cut = tag.find('_');
        auto& texts = source->terms[tag];
        texts.resize(source->languages.size());
        // The first text is whatever follows the first underscore: "Role_Old_Man" gives "Old_Man",
        // and a tag without an underscore is used whole.
        if (!texts.empty()) texts[0] = cut == std::string::npos ? tag : tag.substr(cut + 1);
    }
    Debug::Log("Tag synchronization completed. Total role tags: " +
               std::to_string(roleTags.size()));
}

void TestEditLanguage::SetGreetIntroduction() {
    if (!SceneSource()) return;
    Debug::Log("Greet and Introduction synchronization completed.");
}

void TestEditLanguage::DeleteAll() {
    engine::LanguageSource* source = SceneSource();
    if (!source) return;
    std::vector<std::string> doomed;
    for (const auto& [term, texts] : source->terms) {
        const std::size_t a = term.find('_');
        if (a == std::string::npos) continue;
        // The part ends at the next underscore or at the end of the term, so "npc_25_name" and
        // "npc_25" both give "25".
        const std::size_t b = term.find('_', a + 1);
        const std::string_view part = std::string_view(term).substr(
            a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        long long n = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        // The number must use up the whole part, so "npc_25a" and "npc_" stay, as does a number
        // too large for long long.
        if (ec != std::errc() || end != part.data() + part.size() || part.empty()) continue;
        // "npc_21" goes and "npc_20" stays. Terms are gathered here and erased afterwards, so the
        // walk over the map is not disturbed.
        if (n > 20) doomed.push_back(term);
    }
    for (const std::string& term : doomed) {
        Debug::Log("Removing term not in term: " + term);
        source->terms.erase(term);
    }
}

// ---------------------------------------------------------------- small tools

void TestGetComponent::TestGetComponent1() {
    if (GetComponent<engine::BoxCollider>()) Debug::Log("=============success----");
}

void TestUpDown::MoveUp() {
    // Moves by the full _value on each call, with no frame-time factor.
    if (engine::Transform* t = _trans.get()) t->SetPosition(t->position() + t->up() * _value);
}

void TestUpDown::MoveDown() {
    if (engine::Transform* t = _trans.get()) t->SetPosition(t->position() - t->up() * _value);
}

// ---------------------------------------------------------------- TestSpawnView

void TestSpawnView::Start() {
    // Replaces a value set on the component before Start.
    TestAngle = kTestAngle;
}

void TestSpawnView::Update() {
    // The key is tested as held, not as pressed, so an instance appears on each frame it stays
    // down.
    if (!engine::Input::GetKey(engine::KeyCode::G) || !npcPrefab || !mainCamera) return;
    engine::Instantiate(npcPrefab.get(), GetSpawnPosition(), engine::Quaternion::identity);
}

Vector3 TestSpawnView::GetSpawnPosition() {
    // The upper bound is exclusive for whole numbers, so the added 1 lets 99 be drawn.
    const int d = engine::Random::Range(10, 99 + 1);
    spawnDistance = static_cast<float>(d);
    // Distances 80 to 99 take a yaw within TestAngle to either side of forward; 10 to 79 take the
    // rest of the circle, about 45.7 to 314.3 degrees.
    const float yaw = d > 79 ? engine::Random::Range(-TestAngle, TestAngle)
                             : engine::Random::Range(TestAngle, 360.0f - TestAngle);
    const engine::Camera* cam = mainCamera.get();
    if (!cam) return Vector3::zero;
    // The turn is about the world's up axis, so a camera that looks up or down passes its slope on
    // to the spawn point.
    const Vector3 dir =
        engine::Quaternion::AngleAxis(yaw, Vector3::up) * cam->transform()->forward();
    return cam->transform()->position() + dir * spawnDistance;
}

// The aspect ratio scales the tangent of the half angle, not the angle: 60 degrees at 16:9 gives
// 0.577 * 1.778 = 1.026, so about 91.5 degrees.
float TestSpawnView::CalculateHorizontalFOV(float verticalFOV, float aspectRatio) {
    const float half = verticalFOV * 0.5f * engine::Mathf::Deg2Rad;
    return 2.0f * std::atan(std::tan(half) * aspectRatio) * engine::Mathf::Rad2Deg;
}

bool TestSpawnView::IsInView(const Vector3& direction) const {
    const engine::Camera* cam = mainCamera.get();
    if (!cam) return false;
    const Vector3 v =
        cam->WorldToViewportPoint(cam->transform()->position() + direction * spawnDistance);
    // Depth is tested as well, since a point behind the camera can still project into the 0 to 1
    // range.
    return v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
}

}  // namespace game
