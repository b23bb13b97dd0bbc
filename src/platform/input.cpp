/*
 * Records scripted keys, mouse, touches and axes in an InputState and answers queries about the
 * current frame. Setters change the held state and also note what changed in the frame; EndOfFrame
 * drops those notes and keeps what is still held. The static facades at the end look up the
 * current engine's InputState on each call and fall back to a neutral answer when there is no
 * engine. Mouse buttons are stored as keys, so both share the same sets.
 */
#include "platform/input.h"

#include <algorithm>

#include "platform/time.h"

namespace engine {

namespace {

// Null when no engine is current. The facade functions test for this before they read or write, so
// they can be called outside a run.
InputState* Current() {
    return Engine::HasCurrent() ? &Engine::Current().Service<InputState>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- keys

void InputState::SetKey(KeyCode key, bool held) {
    // Also drops mouse buttons outside 0 to 6, which MouseButtonKey maps to None.
    if (key == KeyCode::None) return;
    const bool was = GetKey(key);
    // Only a change of state counts: holding a held key again does not report a second press. A
    // press and release in one frame leaves the key in both down_ and up_.
    if (held && !was) {
        held_.insert(key);
        down_.insert(key);
    } else if (!held && was) {
        held_.erase(key);
        up_.insert(key);
    }
}

void InputState::TapKey(KeyCode key) {
    if (key == KeyCode::None) return;
    down_.insert(key);
    up_.insert(key);
    // The key ends up released even if it was held before the tap.
    held_.erase(key);
}

// ---------------------------------------------------------------- mouse

void InputState::SetMouseButton(int button, bool held) {
    SetKey(Input::MouseButtonKey(button), held);
}

void InputState::SetMousePosition(const Vector2& screenPosition) {
    mouse_ = screenPosition;
}

void InputState::Scroll(const Vector2& delta) {
    scroll_ = scroll_ + delta;
}

// ---------------------------------------------------------------- touches

Touch* InputState::FindTouch(int fingerId) {
    // The returned pointer points into touches_ and is valid only until that vector gains or loses
    // an element.
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

void InputState::SetTouch(int fingerId, const Vector2& screenPosition) {
    if (Touch* t = FindTouch(fingerId);
        t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
        // Adds up over several moves in a frame: from x 10 to 13 and then 18 gives a delta of 8.
        t->deltaPosition = t->deltaPosition + (screenPosition - t->position);
        t->position = screenPosition;
        t->deltaTime = Engine::HasCurrent() ? Time::unscaledDeltaTime() : 0.0f;
        // A finger that goes down and moves in the same frame stays Began, so readers do not miss
        // its start.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        return;
    }
    // A finger that lifted this frame and comes down again is a new touch with the same id.
    std::erase_if(touches_, [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    Touch t;
    t.fingerId = fingerId;
    t.position = t.rawPosition = screenPosition;
    t.phase = TouchPhase::Began;
    touches_.push_back(t);
}

void InputState::EndTouch(int fingerId, bool canceled) {
    // An unknown finger is ignored. The touch stays listed with its final phase until EndOfFrame
    // removes it.
    if (Touch* t = FindTouch(fingerId))
        t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

Touch InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- axes

float InputState::GetAxisRaw(std::string_view axis) const {
    // The three built-in names are tested first and win over a value stored under the same name.
    if (axis == "Mouse ScrollWheel") return scroll_.y;
    if (axis == "Mouse X") return mouseDelta().x;
    if (axis == "Mouse Y") return mouseDelta().y;
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second;
}

void InputState::SetAxis(std::string_view axis, float value) {
    auto it = axes_.find(axis);
    if (it == axes_.end()) {
        // The key string is built only the first time an axis is set. The value then persists
        // across frames, since EndOfFrame does not touch axes_.
        axes_.emplace(std::string(axis), value);
    } else {
        it->second = value;
    }
}

// ---------------------------------------------------------------- frame

void InputState::EndOfFrame() {
    down_.clear();
    up_.clear();
    scroll_ = Vector2::zero;
    mouseAtFrameStart_ = mouse_;
    // Lifted touches must go before the loop below, which would otherwise turn them into
    // Stationary fingers that never leave.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.deltaPosition = Vector2::zero;
        t.phase = TouchPhase::Stationary;
    }
}

// ---------------------------------------------------------------- facade

bool Input::GetKey(KeyCode key) {
    const InputState* s = Current();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    const InputState* s = Current();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const InputState* s = Current();
    return s && s->GetKeyUp(key);
}
bool Input::anyKey() {
    const InputState* s = Current();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    const InputState* s = Current();
    return s && s->anyKeyDown();
}

KeyCode Input::MouseButtonKey(int button) {
    if (button < 0 || button > 6) return KeyCode::None;
    // Relies on Mouse0 to Mouse6 being consecutive in KeyCode: button 2 gives Mouse2.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

bool Input::GetMouseButton(int button) {
    // A button out of range becomes None, which SetKey never stores, so it reads as not pressed.
    return GetKey(MouseButtonKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseButtonKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseButtonKey(button));
}
Vector3 Input::mousePosition() {
    const InputState* s = Current();
    return s ? s->mousePosition() : Vector3::zero;
}
Vector2 Input::mouseScrollDelta() {
    const InputState* s = Current();
    return s ? s->mouseScrollDelta() : Vector2::zero;
}
bool Input::mousePresent() {
    const InputState* s = Current();
    return s && s->mousePresent;
}

int Input::touchCount() {
    const InputState* s = Current();
    return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
    const InputState* s = Current();
    return s ? s->GetTouch(index) : Touch{};
}
std::vector<Touch> Input::touches() {
    const InputState* s = Current();
    // Returns a copy, so the caller's list does not change when the frame ends.
    return s ? s->touches() : std::vector<Touch>{};
}
bool Input::touchSupported() {
    const InputState* s = Current();
    return s && s->touchSupported;
}

float Input::GetAxisRaw(std::string_view axis) {
    const InputState* s = Current();
    return s ? s->GetAxisRaw(axis) : 0.0f;
}

CursorLockMode Cursor::lockState() {
    const InputState* s = Current();
    return s ? s->lockState : CursorLockMode::None;
}
void Cursor::SetLockState(CursorLockMode mode) {
    if (InputState* s = Current()) s->lockState = mode;
}
bool Cursor::visible() {
    const InputState* s = Current();
    // Without an engine the cursor counts as visible, matching the default of InputState.
    return !s || s->cursorVisible;
}
void Cursor::SetVisible(bool visible) {
    if (InputState* s = Current()) s->cursorVisible = visible;
}

int GUIUtility::hotControl() {
    const InputState* s = Current();
    return s ? s->hotControl : 0;
}
void GUIUtility::SetHotControl(int id) {
    if (InputState* s = Current()) s->hotControl = id;
}

}  // namespace engine
