#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

namespace engine {

// Keys the game and its kit name. Mouse0..Mouse6 are the mouse buttons as keys.
enum class KeyCode {
    None = 0,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Mouse0,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, as seen in the current frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels
    Vector2 deltaPosition;  // moved since the last frame
    Vector2 rawPosition;    // where it went down
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

// The input of one engine. Nothing real feeds it headless: the host and tests script it between
// frames (or from scripts), and the game reads it through the static Input facade. What went
// down or up is visible for the rest of the frame in which it happened, or for the whole next
// frame when it was scripted between frames; the engine clears it at the end of each frame.
class InputState : public EngineService {
  public:
    static constexpr int kRank = kRankInput;
    // ---- keys (mouse buttons are also the keys Mouse0..Mouse6) ----
    void SetKey(KeyCode key, bool held);
    // A press and release inside one frame.
    void TapKey(KeyCode key);
    bool GetKey(KeyCode key) const { return held_.count(key) > 0; }
    bool GetKeyDown(KeyCode key) const { return down_.count(key) > 0; }
    bool GetKeyUp(KeyCode key) const { return up_.count(key) > 0; }
    bool anyKey() const { return !held_.empty(); }
    bool anyKeyDown() const { return !down_.empty(); }

    // ---- mouse ----
    // button 0 primary, 1 secondary, 2 middle (up to 6).
    void SetMouseButton(int button, bool held);
    void SetMousePosition(const Vector2& screenPosition);
    // A wheel turn (y: up is positive); adds up until the end of the frame.
    void Scroll(const Vector2& delta);
    Vector3 mousePosition() const { return {mouse_.x, mouse_.y, 0}; }
    Vector2 mouseDelta() const { return mouse_ - mouseAtFrameStart_; }
    Vector2 mouseScrollDelta() const { return scroll_; }
    bool mousePresent = false;

    // ---- touches ----
    // Puts a finger down, or moves one that is down.
    void SetTouch(int fingerId, const Vector2& screenPosition);
    // The finger lifts (phase Ended for one frame) or is cancelled.
    void EndTouch(int fingerId, bool canceled = false);
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touches in the order their fingers went down; an index out of range gives a default touch.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool touchSupported = true;
    bool multiTouchEnabled = true;

    // ---- axes ----
    // "Mouse ScrollWheel" (the wheel's y), "Mouse X" / "Mouse Y" (mouse movement this frame),
    // and any axis a script set with SetAxis ("Horizontal", "Vertical", ...); 0 otherwise.
    float GetAxisRaw(std::string_view axis) const;
    void SetAxis(std::string_view axis, float value);

    // ---- cursor ----
    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;

    // ---- immediate-mode UI ----
    // The id of the immediate-mode control that owns the pointer; 0 when none.
    int hotControl = 0;

    void EndOfFrame() override;

  private:
    Touch* FindTouch(int fingerId);

    std::set<KeyCode> held_;
    std::set<KeyCode> down_;
    std::set<KeyCode> up_;
    Vector2 mouse_;
    Vector2 mouseAtFrameStart_;
    Vector2 scroll_;
    std::vector<Touch> touches_;
    std::map<std::string, float, std::less<>> axes_;
};

// Static facade over the current engine's input. Without an engine every query reads as nothing
// pressed.
class Input {
  public:
    static InputState& State() { return Engine::Current().Service<InputState>(); }

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();

    static int touchCount();
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    static bool touchSupported();

    static float GetAxisRaw(std::string_view axis);
    // No smoothing headless: the same as GetAxisRaw.
    static float GetAxis(std::string_view axis) { return GetAxisRaw(axis); }

    // The key of a mouse button (0 -> Mouse0); None outside 0..6.
    static KeyCode MouseButtonKey(int button);
};

class Cursor {
  public:
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
};

// The owner of the pointer among immediate-mode controls (0: none).
class GUIUtility {
  public:
    static int hotControl();
    static void SetHotControl(int id);
};

}  // namespace engine
