#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/hud_navigation.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/terrain.h"
#include "platform/ui/selectable.h"

namespace game {

class MiniMapElement;
class Teleport;

// The HUD minimap on its map picture: the player's icon and the tracked objects' markers kept at
// their map points, panning by drag, zoom by slider, re-centring, and a one-time teleport of the
// player to a tapped point. The map is 720 x 720 units centred on its origin.
class TeleportMiniMapClickEvent : public engine::Script {
  public:
    static constexpr float kMapSize = 720.0f;
    static constexpr float kHalf = 360.0f;
    // World x and z of a tapped point stay within these, whatever the terrain's size.
    static constexpr float kMinWorld = 100.0f;
    static constexpr float kMaxWorld = 1945.0f;

    TeleportMiniMapClickEvent() = default;
    TeleportMiniMapClickEvent(const TeleportMiniMapClickEvent&) = default;

    engine::Ref<engine::Button> mapBtn;
    engine::Ref<engine::Transform> playerIcon;
    engine::Ref<engine::GameObject> GuidePoint;
    engine::Ref<Teleport> teleport;  // used once
    float terrainWidth = 0.0f;
    float terrainHight = 0.0f;
    engine::Ref<engine::Terrain> terrain;
    engine::Ref<engine::Transform> enemyIndicatorsParent;
    bool useMinimap = true;
    engine::Vector3 _begin_point;
    bool IsTouchBegin = false;
    float _move_value = 0.0f;
    float _move_value2 = 0.0f;
    float distance = 0.0f;
    engine::Vector3 SetVec;
    std::vector<engine::Ref<MiniMapElement>> enemyObjList;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void ValueChanged(float value);
    void ResetCenter();
    void MapClicked();
    void AddEnemyObj(MiniMapElement* element);
    void RemoveEnemyObj(MiniMapElement* element);
    void UpdateMinimapElement(MiniMapElement* element);
    // The pointer in the box's own space (a screen-space overlay box).
    engine::Vector2 CurrMousePosition(engine::Transform* thisTrans) const;
    void TouchBegin(const engine::Vector3& position);
    void TouchMove(const engine::Vector3& position);

    // The map point of a world point; false (nothing converted) while an extent is 0 or less.
    bool ConversPosition(const engine::Vector3& world, engine::Vector3& mapPoint) const;
    // The world x and z of a map point, clamped; false while an extent is 0 or less.
    bool MapToWorld(const engine::Vector2& mapPoint, float& x, float& z) const;

  private:
    float Limit() const;
    void ApplySetVec();
};

// On a tracked world object: its minimap marker, made from the template while it is enabled.
class MiniMapElement : public engine::Script {
  public:
    MiniMapElement() = default;
    MiniMapElement(const MiniMapElement&) = default;

    engine::Ref<engine::HUDNavigationElement> Minimap;  // the marker template
    bool _isInitialized = false;
    engine::Ref<engine::GameObject> elementObj;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Initialize();
    void CreateMarkerReferences();

  private:
    void CreateMinimapMarker();
};

// Moves a box's Transform to a local point through its anchored position (a plain Transform
// directly), so the next layout keeps it there.
void SetLocalPoint(engine::Transform* t, const engine::Vector3& local);

}  // namespace game
