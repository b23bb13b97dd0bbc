#pragma once

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/text.h"

namespace game {

// Shows the coin balance and follows SaveStore::OnCoinChanged while enabled.
class CoinsBarUI : public engine::Script {
  public:
    CoinsBarUI() = default;
    CoinsBarUI(const CoinsBarUI&) = default;

    engine::Ref<engine::Text> GoldText;

    void UpdateCoins();
    // Bound to controls.
    void AddCoin(int value);

    void Start() override { UpdateCoins(); }
    void OnEnable() override;
    void OnDisable() override { listening_.Reset(); }

  private:
    engine::Subscription listening_;
};

// The same for gems and SaveStore::OnGemChanged.
class GemBarUI : public engine::Script {
  public:
    GemBarUI() = default;
    GemBarUI(const GemBarUI&) = default;

    engine::Ref<engine::Text> GemText;

    void UpdateGems();
    void AddGems(int value);

    void Start() override { UpdateGems(); }
    void OnEnable() override;
    void OnDisable() override { listening_.Reset(); }

  private:
    engine::Subscription listening_;
};

}  // namespace game
