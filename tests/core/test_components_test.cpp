/*
 * Checks the small developer tools: a localization editor, a collider check, a position nudge and
 * a spawn position picker. The localization tool is driven by flags set on the component and acted
 * upon in the next frame, so those tests set a flag, run a frame and then read the language
 * sources and the log. The other tools are mostly called directly on objects built in the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/test_components.h"
#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/resources.h"

namespace {

using engine::GameObject;
using engine::LanguageSource;
using engine::Vector3;
using game::TestEditLanguage;

// Gives the tool two separate sources: a scene source with five terms, on which deletion and tag
// sync work, and an asset that receives single terms.
class TestEditLanguageTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        scene_ = std::make_shared<LanguageSource>();
        scene_->AddLanguage("English", "en");
        scene_->AddLanguage("Chinese", "zh");
        // Covers the sides of the deletion rule: numbers above 20, exactly 20, a suffix that is no
        // number, and no suffix at all. In NPC_80_Hello the number stands in the middle.
        for (const char* t : {"Role_21", "Role_20", "Role_x", "Plain", "NPC_80_Hello"})
            scene_->SetTranslation(t, "English", t);
        asset_ = std::make_shared<LanguageSource>();
        asset_->AddLanguage("English", "en");
        asset_->SetTranslation("Hello", "English", "Hello");
        // Stays open until SetUp returns, by which time the tool has both of its sources assigned.
        engine::BuildScope scope;
        GameObject* g = GameObject::Create("Loc");
        auto* holder = g->AddComponent<engine::LanguageSourceComponent>();
        holder->source = scene_;
        tool_ = g->AddComponent<TestEditLanguage>();
        tool_->SourseSceneAsset = holder;
        tool_->SourseAsset = asset_;
    }
    std::shared_ptr<LanguageSource> scene_, asset_;
    TestEditLanguage* tool_ = nullptr;
};

TEST_F(TestEditLanguageTest, AddsNewTermsAndWarnsOnExistingOnes) {
    tool_->SingleTerm = "Hello";
    tool_->SingleTermData = "Hi";
    tool_->IsEditSingle = true;
    Frames(1);
    // The tool resets its own flag after acting, so each further edit has to set it again, as the
    // second half of the test does.
    EXPECT_FALSE(tool_->IsEditSingle);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Already Have == Hello"));
    std::string text;
    asset_->TryGetTranslation("Hello", "English", text);
    // An existing term keeps its old text; the new "Hi" must not overwrite it.
    EXPECT_EQ(text, "Hello");
    tool_->SingleTerm = "Bye";
    tool_->SingleTermData = "Good bye";
    tool_->IsEditSingle = true;
    Frames(1);
    EXPECT_TRUE(log_.Contains("Add Term Sucess == Bye"));
    asset_->TryGetTranslation("Bye", "English", text);
    EXPECT_EQ(text, "Good bye");
}

TEST_F(TestEditLanguageTest, DeleteRemovesNumberedTermsAbove20) {
    tool_->IsDeleteAll = true;
    Frames(1);
    EXPECT_FALSE(scene_->ContainsTerm("Role_21"));
    EXPECT_FALSE(scene_->ContainsTerm("NPC_80_Hello"));
    for (const char* kept : {"Role_20", "Role_x", "Plain"})
        EXPECT_TRUE(scene_->ContainsTerm(kept)) << kept;
    EXPECT_TRUE(log_.Contains("Removing term not in term: Role_21"));
}

TEST_F(TestEditLanguageTest, TagSyncNeverWipesTheSceneSource) {
    tool_->IsEditTag = true;
    Frames(1);  // the tool has no role tags: a warning, nothing removed
    EXPECT_EQ(scene_->terms.size(), 5u);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "No role tags"), 1);
    tool_->SyncTags({"Role_20", "Guard_Tom", "Cook"});
    // Of the five terms only Role_20 is in the list, so four go and the two new tags are added,
    // which leaves 3.
    EXPECT_EQ(scene_->terms.size(), 3u);
    std::string text;
    scene_->TryGetTranslation("Guard_Tom", "English", text);
    // The text of a new tag is the part after the underscore; a tag without one, such as Cook, is
    // used whole.
    EXPECT_EQ(text, "Tom");
    scene_->TryGetTranslation("Cook", "English", text);
    EXPECT_EQ(text, "Cook");
    EXPECT_TRUE(log_.Contains("Tag synchronization completed. Total role tags: 3"));
}

using DevToolsTest = testing_support::EngineTest;

TEST_F(DevToolsTest, ColliderCheckAndNudges) {
    GameObject* g = GameObject::Create("Crate");
    auto* check = g->AddComponent<game::TestGetComponent>();
    check->TestGetComponent1();
    // The case without a collider has to come first, because the log keeps its lines and a success
    // message would remain in it.
    EXPECT_FALSE(log_.Contains("=============success----"));
    g->AddComponent<engine::BoxCollider>();
    check->TestGetComponent1();
    EXPECT_TRUE(log_.Contains("=============success----"));

    auto* nudge = g->AddComponent<game::TestUpDown>();
    nudge->_trans = g->transform();
    nudge->_value = 2;
    g->transform()->SetEulerAngles({0, 0, 90});  // its up points along -x
    nudge->MoveUp();
    // The nudge follows the object's own up axis: 2 units along -x, not along the world's y.
    EXPECT_NEAR((g->transform()->position() - Vector3(-2, 0, 0)).magnitude(), 0, 1e-5f);
    nudge->MoveDown();
    EXPECT_NEAR(g->transform()->position().magnitude(), 0, 1e-5f);
}

TEST_F(DevToolsTest, SpawnViewPlacesNearOutsideAndFarInside) {
    engine::Resources::RegisterTemplate("Test/Npc", [](GameObject*) {});
    GameObject* cam = GameObject::Create("Cam");
    // Turned away from the world axes, so that angles measured from a fixed direction instead of
    // the camera's would fail.
    cam->transform()->SetEulerAngles({0, 30, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    auto* view = cam->AddComponent<game::TestSpawnView>();
    view->npcPrefab = engine::Resources::Load<GameObject>("Test/Npc");
    view->mainCamera = camera;
    Frames(1);
    EXPECT_FLOAT_EQ(view->TestAngle, 45.74642f);
    // Distance and direction vary from call to call, so many draws are needed to reach both the
    // near and the far case.
    for (int i = 0; i < 300; ++i) {
        const Vector3 p = view->GetSpawnPosition();
        const float d = view->spawnDistance;
        ASSERT_GE(d, 10);
        ASSERT_LE(d, 99);
        // The camera was never moved from the origin, so the distance to zero is the distance to
        // the camera.
        EXPECT_NEAR(Vector3::Distance(p, Vector3::zero), d, 1e-3f);
        const float angle = Vector3::Angle(cam->transform()->forward(), p);
        // From 80 on a position lies within the boundary angle around the view direction; anything
        // nearer must lie outside it, so that copies do not appear right in front of the camera.
        if (d >= 80) {
            EXPECT_LE(angle, 45.74642f + 1e-3f) << d;
        } else {
            EXPECT_GE(angle, 45.74642f - 1e-3f) << d;
        }
    }
    // Holding G places one copy a frame.
    engine::Engine::Current().Service<engine::InputState>().SetKey(engine::KeyCode::G, true);
    const auto before = engine::FindObjectsOfType<engine::Transform>().size();
    Frames(3);
    // Each copy brings one Transform, so three frames with the key held add exactly three.
    EXPECT_EQ(engine::FindObjectsOfType<engine::Transform>().size(), before + 3);
    // With a square aspect both fields of view are equal. For 90 degrees and aspect 2 the result
    // is 2 * atan(tan(45) * 2), about 126.9 degrees.
    EXPECT_NEAR(game::TestSpawnView::CalculateHorizontalFOV(60, 1), 60, 1e-3f);
    EXPECT_NEAR(game::TestSpawnView::CalculateHorizontalFOV(90, 2),
                2 * std::atan(2.0f) * engine::Mathf::Rad2Deg, 1e-3f);
    view->spawnDistance = 10;
    EXPECT_TRUE(view->IsInView(cam->transform()->forward()));
    EXPECT_FALSE(view->IsInView(-cam->transform()->forward()));
}

}  // namespace
