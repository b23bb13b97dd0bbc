/*
 * Keeps the object tree: objects own their components, transforms link to each other by raw
 * pointers, and active flags flow from parent to child. Transforms store local values; world
 * values are worked out on demand and cached against a version taken from the stamps up the parent
 * chain. A placement change therefore writes the local value, restamps and tells listeners, while
 * a structural change stamps the transform and its ancestors. The engine hears of a switch or
 * reparent after the flags are up to date. The shared counters are unsynchronised, so changes must
 * come from one thread at a time.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

namespace {
// The listener a telling will call next; moved on when that one stops listening meanwhile.
TransformListener* g_nextToTell = nullptr;
// Never reset: a version only has to differ from every earlier one.
std::uint64_t g_placementStamp = 0;
std::uint64_t g_hierarchyStamp = 0;
}  // namespace

// ---- Component ----

Component::Component(const Component& other)
    : Object(other),
      clone_(other.clone_),
      classKey_(other.classKey_),
      executionOrder_(other.executionOrder_),
      hooks_(other.hooks_) {
    // The copy has the same hooks and is counted itself, since its destructor will subtract them.
    // It belongs to no object yet: gameObject_ is not copied.
    CountStays(hooks_, 1);
}

Component::~Component() {
    CountStays(hooks_, -1);
}

// Slot 0 is for triggers and slot 1 for collisions, as AnyHearsStay reads them. Each change to
// hooks_ must be matched here, or the counts drift.
void Component::CountStays(unsigned hooks, int delta) {
    if (hooks & kHearsTriggerStay) stayHearers_[0] += delta;
    if (hooks & kHearsCollisionStay) stayHearers_[1] += delta;
}

// gameObject_ is null until the component is attached, so this and the accessors below cannot be
// used in a component's constructor.
Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

// ---- Behaviour ----

void Behaviour::SetEnabled(bool value) {
    // Setting the same value again stamps nothing and notifies no one. Before attachment only the
    // flag is stored.
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject()) transform()->HierarchyChanged();
    if (gameObject() && Engine::HasCurrent()) Engine::Current().OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

// ---- Script ----

Script::~Script() = default;

RoutineHandle Script::StartRoutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}
void Script::StopRoutine(RoutineHandle handle) {
    Engine::Current().StopRoutine(this, handle);
}
void Script::StopAllRoutines() {
    Engine::Current().StopAllRoutines(this);
}
// The key is the bytes of the method pointer, which lets CancelInvoke and IsInvoking find the
// entry by method. Invoke passes a rate of -1 for a single call.
void Script::AddInvoke(std::string key, std::function<void()> fn, float delay, float rate) {
    Engine::Current().AddInvoke(this, std::move(key), std::move(fn), delay, rate);
}
void Script::CancelInvokeKey(const std::string& key) {
    Engine::Current().CancelInvoke(this, &key);
}
void Script::CancelInvoke() {
    // A null key stands for all of this script's invokes, here and in IsInvoking.
    Engine::Current().CancelInvoke(this, nullptr);
}
bool Script::IsInvokingKey(const std::string& key) const {
    return Engine::Current().IsInvoking(this, &key);
}
bool Script::IsInvoking() const {
    return Engine::Current().IsInvoking(this, nullptr);
}

// ---- Transform ----

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {
    // Parent, children, listeners and cached world values are not copied, so the copy starts as a
    // root with a stamp of its own.
    Restamp();
}

void Transform::Restamp() {
    // Incremented before use, so the first stamp is 1 and the caches' initial 0 never matches a
    // version: the first read under a parent computes.
    stamp_ = ++g_placementStamp;
}

void Transform::HierarchyChanged() {
    const std::uint64_t v = ++g_hierarchyStamp;
    for (Transform* t = this; t; t = t->parent_)
        t->hierarchy_ = v;
}

Transform::~Transform() {
    // An object frees its transform before its other components: theirs stop listening here.
    while (TransformListener* l = listeners_) {
        // Unlinked in full before it is told, so the listener may listen to another transform from
        // OnTransformGone.
        listeners_ = l->next_;
        // Keeps a telling in progress from going on to a listener that no longer belongs to this
        // list.
        if (g_nextToTell == l) g_nextToTell = l->next_;
        l->listened_ = nullptr;
        l->next_ = nullptr;
        l->OnTransformGone();
    }
}

// ---- TransformListener ----

TransformListener::~TransformListener() {
    StopListening();
}

void TransformListener::Listen(Transform* t) {
    if (t == listened_) return;
    if (Transform* old = listened_) {
        // Walks the links rather than the nodes, so removing the head needs no case of its own.
        for (TransformListener** at = &old->listeners_; *at; at = &(*at)->next_) {
            if (*at == this) {
                *at = next_;
                break;
            }
        }
        // Must come before next_ is cleared, or a telling under way would lose the rest of the
        // list.
        if (g_nextToTell == this) g_nextToTell = next_;
        next_ = nullptr;
        listened_ = nullptr;
        // The counts are of transforms that have listeners, not of listeners, so only the last to
        // leave and the first to come change them.
        if (!old->listeners_) old->AddListening(-1);
    }
    if (t) {
        const bool first = t->listeners_ == nullptr;
        // Goes in at the front, behind any telling of this transform already under way, so it
        // first hears of the next change.
        next_ = t->listeners_;
        t->listeners_ = this;
        listened_ = t;
        if (first) t->AddListening(1);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Takes the first child with a matching name at each level and does not go back: "arm/hand" fails
// if the first "arm" has no "hand", even when a second one has. An empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here; SetParent relies on that to refuse itself as parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index applies to the list without this child: moving A to 2 in A, B, C leaves B, C and
    // then gives B, C, A. SetAsLastSibling passes 3 there, which is clamped to 2.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make the walks up the parent chain, such as root, run forever.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Cannot make a transform a child of itself or of its own child");
        return;
    }
    // World values and the active state depend on the old parent, so they are read before any link
    // changes.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    GameObject* go = gameObject();
    bool wasActive = go->activeInHierarchy();
    if (parent_) {
        // Stamps the old ancestors while they can still be reached; the call after relinking
        // stamps this transform and the new ones.
        parent_->HierarchyChanged();
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
        // The whole subtree's count moves with it. The cast comes before the minus, as negating
        // the unsigned count would wrap.
        if (listening_ != 0) parent_->AddListening(-static_cast<std::int64_t>(listening_));
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (listening_ != 0) parent_->AddListening(listening_);
    }
    HierarchyChanged();
    ++changes_;
    Restamp();
    if (listening_ != 0) Tell(TransformListener::Change::Reparented);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1, 1, 1);
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. Under a zero parent
        // scale no quotient exists, so the world scale is kept as the local one.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = Vector3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                              safeDiv(worldScale.z, ps.z));
        // The scale was written without Changed, so cached world values here and below need a new
        // stamp to be recomputed. Listeners have already been told by the setters above.
        Restamp();
    }
    // The new parent may be active where the old was not, or the reverse. The engine gets the
    // earlier state to compare with.
    go->RefreshActive();
    if (Engine::HasCurrent()) Engine::Current().OnActiveChanged(go, wasActive);
}

void Transform::TellOwn(TransformListener::Change change) {
    TransformListener* const outer = g_nextToTell;
    for (TransformListener* l = listeners_; l; l = g_nextToTell) {
        // Stored before the call because the listener may stop listening inside it, which clears
        // its own next_. The outer value is put back afterwards so that tellings can nest.
        g_nextToTell = l->next_;
        l->OnTransformChanged(change);
    }
    g_nextToTell = outer;
}

void Transform::Tell(TransformListener::Change change) {
    if (listeners_) TellOwn(change);
    // Only listening branches are walked: last child first, each before its own children.
    // Listeners only record, so no walk changes the tree it walks.
    auto below = [change](auto& self, const Transform* t) -> void {
        for (std::size_t i = t->children_.size(); i-- > 0;) {
            Transform* c = t->children_[i];
            if (c->listening_ == 0) continue;
            if (c->listeners_) c->TellOwn(change);
            // A count above the transform's own share means listeners further down: 3 with
            // listeners of its own leaves two listening transforms below.
            if (c->listening_ > (c->listeners_ ? 1u : 0u)) self(self, c);
        }
    };
    if (listening_ > (listeners_ ? 1u : 0u)) below(below, this);
}

void Transform::AddListening(std::int64_t count) {
    for (Transform* t = this; t; t = t->parent_) {
        const std::int64_t n = static_cast<std::int64_t>(t->listening_) + count;
        // Never below zero: a count too high only costs a walk.
        t->listening_ = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    }
}

void Transform::DetachChildren() {
    // SetParent takes the child out of children_, which ends the loop; going from the back shifts
    // no elements. World placement is kept.
    while (!children_.empty())
        children_.back()->SetParent(nullptr);
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The version is the largest stamp up the chain. Stamps only grow, so with own stamp 5 and
    // parent stamp 9 it is 9, and the next change to either gives a larger one.
    const std::uint64_t at = placementVersion();
    if (positionAt_ != at) {
        position_ = parent_->TransformPoint(localPosition_);
        positionAt_ = at;
    }
    return position_;
}

void Transform::SetPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    const std::uint64_t at = placementVersion();
    if (rotationAt_ != at) {
        rotation_ = parent_->rotation() * localRotation_;
        rotationAt_ = at;
    }
    return rotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    // Undoes the parent's rotation, so that parent times local in rotation() gives the world value
    // back.
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world;
    Changed();
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const std::uint64_t at = placementVersion();
    if (scaleAt_ != at) {
        // Multiplies axis by axis and ignores rotations: a local 2 under 3 under 0.5 gives 3. With
        // uneven scales under rotated parents it is not the exact world shape.
        Vector3 s = localScale_;
        for (const Transform* p = parent_; p; p = p->parent_)
            s = Vector3::Scale(s, p->localScale_);
        lossyScale_ = s;
        scaleAt_ = at;
    }
    return lossyScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Each level in turn, from this one up (a loop: the compiler kept the call per level).
    Vector3 p = local;
    // The order is scale, rotate, move: with scale 2, no rotation and position 5, a point at 1
    // lands at 7.
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(p, t->localScale_) + t->localPosition_;
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes the outermost ancestor first, then each level in reverse order: 7 less 5 is 2,
    // divided by scale 2 is 1. An axis scaled to zero has lost its value and gives 0.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    // A division by one gives its dividend: most transforms are unscaled, and divisions are slow.
    if (localScale_.x == 1.0f && localScale_.y == 1.0f && localScale_.z == 1.0f) return p;
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return Vector3(safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y),
                   safeDiv(p.z, localScale_.z));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled, so its length stays the distance
    // moved in the world.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulers, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulers);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; on the right, below, about the
        // transform's own.
        SetRotation(q * rotation());
    } else {
        SetLocalRotation(localRotation_ * q);
    }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 dir = worldPoint - position();
    // A point at the transform's own position gives no direction, so the rotation is kept. The
    // limit is on the squared length: a distance of 0.000001.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    // Made by hand, not through Attach, which needs transform_ to exist already and reports to the
    // engine. It stays first in components_.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->classKey_ = detail::TypeKey<Transform>();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    return Engine::Current().CreateObject(std::move(name));
}

bool GameObject::isPersistent() const {
    // The root's flag decides for the whole tree, so a child's answer can change when it is
    // reparented.
    return transform_->root()->gameObject()->persistent_;
}

void GameObject::RefreshActive() {
    Transform* p = transform_->parent();
    // Reads the parent's cached flag, so parents must be refreshed before their children, as the
    // recursion does.
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    for (Transform* c : transform_->children())
        c->gameObject()->RefreshActive();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // An object under an inactive parent stays inactive either way, so the earlier state is passed
    // on for the engine to compare.
    bool was = activeInHierarchy_;
    activeSelf_ = value;
    transform_->HierarchyChanged();
    RefreshActive();
    if (Engine::HasCurrent()) Engine::Current().OnActiveChanged(this, was);
}

void GameObject::Attach(std::unique_ptr<Component> c, Component::CloneFn clone, int order,
                        unsigned hooks, std::size_t classKey) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->clone_ = clone;
    raw->executionOrder_ = order;
    // Takes out whatever the component was counted with before its hooks are replaced, which keeps
    // the counts balanced.
    Component::CountStays(raw->hooks_, -1);
    raw->hooks_ = hooks;
    Component::CountStays(hooks, 1);
    raw->classKey_ = classKey;
    components_.push_back(std::move(c));
    transform_->HierarchyChanged();
    // Comes last, when the component is owned, linked to its object and has its order, hooks and
    // class key.
    Engine::Current().OnComponentAttached(raw);
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject(
        [&](GameObject* g) {
            if (g->name_ == name) found = g;
            return found != nullptr;
        },
        false);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject(
        [&](GameObject* g) {
            if (g->tag_ == tag) found = g;
            return found != nullptr;
        },
        false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine::Current().ForEachObject(
        [&](GameObject* g) {
            if (g->tag_ == tag) out.push_back(g);
            // Returns false even on a match so that the walk goes on and collects them all, unlike
            // the two searches above.
            return false;
        },
        false);
    return out;
}

}  // namespace engine
