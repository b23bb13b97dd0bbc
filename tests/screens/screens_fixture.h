#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/analytics_manager.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/ui.h"

namespace testing_support {

// A fresh engine with analytics recorded and one screen-space canvas for the screens under test.
class ScreensTest : public EngineTest {
  protected:
    ScreensTest() {
        analytics_ = new engine::RecordingAnalyticsBackend();
        analytics_->replyOnInitialize = true;
        engine::Analytics::SetBackend(std::unique_ptr<engine::AnalyticsBackend>(analytics_));
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
        canvas_ = engine::CreateCanvas("UICanvas");
        Frames(1);  // the analytics manager starts
    }

    // A UI object under the canvas, shown or hidden.
    engine::GameObject* Ui(const std::string& name, bool active = false) {
        engine::GameObject* g = engine::CreateUIObject(name, canvas_->transform());
        g->SetActive(active);
        return g;
    }
    template <class T>
    T* UiWith(const std::string& name, bool active = true) {
        return Ui(name, active)->AddComponent<T>();
    }

    std::vector<std::string> Designs() const { return analytics_->DesignIds(); }
    bool HasDesign(const std::string& id) const {
        for (const std::string& d : Designs()) {
            if (d == id) return true;
        }
        return false;
    }
    // The summed amount of the sink (or source) events with that item id.
    double Flow(const std::string& itemId, const char* flow = "sink") const {
        double sum = 0;
        for (const auto& e : analytics_->events) {
            if (e.value("kind", "") == "resource" && e.value("flow", "") == flow &&
                e.value("itemId", "") == itemId)
                sum += e.value("amount", 0.0);
        }
        return sum;
    }

    engine::RecordingAnalyticsBackend* analytics_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
};

}  // namespace testing_support
