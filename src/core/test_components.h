#pragma once

// Developer tools for test scenes and the editor; no game scene carries them.

#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Camera;
class LanguageSource;
class LanguageSourceComponent;
}  // namespace engine

namespace game {

// Edits language sources on request flags, served (and cleared) one pass per frame.
class TestEditLanguage : public engine::Script {
  public:
    TestEditLanguage() = default;
    TestEditLanguage(const TestEditLanguage&) = default;

    bool IsEditSingle = false;
    bool IsEditTag = false;
    bool IsDeleteAll = false;
    bool IsEditGreetIntroduction = false;
    bool IsStartAutoTranslate = false;
    engine::Ref<engine::LanguageSourceComponent> SourseSceneAsset;
    std::shared_ptr<engine::LanguageSource> SourseAsset;
    std::string SingleTerm;
    std::string SingleTermData;
    bool isTranslating = false;             // not used
    int currentTermIndex = 0;               // not used
    std::vector<std::string> pendingTerms;  // not used

    // Adds the term to the source asset with its text in the first language.
    void SetData(const std::string& term, const std::string& data);
    // Synchronises the scene source with the tool's role tags (it has none).
    void SetTagData();
    // The same with a given list: terms not in it go, missing tags are added.
    void SyncTags(const std::vector<std::string>& roleTags);
    void SetGreetIntroduction();
    // Removes the scene source's terms whose second '_' part is a whole number above 20.
    void DeleteAll();
    void StartTranslate() {}
    void SetOtherData() {}

    void Update() override;

  private:
    engine::LanguageSource* SceneSource() const;
};

// Logs when its object has a box collider.
class TestGetComponent : public engine::Script {
  public:
    void TestGetComponent1();
};

// Nudges a node along its own up axis.
class TestUpDown : public engine::Script {
  public:
    TestUpDown() = default;
    TestUpDown(const TestUpDown&) = default;

    engine::Ref<engine::Transform> _trans;
    float _value = 0.0f;

    void MoveUp();
    void MoveDown();
};

// Places a test character around the camera while G is held: near points outside the view,
// far points inside it.
class TestSpawnView : public engine::Script {
  public:
    static constexpr float kTestAngle = 45.74642f;

    TestSpawnView() = default;
    TestSpawnView(const TestSpawnView&) = default;

    engine::Ref<engine::GameObject> npcPrefab;
    engine::Ref<engine::Camera> mainCamera;
    float spawnDistance = 10.0f;
    float spawnAngle = 120.0f;        // not used
    float cameraFieldOfView = 60.0f;  // not used
    float TestAngle = 0.0f;

    // A random distance in [10, 99] (kept in spawnDistance): beyond 79 inside the view's
    // angle, else outside it.
    engine::Vector3 GetSpawnPosition();
    static float CalculateHorizontalFOV(float verticalFOV, float aspectRatio);
    bool IsInView(const engine::Vector3& direction) const;

    void Start() override;
    void Update() override;
};

}  // namespace game
