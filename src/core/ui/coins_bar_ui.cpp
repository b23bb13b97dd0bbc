/*
 * Two bars, one for coins and one for gems, copy a SaveStore balance into a text when enabled and
 * again on each change notice. Adding goes to the store alone and does not write the text here.
 */
#include "core/ui/coins_bar_ui.h"

#include <string>

#include "core/save_store.h"

namespace game {

void CoinsBarUI::UpdateCoins() {
    if (engine::Text* t = GoldText.get()) t->text = std::to_string(SaveStore::GetGameCoins());
}

void CoinsBarUI::AddCoin(int value) {
    SaveStore::AddGameCoins(value);
}

void CoinsBarUI::OnEnable() {
    UpdateCoins();
    engine::Ref<CoinsBarUI> self(this);
    // The callback tests a Ref at each call instead of capturing a bare this.
    listening_ = SaveStore::OnCoinChanged.Subscribe([self] {
        if (CoinsBarUI* bar = self.get()) bar->UpdateCoins();
    });
}

void GemBarUI::UpdateGems() {
    if (engine::Text* t = GemText.get()) t->text = std::to_string(SaveStore::GetGameGems());
}

void GemBarUI::AddGems(int value) {
    SaveStore::AddGameGems(value);
}

void GemBarUI::OnEnable() {
    UpdateGems();
    engine::Ref<GemBarUI> self(this);
    listening_ = SaveStore::OnGemChanged.Subscribe([self] {
        if (GemBarUI* bar = self.get()) bar->UpdateGems();
    });
}

}  // namespace game
