/*
 * Times two pieces of UI work: refilling the skill list in a running map, and stepping an engine
 * that holds little more than one scroll view. Each benchmark builds its own engine and scene
 * before the timed loop, so setup stays out of the figures.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench_scene.h"
#include "content/content.h"
#include "content/scenes.h"
#include "core/save_store.h"
#include "core/ui/center_scale_snap_scroll.h"
#include "core/ui/ui_skill_list.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui.h"

namespace {

// One refresh of the HUD skill panel of map 1 with its six skills.
void BM_SkillPanelRefresh(benchmark::State& state) {
    engine::Engine e;
    bench_support::EnterMap(1);
    e.RunFor(1.5);
    // Looked up once, after the map has run for 1.5 s, so the search is not timed.
    auto* list = engine::FindObjectOfType<game::UISkillList>();
    for (auto _ : state)
        list->UpdateDate();
}
BENCHMARK(BM_SkillPanelRefresh)->Unit(benchmark::kMicrosecond);

// One frame of a snap scroll (smooth scale pass and snapping step) over n items.
void BM_SnapScrollFrame(benchmark::State& state) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    engine::Engine e;
    engine::Canvas* canvas = engine::CreateCanvas();
    engine::GameObject* root = engine::CreateUIObject("Scroll", canvas->transform());
    root->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 100});
    engine::GameObject* box = engine::CreateUIObject("Content", root->transform());
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* item =
            engine::CreateUIObject("Item" + std::to_string(i), box->transform());
        // Items stand 100 apart from 0, so ten of them reach 900, well past the 400 wide scroll
        // root.
        item->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
            {static_cast<float>(i) * 100.0f, 0});
    }
    {
        engine::BuildScope scope;
        auto* view = root->AddComponent<engine::ScrollRect>();
        view->content = box->GetComponent<engine::RectTransform>();
        view->movementType = engine::ScrollRect::MovementType::Unrestricted;
        root->AddComponent<game::CenterScaleSnapScroll>();
    }
    // Steps the whole engine, so the figure includes its fixed frame cost; comparing 10 with 100
    // items shows the part that grows with the count.
    for (auto _ : state)
        e.Step(16667);
}
BENCHMARK(BM_SnapScrollFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
