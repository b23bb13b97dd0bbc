/*
 * Turns a request to tap a control into pointer events at a point of its rectangle, and keeps the
 * result per module. Every tap funnels into TapAt, which either gives up before touching any input
 * or aims, raycasts, presses, releases and lifts, in that order. Both ways end in Record, which
 * files the tap as made or missed and hands the verdict back to the caller. The JSON for the
 * report is built from those same logs.
 */
#include "tap.h"

#include <map>

#include <nlohmann/json.hpp>

#include "host_clock.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/scene_manager.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_helpers.h"

namespace host {
namespace {

// A pointer id of its own, so a tap never disturbs another pointer's state.
constexpr int kTapPointer = 7;

// The transparent comparator lets a string_view be looked up without building a string first.
engine::PerRun<std::map<std::string, TapLog, std::less<>>> logs;

// Creates the log on first use, so asking about a module that never tapped gives an empty log.
TapLog& LogOf(std::string_view module) {
    auto it = logs->find(module);
    if (it == logs->end()) it = logs->emplace(std::string(module), TapLog{}).first;
    return it->second;
}

bool Record(std::string_view module, std::string path, bool made, const std::string& why) {
    TapRecord r{engine::SceneManager::GetActiveSceneName(), std::move(path), HostSeconds()};
    if (!made) {
        engine::Debug::LogWarning("[Tap] " + std::string(module) + " missed " + r.path + ": " +
                                  why);
    }
    TapLog& log = LogOf(module);
    (made ? log.made : log.missed).push_back(std::move(r));
    return made;
}

// Whether a hit on `hit` is a hit on `control`: it is the control or lies inside it with no
// other control in between.
bool HitsControl(engine::GameObject* hit, engine::GameObject* control) {
    // The control is compared before the Selectable test because it is usually a Selectable
    // itself. A label inside the wanted button climbs to it and counts; a close button inside a
    // wanted panel stops the climb and does not.
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        engine::GameObject* go = t->gameObject();
        if (go == control) return true;
        if (go->GetComponent<engine::Selectable>()) return false;
    }
    return false;
}

}  // namespace

std::string PathOf(const engine::GameObject* go) {
    std::string path;
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

bool Tap(std::string_view module, engine::GameObject* control) {
    return TapAt(module, control, engine::Vector2(0.5f, 0.5f));
}

bool TapAt(std::string_view module, engine::GameObject* control, engine::Vector2 at) {
    if (!control) return Record(module, "(none)", false, "no control");
    const std::string path = PathOf(control);
    if (!control->activeInHierarchy()) return Record(module, path, false, "inactive");
    // A control with no Selectable passes; only one that has it can be refused here.
    if (auto* s = control->GetComponent<engine::Selectable>(); s && !s->IsInteractable())
        return Record(module, path, false, "not interactable");
    auto* rt = control->GetComponent<engine::RectTransform>();
    if (!rt) return Record(module, path, false, "not on a screen");
    const engine::Ref<engine::EventSystem> events(engine::EventSystem::current());
    if (!events) return Record(module, path, false, "no event system");

    const engine::Rect r = rt->worldRect();
    // With x 100, width 40 and at.x 0.5, the pointer lands at 120.
    const engine::Vector2 point(r.x + r.width * at.x, r.y + r.height * at.y);
    engine::InputState& input = engine::Input::State();
    input.SetMousePosition(point);
    events->SetPointerPosition(point, kTapPointer);
    engine::GameObject* hit = events->GetPointerTarget(kTapPointer);
    // Decided before the press, while both objects still exist. The press follows even on a miss,
    // so whatever lies under the point receives it.
    const bool made = HitsControl(hit, control);
    // Named now: the tap may destroy what it hit.
    const std::string why = hit ? "hit " + PathOf(hit) : "hit nothing";
    input.SetMouseButton(0, true);
    // The control may load another scene, which takes the event system with it.
    events->PointerDown(kTapPointer);
    if (events) events->PointerUp(kTapPointer);
    // Released whether or not the event system survived, or the button would stay held.
    input.SetMouseButton(0, false);
    if (events) events->RemovePointer(kTapPointer);
    return Record(module, path, made, why);
}

bool Tap(std::string_view module, std::string_view path) {
    engine::GameObject* control = engine::UIFind(path);
    if (!control) return Record(module, std::string(path), false, "nothing there");
    return Tap(module, control);
}

const TapLog& Taps(std::string_view module) {
    return LogOf(module);
}

nlohmann::json TapsJson(std::string_view module) {
    const TapLog& log = Taps(module);
    auto list = [](const std::vector<TapRecord>& records) {
        nlohmann::json a = nlohmann::json::array();
        for (const TapRecord& r : records)
            a.push_back({{"scene", r.scene}, {"path", r.path}, {"second", r.second}});
        return a;
    };
    return {{"made", list(log.made)}, {"missed", list(log.missed)}};
}

}  // namespace host
