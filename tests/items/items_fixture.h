#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine_fixture.h"
#include "items/buff_manager.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "support/host_run.h"

namespace items_testing {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// An engine with its own data folder, and helpers that build the item services the way the
// start scene does: the database first, then the inventory.
class ItemsTest : public testing_support::EngineTest {
  protected:
    ItemsTest() { Restart(); }
    // The engine goes first: its last saves must land before the data folder is removed.
    ~ItemsTest() override { engine_.reset(); }

    // A new run over the same store and data folder (what the last run saved is kept).
    void Restart(engine::EngineOptions options = {}) {
        if (engine_ && !engine_->hasQuit()) engine_->Quit();
        if (options.dataPath.empty()) options.dataPath = data_.str();
        Reset(std::move(options));
    }

    // A new run on a device that has never run the game: empty store, empty data folder.
    void FreshInstall() {
        if (engine_ && !engine_->hasQuit()) engine_->Quit();
        backend_ = std::make_shared<engine::MemoryPrefsBackend>();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data_.path(), ec))
            fs::remove_all(e.path(), ec);
        Restart();
    }

    game::ItemManager* AddDatabase() {
        return engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    }
    game::EnhancedInventory* AddInventory() {
        return engine::GameObject::Create("EnhancedInventory")
            ->AddComponent<game::EnhancedInventory>();
    }
    // Database and inventory, the inventory loading whatever is stored.
    game::EnhancedInventory* Services() {
        AddDatabase();
        return AddInventory();
    }

    fs::path SaveFolder() const { return data_.path() / "SaveData"; }
    fs::path MainFile() const { return SaveFolder() / "inventory.dat"; }
    fs::path BackupFile() const { return SaveFolder() / "inventory.dat.backup"; }

    testing_support::TempFolder data_;
};

}  // namespace items_testing
