#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/type_key.h"

namespace engine {

class GameObject;
class Transform;
class Component;
class Script;
class Collider;
struct Collision;

// Per-frame hooks a script may override; only scripts that override one are visited for it.
enum HookFlags : unsigned {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    // Not frame hooks: the script's class overrides that trigger or collision message.
    kHearsTriggerEnter = 1u << 3,
    kHearsTriggerStay = 1u << 4,
    kHearsTriggerExit = 1u << 5,
    kHearsCollisionEnter = 1u << 6,
    kHearsCollisionStay = 1u << 7,
    kHearsCollisionExit = 1u << 8,
    kHearsContacts = kHearsTriggerEnter | kHearsTriggerStay | kHearsTriggerExit |
                     kHearsCollisionEnter | kHearsCollisionStay | kHearsCollisionExit,
};

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    int executionOrder() const { return executionOrder_; }
    std::uint64_t sequence() const { return sequence_; }
    // The TypeKey of the component's own class, from the AddComponent that made it (copies keep
    // it); kNoClass for a component attached some other way.
    static constexpr std::size_t kNoClass = ~std::size_t{0};
    std::size_t classKey() const { return classKey_; }
    // Its class overrides one of the trigger or collision messages; the others' are empty.
    bool hearsContacts() const { return (hooks_ & kHearsContacts) != 0; }
    // Which of the six its class overrides (kHearsTriggerEnter and the rest).
    unsigned contactMessages() const { return hooks_ & kHearsContacts; }
    // Whether a component alive now, anywhere, has that stay message (kHearsTriggerStay or
    // kHearsCollisionStay) of its own: while none has, a touch's stay goes to no one.
    static bool AnyHearsStay(unsigned message) {
        return stayHearers_[message == kHearsTriggerStay ? 0 : 1] != 0;
    }

  private:
    friend class GameObject;
    friend class Engine;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);
    // Counts the stay messages of `hooks` in or out of stayHearers_ (every live component's).
    static void CountStays(unsigned hooks, int delta);
    static inline std::ptrdiff_t stayHearers_[2] = {0, 0};
    GameObject* gameObject_ = nullptr;
    CloneFn clone_ = nullptr;
    std::uint64_t sequence_ = 0;
    std::size_t classKey_ = kNoClass;
    int executionOrder_ = 0;
    unsigned hooks_ = 0;
};

namespace detail {
// Per target type T, indexed by a component class's key: how a component of that class reaches
// its T (the byte offset from the component), kNotA when it is no T, kUnknown until first asked.
inline constexpr std::ptrdiff_t kUnknownCast = PTRDIFF_MIN;
inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MAX;
template <class T>
std::vector<std::ptrdiff_t>& CastTable() {
    static std::vector<std::ptrdiff_t> table;
    return table;
}
template <class T>
[[gnu::noinline]] T* LearnCast(Component* c) {
    T* t = dynamic_cast<T*>(c);
    const std::size_t key = c->classKey();
    if (key != Component::kNoClass) {
        auto& table = CastTable<T>();
        if (table.size() <= key) table.resize(key + 1, kUnknownCast);
        table[key] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
    }
    return t;
}
}  // namespace detail

// The component as a T (a class it derives from, or itself), else null: what dynamic_cast gives,
// learned once per class and then read from a table.
template <class T>
T* ComponentAs(Component* c) {
    static_assert(!std::is_const_v<T>);
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const auto& table = detail::CastTable<T>();
        const std::size_t key = c->classKey();
        if (key < table.size()) {
            const std::ptrdiff_t offset = table[key];
            if (offset == detail::kNotA) return nullptr;
            if (offset != detail::kUnknownCast) {
                if constexpr (std::is_base_of_v<Component, T>) {
                    return static_cast<T*>(c);
                } else {
                    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
                }
            }
        }
        return detail::LearnCast<T>(c);
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

// A component that can be switched on and off.
class Behaviour : public Component {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

  protected:
    // Called by the engine when the behaviour starts or stops being active and enabled.
    virtual void NotifyEnabled() {}
    virtual void NotifyDisabled() {}

  private:
    friend class Engine;
    bool enabled_ = true;
};

// Base of game components: lifecycle hooks, routines and invokes.
class Script : public Behaviour {
  public:
    Script() = default;
    Script(const Script& other) : Behaviour(other) {}
    ~Script() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics: the other collider (triggers) or the contact (solid colliders).
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // Rendering: a renderer of this object came into or left the main camera's view.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Runs the routine at once up to its first wait; it then resumes on later frames until it
    // ends, is stopped, or this script's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        AddInvoke(
            Key(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, -1);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float rate) {
        AddInvoke(
            Key(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, rate);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(Key(method));
    }
    void CancelInvoke();
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(Key(method));
    }
    bool IsInvoking() const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

  private:
    friend class Engine;
    template <class M>
    static std::string Key(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    void AddInvoke(std::string key, std::function<void()> fn, float delay, float rate);
    void CancelInvokeKey(const std::string& key);
    bool IsInvokingKey(const std::string& key) const;

    bool awoken_ = false;
    bool started_ = false;
    bool dying_ = false;
    bool enabledNotified_ = false;  // OnEnable ran and OnDisable has not yet
    bool pendingStart_ = false;
    bool inHook_[3] = {false, false, false};
};

// Hears of changes to one transform's placement: a move of the transform or of any ancestor, a
// reparent of either, and a layer change of the transform's object. Listeners only record what
// changed (mark work for later); they must not move, reparent, create or destroy anything while
// they are told. One that stops listening while a change is being told is not told again.
class TransformListener {
  public:
    enum class Change { Moved, Reparented, Layer };

    TransformListener() = default;
    TransformListener(const TransformListener&) = delete;
    TransformListener& operator=(const TransformListener&) = delete;
    virtual ~TransformListener();

    // Listens to `t` (one transform at a time; null stops).
    void Listen(Transform* t);
    void StopListening() { Listen(nullptr); }
    Transform* listened() const { return listened_; }

  protected:
    virtual void OnTransformChanged(Change change) = 0;
    // The transform is being freed; the listener has stopped listening.
    virtual void OnTransformGone() {}

  private:
    friend class Transform;
    Transform* listened_ = nullptr;
    TransformListener* next_ = nullptr;  // the transform's other listeners
};

class Transform : public Component {
  public:
    Transform() { Restamp(); }
    Transform(const Transform& other);
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Keeps the world placement by default, like moving an object in an editor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Path of child names separated by '/'; inactive children are found too.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& v) {
        localPosition_ = v;
        Changed();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        Changed();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& v) {
        localScale_ = v;
        Changed();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    // Counts writes to this transform's own placement and parent (a parent's move is counted on
    // the parent only). Colliders use finer tracking: see Collider.
    std::uint64_t changeCount() const { return changes_; }
    // Changes whenever this transform or an ancestor is moved or reparented (and only then):
    // what a value computed from the world placement can be kept against.
    std::uint64_t placementVersion() const {
        std::uint64_t v = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_)
            v = p->stamp_ > v ? p->stamp_ : v;
        return v;
    }
    // Changes whenever an object at or under this transform gains or loses a component, a
    // component there is switched on or off, an object there is switched, or one is reparented
    // into, out of or within this tree.
    std::uint64_t hierarchyVersion() const { return hierarchy_; }

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return Quaternion::Inverse(rotation()) * world;
    }
    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulers, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3::up);
    void LookAt(const Transform* target) { LookAt(target->position()); }

  private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    friend class TransformListener;
    void Changed() {
        ++changes_;
        Restamp();
        if (listening_ != 0) Tell(TransformListener::Change::Moved);
    }
    // Marks this transform's own placement or parent as changed (see placementVersion).
    void Restamp();
    // Marks this tree and every tree above it as changed (see hierarchyVersion).
    void HierarchyChanged();
    // Tells the listeners of this transform and of every transform under it (moves, reparents)
    // or of this one only (layer changes).
    void Tell(TransformListener::Change change);
    void TellOwn(TransformListener::Change change);
    // Adds `count` to the listening counts of this transform and its parents.
    void AddListening(std::int64_t count);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_ = Vector3(0, 0, 0);
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3(1, 1, 1);
    std::uint64_t changes_ = 0;
    std::uint64_t stamp_ = 0;      // placement: from one counter shared by every transform
    std::uint64_t hierarchy_ = 0;  // structure: from another
    // World values as last computed, with the placement version they were computed at.
    mutable std::uint64_t positionAt_ = 0, rotationAt_ = 0, scaleAt_ = 0;
    mutable Vector3 position_;
    mutable Quaternion rotation_;
    mutable Vector3 lossyScale_;
    // This transform's listeners (a list), and how many transforms at or under this one have
    // listeners: a move walks only into listening branches.
    TransformListener* listeners_ = nullptr;
    std::uint32_t listening_ = 0;
};

namespace detail {
template <class T>
concept HasExecutionOrder = requires {
    T::kExecutionOrder;
};

// `flag` when the class has its own member (Member, the type of &T::Name, is not Base, the
// type of Script's).
template <class Member, class Base>
constexpr unsigned FlagIfOwn(unsigned flag) {
    return std::is_same_v<Member, Base> ? 0u : flag;
}

template <class T>
constexpr unsigned HookMask() {
    if constexpr (std::is_base_of_v<Script, T>) {
        using Hook = void (Script::*)();
        using TriggerMessage = void (Script::*)(Collider*);
        using CollisionMessage = void (Script::*)(const Collision&);
        return FlagIfOwn<decltype(&T::FixedUpdate), Hook>(kHookFixedUpdate) |
               FlagIfOwn<decltype(&T::Update), Hook>(kHookUpdate) |
               FlagIfOwn<decltype(&T::LateUpdate), Hook>(kHookLateUpdate) |
               FlagIfOwn<decltype(&T::OnTriggerEnter), TriggerMessage>(kHearsTriggerEnter) |
               FlagIfOwn<decltype(&T::OnTriggerStay), TriggerMessage>(kHearsTriggerStay) |
               FlagIfOwn<decltype(&T::OnTriggerExit), TriggerMessage>(kHearsTriggerExit) |
               FlagIfOwn<decltype(&T::OnCollisionEnter), CollisionMessage>(kHearsCollisionEnter) |
               FlagIfOwn<decltype(&T::OnCollisionStay), CollisionMessage>(kHearsCollisionStay) |
               FlagIfOwn<decltype(&T::OnCollisionExit), CollisionMessage>(kHearsCollisionExit);
    } else {
        return 0;
    }
}
}  // namespace detail

class GameObject : public Object {
  public:
    // Creates an object in the current scene (or in the tree being built).
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        layer_ = layer;
        if (transform_->listeners_) transform_->TellOwn(TransformListener::Change::Layer);
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    // Being destroyed at the end of this frame (or after its delay).
    bool isMarkedForDestroy() const { return markedForDestroy_; }
    bool isTemplate() const { return isTemplate_; }
    bool isPersistent() const;

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        int order = 0;
        if constexpr (detail::HasExecutionOrder<T>) order = T::kExecutionOrder;
        Attach(std::move(owned), &CloneAs<T>, order, detail::HookMask<T>(), detail::TypeKey<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (T* t = ComponentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject* g) {
            found = g->GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject* g) {
            for (T* t : g->GetComponents<T>())
                out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->ParentObject()) {
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (T* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finding active objects (creation order).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);

    template <class T>
    static std::unique_ptr<Component> CloneAs(const Component& c) {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_unique<T>(static_cast<const T&>(c));
        } else {
            return nullptr;
        }
    }
    void Attach(std::unique_ptr<Component> c, Component::CloneFn clone, int order, unsigned hooks,
                std::size_t classKey);
    GameObject* ParentObject() const;
    // Recomputes the cached active-in-hierarchy flag of this subtree.
    void RefreshActive();
    // Depth-first over this object and its descendants; stops when visit returns true.
    template <class F>
    void VisitTree(bool includeInactive, F&& visit) const {
        // An explicit stack keeps deep trees off the call stack.
        std::vector<const GameObject*> stack{this};
        while (!stack.empty()) {
            const GameObject* g = stack.back();
            stack.pop_back();
            if (!includeInactive && !g->activeInHierarchy_) continue;
            if (visit(g)) return;
            const auto& kids = g->transform_->children_;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back((*it)->gameObject_);
        }
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestroy_ = false;
    bool tearingDown_ = false;  // inside DestroyObjectNow: a nested destroy of it waits for that
    bool isTemplate_ = false;
    bool persistent_ = false;  // root kept across scene loads
    bool woken_ = false;       // the engine has taken this object live
    std::uint64_t sequence_ = 0;
    std::size_t slot_ = 0;  // index in the engine's object list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
