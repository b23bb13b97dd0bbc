/*
 * Checks how a stored quality tier turns into render settings and camera effects, and how a guard
 * lowers that tier when the frame rate stays low. The tier lives in the prefs: a scene's quality
 * set reads it on start, and the guard writes a lower one, which then shows in the settings, the
 * menu slider and the recorded analytics events. Tests pin the tier before they build a set and
 * then drive simulated frames of a chosen length, so that times can be compared to within one
 * frame. The guard's tests reuse the plain fixture and add the guard on top of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analytics_manager.h"
#include "core/save_store.h"
#include "creatures/quality_set.h"
#include "creatures/runtime_quality_guard.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/image_effects.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "screens/start_scene_ui.h"

using engine::QualitySettings;
using game::QualitySet;
using game::RuntimeQualityGuard;
using game::SaveStore;

namespace {

// analytics_ is a borrowed pointer. The backend belongs to engine::Analytics once SetUp has handed
// it over, so the pointer may be read only while that backend is still installed.
class QualityTest : public testing_support::EngineTest {
  protected:
    // The recorder is installed before the AnalyticsManager component exists, so whatever the
    // manager does with analytics from its first moment on reaches the recorder. The tier is
    // pinned last, but still before a test can create a quality set.
    void SetUp() override {
        analytics_ = new engine::RecordingAnalyticsBackend();
        analytics_->replyOnInitialize = true;
        engine::Analytics::SetBackend(std::unique_ptr<engine::AnalyticsBackend>(analytics_));
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
        PinTier(2);
    }
    // Writes the detect version beside the tier, so that the pinned number is what
    // SaveStore::GameQuality() gives back.
    static void PinTier(int tier) {
        engine::Prefs::SetInt(SaveStore::QualityDetectVersionKey, 2);
        engine::Prefs::SetInt("Game_Quality", tier);
    }
    // A scene's quality set with water and the effects of two cameras.
    QualitySet* MakeSet() {
        // The scope delays waking until it closes. The set therefore wakes with its water and
        // effects already filled in.
        engine::BuildScope scope;
        engine::GameObject* go = engine::GameObject::Create("QualitySet");
        auto* set = go->AddComponent<QualitySet>();
        set->WaterSet = go->AddComponent<engine::WaterSurface>();
        // The mask that the water should get at the top tier. At the lower tiers the water's own
        // reflectLayers is expected to be 0.
        set->ReflectLayers = 0x30;
        set->BloomSet = go->AddComponent<engine::Bloom>();
        set->AntiSet = go->AddComponent<engine::AntiAliasingEffect>();
        set->ColorSet = go->AddComponent<engine::ColorCurvesEffect>();
        // The second camera has bloom and colour curves but no anti-aliasing effect, hence a
        // single AntiSet check further down.
        engine::GameObject* second = engine::GameObject::Create("Camera2");
        set->BloomSet2 = second->AddComponent<engine::Bloom>();
        set->ColorSet2 = second->AddComponent<engine::ColorCurvesEffect>();
        return set;
    }
    // Gives the values of the design events with this id in the order they were sent. An event
    // without a value comes out as -1, which no test expects, so a lost value makes the comparison
    // fail.
    std::vector<float> DesignValues(const std::string& id) const {
        std::vector<float> out;
        for (const auto& e : analytics_->events) {
            if (e.value("kind", "") == "design" && e.value("id", "") == id)
                out.push_back(e.value("value", -1.0f));
        }
        return out;
    }
    engine::RecordingAnalyticsBackend* analytics_ = nullptr;
};

// One set goes through all the rows in turn, from the lowest tier to the highest. What tier 0
// switched off must therefore be switched on again by the later rows.
TEST_F(QualityTest, TiersApplyTheirColumns) {
    struct Case {
        int tier;
        engine::ShadowQuality shadows;
        float shadowDistance;
        int pixelLights;
        float lodBias;
        engine::AnisotropicFiltering aniso;
        bool soft;
        int reflect;
        bool bloom, aa, color;
        int fps;
    };
    // Tiers outside 0 to 2 take the nearest row: -1 has the same columns as 0, and 5 the same as
    // 2.
    const Case cases[] = {
        {-1, engine::ShadowQuality::Disable, 0, 0, 0.5f, engine::AnisotropicFiltering::Disable,
         false, 0, false, false, false, 60},
        {0, engine::ShadowQuality::Disable, 0, 0, 0.5f, engine::AnisotropicFiltering::Disable,
         false, 0, false, false, false, 60},
        {1, engine::ShadowQuality::HardOnly, 20, 1, 0.8f, engine::AnisotropicFiltering::Enable,
         false, 0, false, false, true, 60},
        {2, engine::ShadowQuality::All, 80, 2, 1.0f, engine::AnisotropicFiltering::Enable, true,
         0x30, true, true, true, 60},
        {5, engine::ShadowQuality::All, 80, 2, 1.0f, engine::AnisotropicFiltering::Enable, true,
         0x30, true, true, true, 60},
    };
    QualitySet* set = MakeSet();
    for (const Case& c : cases) {
        set->SetQuality(c.tier);
        EXPECT_EQ(QualitySettings::shadows(), c.shadows) << c.tier;
        EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), c.shadowDistance) << c.tier;
        EXPECT_EQ(QualitySettings::pixelLightCount(), c.pixelLights) << c.tier;
        EXPECT_FLOAT_EQ(QualitySettings::lodBias(), c.lodBias) << c.tier;
        // The engine's own setting stays 0 even in the rows where AntiSet is on: at tier 2 the
        // smoothing is left to the camera effect.
        EXPECT_EQ(QualitySettings::antiAliasing(), 0);
        EXPECT_EQ(QualitySettings::anisotropicFiltering(), c.aniso) << c.tier;
        EXPECT_EQ(QualitySettings::softParticles(), c.soft) << c.tier;
        EXPECT_FALSE(QualitySettings::realtimeReflectionProbes());
        EXPECT_EQ(set->WaterSet->reflectLayers, c.reflect) << c.tier;
        EXPECT_EQ(set->BloomSet->enabled(), c.bloom) << c.tier;
        EXPECT_EQ(set->BloomSet2->enabled(), c.bloom) << c.tier;
        EXPECT_EQ(set->AntiSet->enabled(), c.aa) << c.tier;
        EXPECT_EQ(set->ColorSet->enabled(), c.color) << c.tier;
        EXPECT_EQ(set->ColorSet2->enabled(), c.color) << c.tier;
        // The cap follows the stored tier (2 here), which SetQuality leaves alone.
        EXPECT_EQ(engine::Application::targetFrameRate(), c.fps);
        EXPECT_EQ(QualitySettings::vSyncCount(), 0);
        EXPECT_EQ(SaveStore::GameQuality(), 2);
    }
}

TEST_F(QualityTest, SceneStartAppliesTheStoredTier) {
    // Replaces the tier 2 from SetUp. This has to come before MakeSet, because the set takes the
    // stored tier when it starts.
    PinTier(1);
    MakeSet();
    // Nobody calls SetQuality here. The one frame lets the set start and apply the tier by itself.
    Frames(1);
    EXPECT_EQ(QualitySettings::shadows(), engine::ShadowQuality::HardOnly);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);

    // Missing water and effects are skipped one by one.
    engine::GameObject::Create("Bare")->AddComponent<QualitySet>()->SetQuality(2);
    // The change from HardOnly to All shows that the settings are still applied when the set has
    // no water or effects to switch.
    EXPECT_EQ(QualitySettings::shadows(), engine::ShadowQuality::All);
}

// ---------------------------------------------------------------- frame-rate guard

class RuntimeQualityGuardTest : public QualityTest {
  protected:
    // The base SetUp comes first, so that the guard is born with the tier pinned and the recorder
    // in place.
    void SetUp() override {
        QualityTest::SetUp();
        RuntimeQualityGuard::AutoCreate();
        guard_ = RuntimeQualityGuard::Instance.get();
    }
    // Frames at a frame rate for some seconds of real time.
    void At(double fps, double seconds) { Run(seconds, static_cast<std::int64_t>(1e6 / fps)); }
    RuntimeQualityGuard* guard_ = nullptr;
};

TEST_F(RuntimeQualityGuardTest, CreatedOnceAndKeptAcrossScenes) {
    ASSERT_NE(guard_, nullptr);
    EXPECT_EQ(guard_->name(), "[RuntimeQualityGuard]");
    RuntimeQualityGuard::AutoCreate();
    EXPECT_EQ(engine::FindObjectsOfType<RuntimeQualityGuard>().size(), 1u);
    // A second guard put in a scene goes.
    engine::GameObject* extra = engine::GameObject::Create("Extra");
    extra->AddComponent<RuntimeQualityGuard>();
    // The surplus guard is given one frame to disappear before the count.
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<RuntimeQualityGuard>().size(), 1u);
    EXPECT_EQ(RuntimeQualityGuard::Instance.get(), guard_);

    engine::SceneManager::RegisterScene("Next", [] {});
    // Moves the clock to about 20 s, far past the first settling time. The new scene must then
    // give 20 + 8 = 28 s, and a value left over from the start would be noticed.
    At(60, 20);
    engine::SceneManager::LoadScene("Next");
    EXPECT_EQ(RuntimeQualityGuard::Instance.get(), guard_);
    EXPECT_FLOAT_EQ(guard_->_sceneReadyAt, engine::Time::unscaledTime() + 8.0f);
}

TEST_F(RuntimeQualityGuardTest, StartUpHookCreatesItAfterTheFirstScene) {
    // Drops the guard that SetUp created, so guard_ must not be used in the rest of this test.
    Reset();
    engine::SceneManager::RegisterScene("First", [] {});
    RuntimeQualityGuard::InstallStartupHook();
    RuntimeQualityGuard::InstallStartupHook();
    EXPECT_EQ(RuntimeQualityGuard::Instance.get(), nullptr);
    engine::SceneManager::LoadScene("First");
    ASSERT_NE(RuntimeQualityGuard::Instance.get(), nullptr);
    // Removed at once and not at the end of a frame, so that Instance already reads as null when
    // the scene is loaded again.
    engine::DestroyImmediate(RuntimeQualityGuard::Instance->gameObject());
    engine::SceneManager::LoadScene("First");  // only the first load creates it
    EXPECT_EQ(RuntimeQualityGuard::Instance.get(), nullptr);
}

// The guard settles for 8 s. The first two runs end at 4.0 + 3.9 = 7.9 s, and the third crosses
// the border, leaving about 0.9 s of low frames: enough to be counted, too short for a drop.
TEST_F(RuntimeQualityGuardTest, SettlesThenReportsBuckets) {
    At(60, 4.0);
    At(10, 3.9);  // low frames while it settles count for nothing
    EXPECT_EQ(guard_->_fpsAccumFrames, 0);
    At(10, 1.0);
    EXPECT_EQ(SaveStore::GameQuality(), 2);
    EXPECT_GT(guard_->_fpsAccumFrames, 0);
    // The first report 38 s after the window opened, of the frames since it settled.
    for (int i = 0; i < 3000 && DesignValues("Perf:FPSBucket").empty(); ++i)
        Frames(1, 33334);
    // The loop stops at the first report, and its limit of 3000 frames, about 100 s, keeps a
    // missing report from hanging the test.
    ASSERT_EQ(DesignValues("Perf:FPSBucket").size(), 1u);
    // 8 s of settling and 30 s of measuring; the tolerance is a little over one frame of 33 ms.
    EXPECT_NEAR(engine::Time::unscaledTime(), 38.0f, 0.04f);
    // About 9 frames in the slow 0.9 s and 873 in the other 29.1 s make 882 in 30 s, or 29.4 fps.
    // That is just under 30, so the bucket is 30 and not 60.
    EXPECT_EQ(DesignValues("Perf:FPSBucket")[0], 30.0f);  // 30 fps with a second at 10
    EXPECT_EQ(guard_->_fpsAccumFrames, 0);
    EXPECT_FLOAT_EQ(guard_->_nextBucketAt, engine::Time::unscaledTime() + 30.0f);

    struct Case {
        float fps;
        int bucket;
    };
    // A bucket is named by its upper border, which belongs to the next one: 15 fps gives 20, and
    // 30 fps gives 60.
    const Case buckets[] = {{14, 15},    {15, 20},    {19.9f, 20}, {20, 25},
                            {24.9f, 25}, {29.9f, 30}, {30, 60},    {90, 60}};
    for (const Case& c : buckets)
        EXPECT_EQ(RuntimeQualityGuard::FpsBucket(c.fps), c.bucket);
    guard_->_fpsAccumFrames = 30;
    guard_->_fpsAccumTime = 1.0f;
    guard_->ReportFpsBucket();
    EXPECT_EQ(DesignValues("Perf:FPSBucket").back(), 60.0f);
    // Nothing measured: no report, the next one 30 s on.
    const std::size_t n = DesignValues("Perf:FPSBucket").size();
    // The report before this one cleared the sums, so there are zero frames over zero seconds and
    // no rate to work out.
    guard_->ReportFpsBucket();
    EXPECT_EQ(DesignValues("Perf:FPSBucket").size(), n);
}

TEST_F(RuntimeQualityGuardTest, UnbrokenLowFramesDropOneTierAtATime) {
    QualitySet* set = MakeSet();
    // The start menu's quality slider shows each drop, as no player's choice.
    auto* menu = engine::GameObject::Create("Menu")->AddComponent<game::StartSceneUI>();
    menu->qualitySlider = engine::GameObject::Create("Quality")->AddComponent<engine::Slider>();
    // Set before the listener is added, so that moved counts nothing from the set-up.
    menu->qualitySlider->SetMaxValue(2);
    int moved = 0;
    menu->qualitySlider->onValueChanged.AddListener([&](float) { ++moved; });
    Frames(1);
    At(60, 8.0);
    // 4.9 s at 19 fps and one frame at 21: no drop, the run starts over.
    At(19, 4.9);
    // One frame is enough to clear the run. If it did not, the next 4.9 s would bring the sum to
    // 9.8 s and drop the tier.
    At(21, 1.0 / 21);
    EXPECT_EQ(SaveStore::GameQuality(), 2);
    EXPECT_FLOAT_EQ(guard_->_lowFpsAccum, 0.0f);
    At(19, 4.9);
    EXPECT_EQ(SaveStore::GameQuality(), 2);

    // 5 s at 15 fps on tier 2: tier 1, the medium settings, the event.
    At(60, 1.0);
    // Plays frames of 15 fps one by one until the stored tier is reached and returns the time.
    // After 600 frames, 40 s, it gives up, and the caller's time check fails.
    auto lowUntilTier = [&](int tier) {
        for (int i = 0; i < 600 && SaveStore::GameQuality() != tier; ++i)
            Frames(1, 66667);
        return engine::Time::unscaledTime();
    };
    const float lowFrom = engine::Time::unscaledTime();
    const float firstDrop = lowUntilTier(1);
    EXPECT_NEAR(firstDrop - lowFrom, 5.0f, 0.07f);
    EXPECT_EQ(SaveStore::GameQuality(), 1);
    EXPECT_EQ(QualitySettings::shadows(), engine::ShadowQuality::HardOnly);
    EXPECT_FALSE(set->BloomSet->enabled());
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(DesignValues("Quality:AutoDown"), std::vector<float>{1.0f});
    EXPECT_EQ(menu->qualitySlider->value(), 1.0f);
    // The slider was moved without telling its listeners. Otherwise the drop would look like a
    // choice made by the player.
    EXPECT_EQ(moved, 0);

    // Low frames go on: tier 0 on the first low frame 8 s after the drop, then nothing more.
    const float secondDrop = lowUntilTier(0);
    // Low frames keep adding up during the 8 s wait. The second drop therefore comes after 8 s and
    // not after 8 + 5 = 13 s.
    EXPECT_GE(secondDrop - firstDrop, 8.0f);
    EXPECT_LT(secondDrop - firstDrop, 8.07f);
    EXPECT_EQ(QualitySettings::shadows(), engine::ShadowQuality::Disable);
    At(15, 30.0);
    EXPECT_EQ(SaveStore::GameQuality(), 0);
    EXPECT_EQ(DesignValues("Quality:AutoDown"), (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(RuntimeQualityGuardTest, PausesAndHitchesAreNotMeasured) {
    At(60, 8.5);
    const int frames = guard_->_fpsAccumFrames;
    engine::Time::SetTimeScale(0.0f);
    // Ten seconds at 5 fps would be twice what a drop needs, if paused time counted.
    At(5, 10.0);
    EXPECT_EQ(guard_->_fpsAccumFrames, frames);
    EXPECT_EQ(SaveStore::GameQuality(), 2);
    engine::Time::SetTimeScale(1.0f);
    for (int i = 0; i < 10; ++i)
        Frames(1, 1500000);  // 1.5 s frames
    // The clock stands at about 8.5 + 10 + 15 = 33.5 s, before the report due at 38 s, so an
    // unchanged count cannot come from the sums being cleared and filled again.
    EXPECT_EQ(guard_->_fpsAccumFrames, frames);
    EXPECT_FLOAT_EQ(guard_->_lowFpsAccum, 0.0f);
}

}  // namespace
