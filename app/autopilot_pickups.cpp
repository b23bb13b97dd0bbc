#include "autopilot_pickups.h"

#include <algorithm>
#include <vector>

#include "items/dropped_item_pickup.h"
#include "items/item_coins.h"
#include "platform/animal/animal_controller.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/time.h"

namespace host {
namespace {

// Pickups lie where creatures died, so within a short walk; coins are fetched from a bit
// farther, and left alone for a while after being touched (they pay on every touch).
constexpr float kPickupReach = 30.0f;
constexpr float kCoinReach = 40.0f;
constexpr float kCoinTouched = 1.0f;
constexpr float kCoinRestSeconds = 120.0f;
constexpr int kGiveUpFrames = 400;

struct Skip {
    engine::Ref<engine::Object> target;
    float until = 0.0f;  // game time; 0 skips for good
};

struct SeekState {
    engine::Ref<engine::Object> target;
    int frames = 0;
    std::vector<Skip> skipped;
};

SeekState& State() {
    static engine::PerRun<SeekState> state;
    return state.get();
}

engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0.0f;
    return v;
}

bool Skipped(const SeekState& s, const engine::Object* o, float now) {
    return std::any_of(s.skipped.begin(), s.skipped.end(), [&](const Skip& k) {
        return k.target.get() == o && (k.until == 0.0f || now < k.until);
    });
}

}  // namespace

std::optional<Steer> SeekPickups(const engine::Vector3& pos,
                                 const engine::AnimalController& animal) {
    SeekState& s = State();
    const float now = engine::Time::time();
    std::erase_if(s.skipped, [now](const Skip& k) {
        return !k.target.get() || (k.until != 0.0f && now >= k.until);
    });

    // The nearest in reach, pickups first among equals; creation order breaks ties.
    engine::Object* best = nullptr;
    engine::Vector3 bestPos;
    float bestDist = 0.0f;
    bool bestIsCoin = false;
    auto consider = [&](engine::Object* o, const engine::Vector3& at, float reach, bool coin) {
        const float d = Flat(at - pos).magnitude();
        if (d > reach || Skipped(s, o, now)) return;
        if (!best || d < bestDist) {
            best = o;
            bestPos = at;
            bestDist = d;
            bestIsCoin = coin;
        }
    };
    for (const auto& ref : game::DroppedItemPickup::Live()) {
        game::DroppedItemPickup* p = ref.get();
        if (p && !p->isPickedUp) consider(p, p->transform()->position(), kPickupReach, false);
    }
    for (const auto& ref : game::ItemCoins::Live()) {
        if (game::ItemCoins* c = ref.get())
            consider(c, c->transform()->position(), kCoinReach, true);
    }
    if (!best) {
        s.target = nullptr;
        return std::nullopt;
    }
    if (s.target.get() != best) {
        s.target = best;
        s.frames = 0;
    }
    // A diver also closes the depth, and has reached a coin only when level with it.
    const engine::Vector3 full = bestPos - pos;
    const float rise = animal.canDive ? std::clamp(full.y * 0.5f, -1.0f, 1.0f) : 0.0f;
    const float reach = animal.canDive ? full.magnitude() : bestDist;
    if (bestIsCoin && reach <= kCoinTouched) {
        s.skipped.push_back({best, now + kCoinRestSeconds});
        s.target = nullptr;
        return std::nullopt;
    }
    if (++s.frames > kGiveUpFrames) {
        // Out of reach, or a bag too full to take it.
        s.skipped.push_back({best, bestIsCoin ? now + kCoinRestSeconds : 0.0f});
        s.target = nullptr;
        return std::nullopt;
    }
    return Steer{.direction = Flat(full).normalized() + engine::Vector3(0.0f, rise, 0.0f)};
}

}  // namespace host
