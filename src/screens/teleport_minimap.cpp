/*
 * Converts between terrain positions and points on a map, and uses that to place the player icon
 * and enemy markers, to pan and zoom the map, and to teleport to a clicked spot. Update refreshes
 * the icon and markers and feeds the mouse to the drag handlers. Dragging, zooming and recentring
 * all write SetVec and pass through ApplySetVec, which clamps it to the current zoom. Map elements
 * create their marker, register it with the HUD's minimap, and withdraw it when disabled. A click
 * teleports only while a Teleport is pending.
 */
#include "screens/teleport_minimap.h"

#include <algorithm>
#include <cmath>

#include "core/player.h"
#include "core/skills/skill_effects.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "screens/game_scene_ui.h"

namespace game {

// Skips the write when the point is unchanged, so callers may run this every frame. A
// RectTransform is moved through its own setter.
void SetLocalPoint(engine::Transform* t, const engine::Vector3& local) {
    if (!t || t->localPosition() == local) return;
    if (auto* rt = t->GetComponent<engine::RectTransform>()) {
        rt->SetLocalPoint(local);
    } else {
        t->SetLocalPosition(local);
    }
}

namespace {

// Null when there is no HUD or it has no minimap, so callers must test the result.
TeleportMiniMapClickEvent* LiveMinimap() {
    GameSceneUI* hud = GameSceneUI::Instance.get();
    return hud ? hud->teleportMiniMmap.get() : nullptr;
}

// Rejects zero, negative, infinite and NaN extents before they are used as divisors or scales.
bool UsableExtent(float e) {
    return std::isfinite(e) && e > 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- coordinates

bool TeleportMiniMapClickEvent::ConversPosition(const engine::Vector3& world,
                                                engine::Vector3& mapPoint) const {
    if (!UsableExtent(terrainWidth) || !UsableExtent(terrainHight)) return false;
    // World z becomes map y. World 0 lands on -kHalf and a coordinate equal to the extent lands on
    // kMapSize - kHalf.
    mapPoint = engine::Vector3(world.x * kMapSize / terrainWidth - kHalf,
                               world.z * kMapSize / terrainHight - kHalf, 0.0f);
    return true;
}

// Inverse of ConversPosition, with the result clamped to the world bounds.
bool TeleportMiniMapClickEvent::MapToWorld(const engine::Vector2& p, float& x, float& z) const {
    if (!UsableExtent(terrainWidth) || !UsableExtent(terrainHight)) return false;
    x = std::clamp(terrainWidth * (p.x + kHalf) / kMapSize, kMinWorld, kMaxWorld);
    z = std::clamp((p.y + kHalf) * terrainHight / kMapSize, kMinWorld, kMaxWorld);
    // std::clamp turns infinities into a bound but lets NaN through, so this check catches a NaN
    // point.
    return std::isfinite(x) && std::isfinite(z);
}

engine::Vector2 TeleportMiniMapClickEvent::CurrMousePosition(engine::Transform* thisTrans) const {
    engine::Vector2 local;
    const engine::Vector3 m = engine::Input::mousePosition();
    auto* rt = thisTrans ? thisTrans->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, engine::Vector2(m.x, m.y),
                                                                     nullptr, local);
    return local;
}

// ---------------------------------------------------------------- frame

void TeleportMiniMapClickEvent::Start() {
    terrain = engine::Terrain::activeTerrain.get();
    if (engine::Button* b = mapBtn.get()) {
        // The listener holds a Ref instead of a raw this, so a click arriving after the map is
        // destroyed does nothing.
        engine::Ref<TeleportMiniMapClickEvent> self(this);
        b->onClick.AddListener([self] {
            if (TeleportMiniMapClickEvent* m = self.get()) m->MapClicked();
        });
    }
}

void TeleportMiniMapClickEvent::OnEnable() {
    if (engine::GameObject* g = GuidePoint.get()) g->SetActive(static_cast<bool>(teleport));
}

void TeleportMiniMapClickEvent::Update() {
    engine::GameObject* p = Player::player.get();
    engine::Transform* icon = playerIcon.get();
    if (p && icon) {
        engine::Vector3 at;
        if (ConversPosition(p->transform()->position(), at)) SetLocalPoint(icon, at);
        const float yaw = p->transform()->eulerAngles().y;
        // Yaw is negated because it turns the opposite way to a rotation about the map's z axis: a
        // yaw of 90 gives -90.
        icon->SetLocalRotation(engine::Quaternion::Euler(0, 0, -yaw));
    }
    if (useMinimap) {
        for (const engine::Ref<MiniMapElement>& e : enemyObjList) {
            MiniMapElement* element = e.get();
            if (element && element->Minimap) UpdateMinimapElement(element);
        }
    }
    // The press frame only records the starting point; dragging begins on later frames while the
    // button stays held.
    if (engine::Input::GetMouseButtonDown(0)) {
        TouchBegin(engine::Input::mousePosition());
    } else if (engine::Input::GetMouseButton(0)) {
        TouchMove(engine::Input::mousePosition());
    }
}

// ---------------------------------------------------------------- pan and zoom

float TeleportMiniMapClickEvent::Limit() const {
    // Largest pan offset per axis: 0 at scale 1, kHalf at scale 2, twice kHalf at scale 3.
    return kHalf * (transform()->localScale().x - 1.0f);
}

void TeleportMiniMapClickEvent::ApplySetVec() {
    // A scale below 1 makes Limit negative, and std::clamp requires its low bound not to exceed
    // the high one.
    const float l = std::max(0.0f, Limit());
    SetVec.x = std::clamp(SetVec.x, -l, l);
    SetVec.y = std::clamp(SetVec.y, -l, l);
    SetLocalPoint(transform(), SetVec);
}

void TeleportMiniMapClickEvent::TouchBegin(const engine::Vector3& position) {
    // Cleared first, so a press that misses the map cannot continue an earlier drag.
    IsTouchBegin = false;
    const auto hits = engine::EventSystem::RaycastAll(engine::Vector2(position.x, position.y));
    if (hits.empty()) return;
    // Only the front hit counts; a control lying over the map blocks the drag.
    engine::GameObject* first = hits.front().gameObject.get();
    if (!first || first->name() != "MapImage") return;
    _begin_point = position;
    IsTouchBegin = true;
}

void TeleportMiniMapClickEvent::TouchMove(const engine::Vector3& position) {
    if (!IsTouchBegin) return;
    const engine::Vector3 delta = position - _begin_point;
    _move_value = delta.x;
    _move_value2 = delta.y;
    distance = delta.magnitude();
    // Starts from the actual, already clamped position, so dragging past the edge builds up no
    // hidden offset.
    SetVec = transform()->localPosition() + engine::Vector3(delta.x, delta.y, 0);
    ApplySetVec();
    // Moving the origin makes the next delta cover just the movement since this call.
    _begin_point = position;
}

void TeleportMiniMapClickEvent::ValueChanged(float value) {
    // Maps 0 to scale 1, 0.5 to 2 and 1 to 3.
    const float s = 2.0f * value + 1.0f;
    transform()->SetLocalScale(engine::Vector3(s, s, s));
    // Zooming out shrinks the pan limit, so the old offset must be clamped again.
    ApplySetVec();
}

void TeleportMiniMapClickEvent::ResetCenter() {
    const float c = transform()->localScale().x;
    engine::Transform* icon = playerIcon.get();
    // The icon's point is scaled by the zoom and negated: (100, 50) at scale 2 gives (-200, -100).
    // Clamping may then leave an icon near the edge off centre.
    SetVec = icon ? icon->localPosition() * -c : engine::Vector3::zero;
    ApplySetVec();
}

// ---------------------------------------------------------------- teleport

void TeleportMiniMapClickEvent::MapClicked() {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    engine::Terrain* t = terrain.get();
    if (!selected || !t) return;
    float x = 0;
    float z = 0;
    // The click is measured in the rectangle of the currently selected UI object, so nothing
    // happens when none is selected.
    if (!MapToWorld(CurrMousePosition(selected->transform()), x, z)) return;
    Teleport* tp = teleport.get();
    if (!tp) return;
    const float y = t->SampleHeight(engine::Vector3(x, 0, z));
    tp->targetPostion = engine::Vector3(x, y, z);
    tp->TeleportStart();
    // The request is used up here; another teleport needs this field set again.
    teleport = nullptr;
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->HidePanel("MiniMapPanel");
}

// ---------------------------------------------------------------- markers

void TeleportMiniMapClickEvent::AddEnemyObj(MiniMapElement* element) {
    if (!element) return;
    // Runs before the duplicate check, so a newly made marker is still parented when its element
    // is already listed.
    if (engine::GameObject* marker = element->elementObj.get()) {
        marker->transform()->SetParent(enemyIndicatorsParent.get(), false);
        marker->transform()->SetLocalScale(engine::Vector3::one);
    }
    for (const engine::Ref<MiniMapElement>& e : enemyObjList) {
        if (e.get() == element) return;
    }
    enemyObjList.emplace_back(element);
}

void TeleportMiniMapClickEvent::RemoveEnemyObj(MiniMapElement* element) {
    if (!element) return;
    std::erase_if(enemyObjList, [element](const engine::Ref<MiniMapElement>& e) {
        // Also drops entries whose element no longer exists.
        return e.get() == element || !e;
    });
}

void TeleportMiniMapClickEvent::UpdateMinimapElement(MiniMapElement* element) {
    engine::GameObject* marker = element ? element->elementObj.get() : nullptr;
    if (!marker) return;
    engine::Vector3 at;
    if (ConversPosition(element->transform()->position(), at))
        SetLocalPoint(marker->transform(), at);
}

void MiniMapElement::CreateMinimapMarker() {
    engine::HUDNavigationElement* marker = Minimap.get();
    if (!marker) return;
    // elementObj must be set before AddEnemyObj, which parents the marker through it.
    elementObj = engine::Instantiate(marker->gameObject(), engine::Vector3::zero,
                                     engine::Quaternion::identity);
    if (TeleportMiniMapClickEvent* map = LiveMinimap()) map->AddEnemyObj(this);
}

void MiniMapElement::Initialize() {
    CreateMinimapMarker();
    _isInitialized = true;
}

void MiniMapElement::CreateMarkerReferences() {
    CreateMinimapMarker();
}

void MiniMapElement::Start() {
    Initialize();
}

void MiniMapElement::OnEnable() {
    // On first activation OnEnable runs before Start, so the flag prevents a second marker. Later
    // activations rebuild the one OnDisable destroyed.
    if (_isInitialized) CreateMarkerReferences();
}

void MiniMapElement::OnDisable() {
    if (TeleportMiniMapClickEvent* map = LiveMinimap()) map->RemoveEnemyObj(this);
    if (engine::GameObject* marker = elementObj.get()) engine::Destroy(marker);
    elementObj = nullptr;
}

}  // namespace game
