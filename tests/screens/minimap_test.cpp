/*
 * Checks the teleport minimap and its markers against a flat terrain with round numbers.
 * TeleportMiniMapClickEvent converts between world and map points, moves the player's icon, pans
 * when zoomed and turns a tap into a teleport target. MiniMapElement uses the same conversion to
 * place a marker for its object, and finds the map through the HUD's teleportMiniMmap. The fixture
 * wires the terrain, player, HUD and map together, and Tap and Drag imitate the pointer through
 * the layers each needs.
 */
#include "screens/teleport_minimap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/player.h"
#include "core/skills/skill_effects.h"
#include "platform/hud_navigation.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/terrain.h"
#include "screens/game_scene_ui.h"
#include "screens_fixture.h"

using engine::Vector2;
using engine::Vector3;
using game::MiniMapElement;
using game::TeleportMiniMapClickEvent;

namespace {

// A 2000 x 2000 terrain at height 10 and the HUD's minimap panel at the screen centre (the
// 720 x 720 map spans x 600..1320, y 180..900).
class MinimapTest : public testing_support::ScreensTest {
  protected:
    // Heights are fractions of the terrain's size in y, so 0.1 of 100 gives the height of 10; the
    // list needs 17 * 17 samples to match the resolution. With 720 map units across 2000 world
    // units, one world unit is 0.36 on the map.
    MinimapTest() {
        auto data = std::make_shared<engine::TerrainData>();
        data->SetHeightmapResolution(17);
        data->SetSize(Vector3(2000, 100, 2000));
        data->SetHeights(std::vector<float>(17 * 17, 0.1f));
        engine::GameObject::Create("Terrain")->AddComponent<engine::Terrain>()->terrainData = data;
        events_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        player_ = engine::GameObject::Create("Player");
        // A plain object stands as the player here, since the minimap needs its transform and no
        // Player component.
        game::Player::player = player_;

        engine::BuildScope scope;
        hud_ = Ui("HUD", true)->AddComponent<game::GameSceneUI>();
        hud_->MiniMapPanel = Ui("MiniMapPanel", true);
        engine::GameObject* mapObj =
            engine::CreateUIObject("MapImage", hud_->MiniMapPanel->transform());
        mapObj->GetComponent<engine::RectTransform>()->SetSizeDelta({720, 720});
        mapObj->AddComponent<engine::Image>();
        map_ = mapObj->AddComponent<TeleportMiniMapClickEvent>();
        map_->mapBtn = mapObj->AddComponent<engine::Button>();
        map_->terrainWidth = 2000;
        map_->terrainHight = 2000;
        engine::GameObject* icon = engine::CreateUIObject("PlayerIcon", mapObj->transform());
        // The icon must be hit by raycasts for a drag that begins on it to be told apart from one
        // on the bare map.
        icon->AddComponent<engine::Image>()->raycastTarget = true;
        icon->GetComponent<engine::RectTransform>()->SetSizeDelta({40, 40});
        map_->playerIcon = icon->transform();
        map_->enemyIndicatorsParent =
            engine::CreateUIObject("Markers", mapObj->transform())->transform();
        map_->GuidePoint = Ui("Guide");
        hud_->teleportMiniMmap = map_;
    }

    // A press and release of the mouse at a screen point, as a finger's tap reaches both the
    // event system and the input layer.
    void Tap(Vector2 at) {
        // Press and release each get a frame of their own, so code that polls the input once a
        // frame sees both.
        auto& input = engine::Input::State();
        input.SetMousePosition(at);
        events_->SetPointerPosition(at);
        input.SetMouseButton(0, true);
        events_->PointerDown();
        Frames(1);
        input.SetMouseButton(0, false);
        events_->PointerUp();
        Frames(1);
    }
    // A drag of the mouse from one point to another in one frame.
    void Drag(Vector2 from, Vector2 to) {
        // The first frame registers the press at the starting point; without it there would be no
        // earlier position to measure the move from. The event system is not told, so a drag does
        // not click the map button.
        auto& input = engine::Input::State();
        input.SetMousePosition(from);
        input.SetMouseButton(0, true);
        Frames(1);
        input.SetMousePosition(to);
        Frames(1);
        input.SetMouseButton(0, false);
        Frames(1);
    }
    Vector3 MapPosition() const { return map_->transform()->localPosition(); }

    engine::EventSystem* events_ = nullptr;
    engine::GameObject* player_ = nullptr;
    game::GameSceneUI* hud_ = nullptr;
    TeleportMiniMapClickEvent* map_ = nullptr;
};

TEST_F(MinimapTest, WorldAndMapPointsConvertBothWays) {
    struct Case {
        Vector3 world;
        Vector3 map;
    };
    // The map's origin is its centre: x is (0 / 2000 - 0.5) * 720 = -360 and y is (2000 / 2000 -
    // 0.5) * 720 = 360. World height plays no part.
    for (const Case& c : {Case{{1000, 5, 1000}, {0, 0, 0}}, Case{{0, 5, 2000}, {-360, 360, 0}}}) {
        Vector3 p;
        ASSERT_TRUE(map_->ConversPosition(c.world, p));
        EXPECT_EQ(p, c.map);
    }
    struct Back {
        Vector2 map;
        float x, z;
    };
    // Results are kept away from the terrain's edge: the corners would be 0 and 2000 but come back
    // as 100 and 1945. Inside that range the conversion is exact, as -180 gives (-180 / 720 + 0.5)
    // * 2000 = 500.
    for (const Back& b :
         {Back{{-360, -360}, 100, 100}, Back{{360, 360}, 1945, 1945}, Back{{0, -180}, 1000, 500}}) {
        float x = 0, z = 0;
        ASSERT_TRUE(map_->MapToWorld(b.map, x, z));
        EXPECT_FLOAT_EQ(x, b.x);
        EXPECT_FLOAT_EQ(z, b.z);
    }
    // An extent of 0 or less converts nothing.
    map_->terrainWidth = 0;
    // Filled with 7s to show that a failed conversion leaves the output as it was.
    Vector3 p(7, 7, 7);
    EXPECT_FALSE(map_->ConversPosition({1, 2, 3}, p));
    EXPECT_EQ(p, Vector3(7, 7, 7));
    float x = 0, z = 0;
    EXPECT_FALSE(map_->MapToWorld({0, 0}, x, z));
}

TEST_F(MinimapTest, ThePlayerIconFollowsAndTheMapPansOnlyWhenZoomed) {
    player_->transform()->SetPosition(Vector3(1500, 10, 500));
    player_->transform()->SetEulerAngles(Vector3(0, 90, 0));
    Frames(1);
    // 1500 is three quarters of the width: (0.75 - 0.5) * 720 = 180. 500 is one quarter, giving
    // -180.
    EXPECT_EQ(map_->playerIcon->localPosition(), Vector3(180, -180, 0));
    // Yaw turns clockwise seen from above and the icon's z angle counter-clockwise, so 90 becomes
    // -90, read back as 270.
    EXPECT_NEAR(map_->playerIcon->localEulerAngles().z, 270, 1e-3);

    Drag({900, 400}, {1000, 450});
    EXPECT_EQ(MapPosition(), Vector3(0, 0, 0)) << "zoom 1 cannot pan";
    // The limit is half of what the enlarged map has beyond its normal size: (3 * 720 - 720) / 2 =
    // 720.
    map_->ValueChanged(1);  // zoom 3: +-720
    Drag({900, 400}, {1500, 300});
    EXPECT_EQ(MapPosition(), Vector3(600, -100, 0));
    // From x 600 a further 1000 would be 1600, which is cut to 720.
    Drag({900, 400}, {1900, 400});
    EXPECT_EQ(MapPosition().x, 720) << "held at the limit";

    // A drag that starts on the player's icon does not pan.
    map_->ResetCenter();
    // Centring moves the map by the icon's position times the zoom, reversed: (180, -180) * 3
    // becomes (-540, 540).
    EXPECT_EQ(MapPosition(), Vector3(-540, 540, 0));
    const Vector3 at = map_->playerIcon->position();
    Drag({at.x, at.y}, {at.x + 100, at.y});
    EXPECT_EQ(MapPosition(), Vector3(-540, 540, 0));
}

TEST_F(MinimapTest, ATapTeleportsOnceAndClosesThePanel) {
    auto* tp = engine::GameObject::Create("Teleport")->AddComponent<game::Teleport>();
    tp->caster = player_;
    map_->teleport = tp;
    // The panel is closed and reopened after the teleport is assigned, and the guide point is
    // active from then on.
    hud_->MiniMapPanel->SetActive(false);
    hud_->MiniMapPanel->SetActive(true);
    EXPECT_TRUE(map_->GuidePoint->activeSelf());
    Frames(1);

    Tap({600 + 540, 180 + 90});  // map point (180, -270): world (1500, 250)
    // Accepting the tap clears the map's reference, which is what makes the teleport good for one
    // use. tp still points to the component, so its target can be read.
    EXPECT_FALSE(map_->teleport);
    EXPECT_FALSE(hud_->MiniMapPanel->activeSelf());
    EXPECT_EQ(tp->targetPostion.x, 1500);
    EXPECT_EQ(tp->targetPostion.z, 250);
    // The height is taken from the terrain, as a map point has only x and z.
    EXPECT_NEAR(tp->targetPostion.y, 10, 1e-3);
    // The player moves some time after the tap, so the position is checked after the teleport has
    // had 3.1 s.
    Run(3.1);
    EXPECT_NEAR(player_->transform()->position().x, 1500, 1e-3);

    // The teleport is used: a second tap does nothing and leaves the panel open.
    hud_->MiniMapPanel->SetActive(true);
    EXPECT_FALSE(map_->GuidePoint->activeSelf());
    // This point lies on the map, so the panel stays open for want of a teleport and not because
    // the tap missed.
    Tap({700, 300});
    EXPECT_TRUE(hud_->MiniMapPanel->activeSelf());
}

TEST_F(MinimapTest, MarkersLiveWhileTheirObjectIsEnabled) {
    engine::Resources::RegisterTemplate("HUD/Marker", [](engine::GameObject* root) {
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::HUDNavigationElement>();
    });
    auto* marker = engine::Resources::Load<engine::GameObject>("HUD/Marker")
                       ->GetComponent<engine::HUDNavigationElement>();
    engine::GameObject* coin = engine::GameObject::Create("Coin");
    coin->transform()->SetPosition(Vector3(500, 0, 1500));
    auto* element = coin->AddComponent<MiniMapElement>();
    element->Minimap = marker;
    Frames(2);
    ASSERT_TRUE(element->elementObj);
    EXPECT_EQ(element->elementObj->transform()->parent(), map_->enemyIndicatorsParent.get());
    // (500 / 2000 - 0.5) * 720 = -180 and (1500 / 2000 - 0.5) * 720 = 180.
    EXPECT_EQ(element->elementObj->transform()->localPosition(), Vector3(-180, 180, 0));
    EXPECT_EQ(map_->enemyObjList.size(), 1u);

    // Disabling the coin destroys the marker and takes it off the list, and enabling it makes a
    // new one. This reference watches the first marker go.
    engine::Ref<engine::GameObject> first = element->elementObj;
    coin->SetActive(false);
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(map_->enemyObjList.empty());
    coin->SetActive(true);
    Frames(1);
    EXPECT_TRUE(element->elementObj);
    // Still one entry, so the cycle of disabling and enabling leaves no stale marker behind.
    EXPECT_EQ(map_->enemyObjList.size(), 1u);

    // Without a minimap the marker stays where it was made, unregistered.
    hud_->teleportMiniMmap = nullptr;
    engine::GameObject* stone = engine::GameObject::Create("Stone");
    stone->transform()->SetPosition(Vector3(100, 0, 100));
    auto* lone = stone->AddComponent<MiniMapElement>();
    lone->Minimap = marker;
    Frames(2);
    ASSERT_TRUE(lone->elementObj);
    EXPECT_EQ(lone->elementObj->transform()->parent(), nullptr);
    // The stone is at (100, 0, 100), but without a map to convert for, its marker is not moved
    // from the origin.
    EXPECT_EQ(lone->elementObj->transform()->position(), Vector3(0, 0, 0));
}

}  // namespace
