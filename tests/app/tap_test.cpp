// The host's one tap helper: what the raycast hits decides, and every tap is kept per module.
#include "tap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/kit/ui_kit.h"
#include "engine_fixture.h"
#include "host_clock.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable.h"

namespace host {
namespace {

namespace kit = content::kit;
using engine::GameObject;

// Records every pointer event that reaches its object.
class PointerLog : public engine::Script,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerExitHandler {
  public:
    // Borrowed, not owned. The handlers use it without a null check, so it must be set before the
    // first pointer event arrives. The fixture points it at the list its click listener also
    // fills, which puts clicks and pointer events in one sequence.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(engine::PointerEventData&) override { log->push_back("down"); }
    void OnPointerUp(engine::PointerEventData&) override { log->push_back("up"); }
    void OnPointerExit(engine::PointerEventData&) override { log->push_back("exit"); }
};

// One screen with a single button. Everything that happens to the button lands in events_ in order
// of arrival, so a test can compare the whole sequence at once.
class TapTest : public testing_support::EngineTest {
  protected:
    // The scene is loaded before anything is created, because a load takes the current scene's
    // objects with it. Its builder is empty, so a second load of "Menu" leaves no event system
    // behind, which the last test relies on.
    TapTest() {
        engine::SceneManager::RegisterScene("Menu", [] {});
        engine::SceneManager::LoadScene("Menu");
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas_ = kit::MakeCanvas("Screen", kit::UiLayer::Panel);
        play_ = kit::MakeButton(canvas_->transform(),
                                {.name = "Play", .box = {.size = {200, 80}}, .caption = "Play"});
        play_->onClick.AddListener([this] { events_.push_back("click"); });
        auto* events = play_->gameObject()->AddComponent<PointerLog>();
        events->log = &events_;
        // The canvas takes the screen's size during a frame, so a tap before this would aim at a
        // button that is not yet laid out.
        Frames(1);
        // The clock is moved in microseconds: 2500000 here is the 2.5 seconds that the tap log
        // shows below.
        AdvanceHostClock(2500000);
    }

    engine::Canvas* canvas_ = nullptr;
    engine::Button* play_ = nullptr;
    std::vector<std::string> events_;
};

TEST_F(TapTest, AHitPressesReleasesClicksAndLifts) {
    EXPECT_TRUE(Tap("menus", "Screen/Play"));
    // The order matters: the click follows the release, and the exit comes last, when the pointer
    // is lifted away after the click has been delivered.
    EXPECT_EQ(events_, (std::vector<std::string>{"down", "up", "click", "exit"}));
    EXPECT_FALSE(engine::EventSystem::IsPointerOverUI(7)) << "the finger is gone";

    const TapLog& taps = Taps("menus");
    // An assertion rather than an expectation, because the next lines read made[0] and must not
    // run on an empty list.
    ASSERT_EQ(taps.made.size(), 1u);
    EXPECT_EQ(taps.made[0].scene, "Menu");
    EXPECT_EQ(taps.made[0].path, "Screen/Play");
    EXPECT_DOUBLE_EQ(taps.made[0].second, 2.5);
    EXPECT_TRUE(taps.missed.empty());
    // Asking for a module that has made no tap gives an empty log, not an error.
    EXPECT_TRUE(Taps("other").made.empty()) << "each module keeps its own";
    const nlohmann::json j = TapsJson("menus");
    EXPECT_EQ(j["made"][0],
              (nlohmann::json{{"scene", "Menu"}, {"path", "Screen/Play"}, {"second", 2.5}}));
    EXPECT_EQ(j["missed"], nlohmann::json::array());
}

// Five taps miss, each for a different reason, and then one lands. All use the same module, so one
// log holds both lists.
TEST_F(TapTest, MissesAreKeptAndARetryIsATapOfItsOwn) {
    // Covered by another control: that control takes the tap.
    engine::Button* over =
        kit::MakeButton(canvas_->transform(), {.name = "Ad", .box = {.size = {300, 300}}});
    int adClicks = 0;
    over->onClick.AddListener([&] { ++adClicks; });
    // The new button needs a frame to be laid out. At 300 x 300 it then covers the whole 200 x 80
    // button.
    Frames(1);
    // A miss is not a tap held back: the press goes to whatever the raycast hits. The covering
    // button is really clicked, while the result is false because the wanted control did not get
    // the tap.
    EXPECT_FALSE(Tap("menus", play_->gameObject()));
    EXPECT_EQ(adClicks, 1);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "hit Screen/Ad"));
    // With the cover gone, each of the misses below fails for its own reason and not because
    // something is in the way.
    over->gameObject()->SetActive(false);
    Frames(1);

    // Each case puts the button back as it was before it returns, so the cases do not depend on
    // one another and the retry finds a working button. The cast in the last one picks the
    // overload that takes an object, since a bare nullptr would also fit a path.
    const struct {
        const char* what;
        std::function<bool()> tap;
    } misses[] = {
        {"inactive",
         [&] {
             play_->gameObject()->SetActive(false);
             const bool made = Tap("menus", play_->gameObject());
             play_->gameObject()->SetActive(true);
             return made;
         }},
        {"not interactable",
         [&] {
             play_->SetInteractable(false);
             const bool made = Tap("menus", "Screen/Play");
             play_->SetInteractable(true);
             return made;
         }},
        {"no such path", [] { return Tap("menus", "Screen/Nowhere"); }},
        {"no control", [] { return Tap("menus", static_cast<GameObject*>(nullptr)); }},
    };
    for (const auto& m : misses)
        EXPECT_FALSE(m.tap()) << m.what;
    EXPECT_TRUE(events_.empty()) << "a missed tap clicks nothing";

    // The retry lands; the misses stay in the log.
    EXPECT_TRUE(Tap("menus", "Screen/Play"));
    const TapLog& taps = Taps("menus");
    // The covered tap and the four cases of the table make five. The successful retry removes none
    // of them.
    EXPECT_EQ(taps.missed.size(), 5u);
    EXPECT_EQ(taps.made.size(), 1u);
    // Misses are kept in the order they were made: covered is 0, inactive 1, not interactable 2,
    // and the unknown path 3. It is logged by the path asked for, although no object was found.
    EXPECT_EQ(taps.missed[3].path, "Screen/Nowhere");
}

TEST_F(TapTest, ATapAtAPointReachesTheInputLayerToo) {
    // The button spans 860..1060 x 500..580; its upper right quarter point is (1010, 560).
    EXPECT_TRUE(TapAt("test", play_->gameObject(), engine::Vector2(0.75f, 0.75f)));
    // The fractions run from the lower left corner: 860 + 0.75 * 200 = 1010 and 500 + 0.75 * 80 =
    // 560.
    EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(1010, 560, 0));
    // The next frame sees the press and the release.
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    // Press and release fall into the same frame, so both edges are reported together while the
    // button does not count as held.
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    // A tap whose click loads another scene takes the event system with it, safely.
    play_->onClick.AddListener([] { engine::SceneManager::LoadScene("Menu"); });
    // The tap still returns true although its own click has destroyed the button and the event
    // system, so the helper must not depend on either once the click is delivered.
    EXPECT_TRUE(Tap("test", play_->gameObject()));
    EXPECT_EQ(engine::EventSystem::current(), nullptr);
}

}  // namespace
}  // namespace host
