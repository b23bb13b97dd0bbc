#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/mobile_ads_manager.h"
#include "core/analytics_manager.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/scene_manager.h"

namespace testing_support {

// A fresh engine with a recording analytics back end, both test networks at their defaults and a
// scene "Next" to load. The calendar starts at 2026-01-01, past every ad gate.
class AdsTest : public EngineTest {
  protected:
    void SetUp() override {
        analytics_ = new engine::RecordingAnalyticsBackend();
        analytics_->replyOnInitialize = true;
        engine::Analytics::SetBackend(std::unique_ptr<engine::AnalyticsBackend>(analytics_));
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
        engine::SceneManager::RegisterScene("Next", [] { engine::GameObject::Create("NextRoot"); });
        Frames(1);
    }

    engine::ads::AdRovaNetwork& adrova() { return engine::ads::AdRovaNetwork::Get(); }
    engine::ads::MedioraNetwork& mediora() { return engine::ads::MedioraNetwork::Get(); }

    // The manager with its two panels (off), woken after `setup` has set its fields.
    game::MobileAdsManager* MakeManager(
        const std::function<void(game::MobileAdsManager&)>& setup = {}) {
        game::MobileAdsManager* m = nullptr;
        engine::Ref<game::MobileAdsManager> ref;  // a duplicate removes itself as it wakes
        {
            engine::BuildScope scope;
            auto* go = engine::GameObject::Create("Ads");
            m = go->AddComponent<game::MobileAdsManager>();
            panel_ = engine::GameObject::Create("adPanel");
            panel_->transform()->SetParent(go->transform());
            panel_->SetActive(false);
            countdown_ = engine::GameObject::Create("adCountdownPanel");
            countdown_->transform()->SetParent(go->transform());
            countdown_->SetActive(false);
            m->adPanel = panel_;
            m->adCountdownPanel = countdown_;
            if (setup) setup(*m);
            ref = m;
        }
        return ref.get();
    }
    // Both networks started and their first full-screen ads loaded.
    game::MobileAdsManager* MakeReadyManager() {
        auto* m = MakeManager();
        Run(1.5);
        return m;
    }

    int Design(const std::string& id) const {
        const auto ids = analytics_->DesignIds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
    int DesignPrefix(const std::string& prefix) const {
        int n = 0;
        for (const auto& id : analytics_->DesignIds())
            n += id.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    engine::RecordingAnalyticsBackend* analytics_ = nullptr;
    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::GameObject> countdown_;
};

}  // namespace testing_support
