// Touching pairs: found after each fixed step, recorded, and told to the scripts of both sides
// as enter, stay and exit messages.

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/log.h"
#include "platform/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

bool ScriptCanHear(Script* s) {
    if (!s || !s->awoken()) return false;
    GameObject* g = s->gameObject();
    return g && g->activeInHierarchy() && !g->isMarkedForDestroy();
}

}  // namespace

Rigidbody* Collision::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

GameObject* Collision::gameObject() const {
    if (!collider) return nullptr;
    Rigidbody* rb = collider->attachedRigidbody();
    return rb ? rb->gameObject() : collider->gameObject();
}

Transform* Collision::transform() const {
    GameObject* g = gameObject();
    return g ? g->transform() : nullptr;
}

// ---------------------------------------------------------------- pair filters

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("IgnoreLayerCollision: layers must be within 0..31");
        return;
    }
    auto& m = impl_->layerCollides;
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (ignore) {
        m[ua] &= ~(1u << b);
        m[ub] &= ~(1u << a);
    } else {
        m[ua] |= 1u << b;
        m[ub] |= 1u << a;
        impl_->lookAgain = true;  // pairs turned away between them are wanted now
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !impl_->LayersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    if (!a || !b) {
        Debug::LogError("IgnoreCollision: both colliders are needed");
        return;
    }
    if (ignore) {
        impl_->ignoredPairs.insert(KeyOf(a, b));
    } else {
        impl_->ignoredPairs.erase(KeyOf(a, b));
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    return a && b && impl_->ignoredPairs.count(KeyOf(a, b)) > 0;
}

// ---------------------------------------------------------------- pairs

bool PairsWithABody::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (a->m_clientObject == b->m_clientObject) return false;
    auto* ba = static_cast<ColliderBody*>(
        static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
    auto* bb = static_cast<ColliderBody*>(
        static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
    if (world->LayersCollide(ba->layer, bb->layer) && (world->RbOf(*ba) || world->RbOf(*bb)))
        return true;
    world->TurnAway(*ba);
    world->TurnAway(*bb);
    return false;
}

void PhysicsWorld::Impl::TurnAway(ColliderBody& b) {
    if (b.unpaired) return;
    b.unpaired = true;
    unpaired.push_back(&b);
}

void PhysicsWorld::Impl::Unlist(ColliderBody& b) {
    if (!b.unpaired) return;
    b.unpaired = false;
    std::erase(unpaired, &b);
}

void PhysicsWorld::Impl::RefindPairs() {
    if (unpaired.empty() || (unpairedEpoch == rbEpoch && !lookAgain)) return;
    unpairedEpoch = rbEpoch;
    lookAgain = false;
    // What the broadphase's own search meets: leaves whose nodes overlap this one's.
    struct Finder : btDbvt::ICollide {
        btDbvtProxy* self = nullptr;
        btOverlappingPairCache* cache = nullptr;
        void Process(const btDbvtNode* n) override {
            auto* other = static_cast<btDbvtProxy*>(n->data);
            if (other == self) return;
            btDbvtProxy* lo = self;
            if (lo->m_uniqueId > other->m_uniqueId) std::swap(lo, other);
            cache->addOverlappingPair(lo, other);
        }
    };
    // A look may turn pairs away again, listing their colliders anew: the list is taken first.
    std::vector<ColliderBody*> looked;
    looked.swap(unpaired);
    for (ColliderBody* b : looked) {
        auto* proxy = static_cast<btDbvtProxy*>(b->object.getBroadphaseHandle());
        if (b->inWorld && proxy && !RbOf(*b)) {
            // Still without a body: a pair it has with one is looked for from the other side.
            unpaired.push_back(b);
            continue;
        }
        // Out of the world its pairs are looked for afresh when it comes back.
        b->unpaired = false;
        if (!b->inWorld || !proxy || !proxy->leaf) continue;
        Finder finder;
        finder.self = proxy;
        finder.cache = broadphase.getOverlappingPairCache();
        for (btDbvt& set : broadphase.m_sets)
            set.collideTV(set.m_root, proxy->leaf->volume, finder);
    }
}

// ---------------------------------------------------------------- touches

bool PhysicsWorld::Impl::SpheresFit(const ColliderBody& b) {
    return b.kind == Collider::Kind::Sphere && b.geometry.radius >= kSphereShortcutRadius;
}

// What the library's sphere pair finds, without its contact records: a point while the
// centres are no farther apart than the two radii, the same floats compared.
bool PhysicsWorld::Impl::SpheresTouch(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* sa = static_cast<const btSphereShape*>(a.getCollisionShape());
    const auto* sb = static_cast<const btSphereShape*>(b.getCollisionShape());
    const btVector3 diff = a.getWorldTransform().getOrigin() - b.getWorldTransform().getOrigin();
    return !(diff.length() > sa->getRadius() + sb->getRadius());
}

bool PhysicsWorld::Impl::Narrowphase(btBroadphasePair& p, btCollisionObject& o0,
                                     btCollisionObject& o1, const ColliderBody& lo,
                                     const ColliderBody& hi, bool trigger,
                                     const btDispatcherInfo& info, btManifoldArray& manifolds,
                                     Touch& touch) {
    btCollisionObjectWrapper w0(nullptr, o0.getCollisionShape(), &o0, o0.getWorldTransform(), -1,
                                -1);
    btCollisionObjectWrapper w1(nullptr, o1.getCollisionShape(), &o1, o1.getWorldTransform(), -1,
                                -1);
    if (!p.m_algorithm)
        p.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!p.m_algorithm) return false;
    // Fresh points each step: the contacts of this step only.
    manifolds.resize(0);
    p.m_algorithm->getAllContactManifolds(manifolds);
    for (int k = 0; k < manifolds.size(); ++k)
        manifolds[k]->clearManifold();
    // No extra distance threshold: with one, the library's convex-versus-terrain path
    // writes into throwaway manifolds. Its breaking threshold still keeps near contacts.
    btManifoldResult result(&w0, &w1);
    p.m_algorithm->processCollision(&w0, &w1, info, &result);
    manifolds.resize(0);
    p.m_algorithm->getAllContactManifolds(manifolds);

    bool touching = false;
    for (int k = 0; k < manifolds.size(); ++k) {
        const btPersistentManifold* m = manifolds[k];
        const bool aIsLo = m->getBody0() == &lo.object;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            if (cp.getDistance() > kContactSlop) continue;
            const btVector3& onLo = aIsLo ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
            const btVector3& onHi = aIsLo ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
            if (lo.kind == Collider::Kind::Terrain && !lo.InArea(onLo)) continue;
            if (hi.kind == Collider::Kind::Terrain && !hi.InArea(onHi)) continue;
            if (trigger) return true;  // a trigger's messages carry no points
            touching = true;
            // The library's normal points from body B to body A.
            const btVector3 n = aIsLo ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            ContactPoint c;
            c.point = ToVector((onLo + onHi) * 0.5f);
            c.normal = ToVector(n);
            c.separation = cp.getDistance();
            c.thisCollider = lo.collider;
            c.otherCollider = hi.collider;
            touch.contacts.push_back(c);
        }
    }
    return touching;
}

void PhysicsWorld::Impl::FindTouches(std::vector<Touch>& out) {
    const std::uint64_t step = ++touchSteps;
    std::size_t memosUsed = 0;
    RefindPairs();
    broadphase.calculateOverlappingPairs(&dispatcher);
    btBroadphasePairArray& list = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    const btDispatcherInfo& info = world.getDispatchInfo();
    btManifoldArray manifolds;
    for (int i = 0; i < list.size(); ++i) {
        btBroadphasePair& p = list[i];
        if (!TestAabbAgainstAabb2(p.m_pProxy0->m_aabbMin, p.m_pProxy0->m_aabbMax,
                                  p.m_pProxy1->m_aabbMin, p.m_pProxy1->m_aabbMax))
            continue;
        auto* o0 = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject);
        auto* b0 = static_cast<ColliderBody*>(o0->getUserPointer());
        auto* b1 = static_cast<ColliderBody*>(o1->getUserPointer());
        Rigidbody* r0 = RbOf(*b0);
        Rigidbody* r1 = RbOf(*b1);
        if ((!r0 && !r1) || r0 == r1)
            continue;  // a pair needs a body; a body's own parts never touch
        if (!LayersCollide(b0->layer, b1->layer)) continue;
        const PairKey key = KeyOf(b0->collider, b1->collider);
        if (!ignoredPairs.empty() && ignoredPairs.count(key)) continue;

        const bool zeroIsLo = b0->collider->sequence() < b1->collider->sequence();
        const ColliderBody* lo = zeroIsLo ? b0 : b1;
        const ColliderBody* hi = zeroIsLo ? b1 : b0;
        const bool trigger = b0->trigger || b1->trigger;
        Touch touch;
        bool touching;
        if (trigger && SpheresFit(*b0) && SpheresFit(*b1)) {
            touching = SpheresTouch(*o0, *o1);  // centres only: a pending turn changes nothing
        } else {
            // A pair at rest (a creature standing on the ground) is not tested again.
            ContactMemo& memo = contactMemos[key];
            ++memosUsed;
            memo.step = step;
            if (memo.placedLo == lo->placed && memo.placedHi == hi->placed &&
                memo.trigger == trigger) {
                touching = memo.touching;
                touch.contacts = memo.contacts;
            } else {
                b0->Place();
                b1->Place();
                touching = Narrowphase(p, *o0, *o1, *lo, *hi, trigger, info, manifolds, touch);
                memo.placedLo = lo->placed;
                memo.placedHi = hi->placed;
                memo.trigger = trigger;
                memo.touching = touching;
                memo.contacts = touch.contacts;
            }
        }
        if (!touching) continue;
        touch.key = key;
        touch.lo = lo->collider;
        touch.hi = hi->collider;
        touch.regLo = lo->registration;
        touch.regHi = hi->registration;
        touch.trigger = trigger;
        out.push_back(std::move(touch));
    }
    // Pairs no longer tested drop their answers.
    if (contactMemos.size() > memosUsed)
        std::erase_if(contactMemos, [step](const auto& m) { return m.second.step != step; });
}

// ---------------------------------------------------------------- messages

const ColliderBody& PhysicsWorld::Impl::Listening(Collider* c) {
    ColliderBody& b = *c->body_;
    Rigidbody* rb = b.world->RbOf(b);
    GameObject* own = c->gameObject();
    GameObject* body = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
    const std::uint64_t ownVersion = own->transform()->hierarchyVersion();
    const std::uint64_t bodyVersion = body ? body->transform()->hierarchyVersion() : 0;
    // Kept with the collider until a component comes or goes on either object.
    if (b.listeners && b.listenersRb == rb && b.listenersOwn == ownVersion &&
        b.listenersBody == bodyVersion)
        return b;
    auto out = std::make_shared<std::vector<Ref<Script>>>();
    unsigned hear = 0;
    // Only scripts whose class has a message of its own: the others' would be empty calls.
    auto add = [&out, &hear](GameObject* g) {
        for (auto& comp : g->components()) {
            auto* s = ComponentAs<Script>(comp.get());
            if (const unsigned messages = s ? s->contactMessages() : 0u) {
                out->emplace_back(s);
                hear |= messages;
            }
        }
    };
    add(own);
    if (body) add(body);
    b.listeners = std::move(out);
    b.listenersHear = hear;
    b.listenersRb = rb;
    b.listenersOwn = ownVersion;
    b.listenersBody = bodyVersion;
    return b;
}

bool PhysicsWorld::Impl::Live(const Ref<Collider>& c, std::uint64_t registration) {
    Collider* p = c.get();
    return p && p->body_ && p->body_->registration == registration &&
           !p->gameObject()->isMarkedForDestroy();
}

// The velocity the body moved with in the last step (before landing stopped it).
Vector3 PhysicsWorld::Impl::VelocityOf(Collider* c) {
    Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
    return rb ? rb->stepVelocity_ : Vector3::zero;
}

Collision PhysicsWorld::Impl::MakeCollision(Collider* self, Collider* other,
                                            const std::vector<ContactPoint>* contacts, bool flip) {
    Collision col;
    col.collider = other;
    col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    if (contacts) {
        col.contacts = *contacts;
        if (flip) {
            for (auto& c : col.contacts) {
                c.normal = -c.normal;
                std::swap(c.thisCollider, c.otherCollider);
            }
        }
    }
    return col;
}

namespace {

unsigned MessageBit(Phase phase, bool trigger) {
    if (trigger)
        return phase == Phase::Enter  ? kHearsTriggerEnter
               : phase == Phase::Stay ? kHearsTriggerStay
                                      : kHearsTriggerExit;
    return phase == Phase::Enter  ? kHearsCollisionEnter
           : phase == Phase::Stay ? kHearsCollisionStay
                                  : kHearsCollisionExit;
}

}  // namespace

void PhysicsWorld::Impl::Tell(Script* s, Phase phase, bool trigger, Collider* other,
                              const Collision& col) {
    if (trigger) {
        if (phase == Phase::Enter)
            s->OnTriggerEnter(other);
        else if (phase == Phase::Stay)
            s->OnTriggerStay(other);
        else
            s->OnTriggerExit(other);
    } else {
        if (phase == Phase::Enter)
            s->OnCollisionEnter(col);
        else if (phase == Phase::Stay)
            s->OnCollisionStay(col);
        else
            s->OnCollisionExit(col);
    }
}

// Enter or stay: both sides hear it while both colliders are still there; of each side's
// scripts, those whose class has this message (the others' calls would be empty).
void PhysicsWorld::Impl::SendTouch(const Touch& t, Phase phase, PairRecord& record) {
    const unsigned message = MessageBit(phase, t.trigger);
    const Ref<Collider>& lo = record.lo;
    const Ref<Collider>& hi = record.hi;
    // A stay that no script of either side has is nothing to send (an enter marks the sides
    // that heard it, so it always goes on).
    if (phase == Phase::Stay) {
        if (!Component::AnyHearsStay(message)) return;
        if (!Live(lo, record.regLo) || !Live(hi, record.regHi)) return;
        if (!(Listening(lo.get()).listenersHear & message) &&
            !(Listening(hi.get()).listenersHear & message))
            return;
    }
    for (int side = 0; side < 2; ++side) {
        if (!Live(lo, record.regLo) || !Live(hi, record.regHi)) return;
        if (phase == Phase::Enter) record.heard[side] = true;
        if (!record.heard[side]) continue;
        Collider* self = side == 0 ? lo.get() : hi.get();
        Collider* other = side == 0 ? hi.get() : lo.get();
        const ColliderBody& listening = Listening(self);
        if (!(listening.listenersHear & message)) continue;
        // A handler may add or remove scripts: the list it was told from stays alive.
        const auto listeners = listening.listeners;
        // Trigger messages carry no collision: none is built for them.
        static const Collision kNoCollision;
        std::optional<Collision> made;
        if (!t.trigger) made.emplace(MakeCollision(self, other, &t.contacts, side == 1));
        const Collision& col = made ? *made : kNoCollision;
        for (auto& ref : *listeners) {
            if (!Live(lo, record.regLo) || !Live(hi, record.regHi)) return;
            Script* s = ref.get();
            if (ScriptCanHear(s) && (s->contactMessages() & message))
                Tell(s, phase, t.trigger, other, col);
        }
    }
}

// Exit: each side that is still in the world hears it, whatever became of the other.
void PhysicsWorld::Impl::SendExit(const PairRecord& r) {
    const unsigned message = MessageBit(Phase::Exit, r.trigger);
    for (int side = 0; side < 2; ++side) {
        if (!r.heard[side]) continue;
        const Ref<Collider>& selfRef = side == 0 ? r.lo : r.hi;
        const Ref<Collider>& otherRef = side == 0 ? r.hi : r.lo;
        Collider* self = selfRef.get();
        if (!self || !self->body_ || self->gameObject()->isMarkedForDestroy()) continue;
        const ColliderBody& listening = Listening(self);
        if (!(listening.listenersHear & message)) continue;
        const auto listeners = listening.listeners;
        const Collision col =
            r.trigger ? Collision{} : MakeCollision(self, otherRef.get(), nullptr, false);
        for (auto& ref : *listeners) {
            self = selfRef.get();
            if (!self || !self->body_) break;
            Script* s = ref.get();
            if (ScriptCanHear(s) && (s->contactMessages() & message))
                Tell(s, Phase::Exit, r.trigger, otherRef.get(), col);
        }
    }
}

// Whether the step's touches, in key order, are the records' own, one for one.
bool PhysicsWorld::Impl::Continues(
    const std::vector<Touch>& touches,
    const std::vector<std::pair<PairKey, std::size_t>>& order) const {
    if (order.size() != pairs.size()) return false;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Touch& t = touches[order[k].second];
        const PairRecord& r = pairs[k].second;
        if (!(pairs[k].first == t.key) || t.regLo != r.regLo || t.regHi != r.regHi ||
            t.trigger != r.trigger)
            return false;
    }
    return true;
}

void PhysicsWorld::Impl::Dispatch(std::vector<Touch>& touches) {
    // The touches in key order (one broadphase pair each, so no two keys are alike), sorted by
    // reference: the touches themselves stay where they are.
    std::vector<std::pair<PairKey, std::size_t>> order = std::move(spareOrder);
    order.clear();
    order.reserve(touches.size());
    for (std::size_t i = 0; i < touches.size(); ++i)
        order.emplace_back(touches[i].key, i);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return KeyLess(a.first, b.first); });
    // Most steps only continue what the last one had: every record goes on where it is.
    if (Continues(touches, order)) {
        for (std::size_t k = 0; k < order.size(); ++k)
            SendTouch(touches[order[k].second], Phase::Stay, pairs[k].second);
        spareOrder = std::move(order);
        return;
    }
    // Both lists in key order: a record goes on while the same two colliders still touch the
    // same way, and ends otherwise.
    constexpr std::size_t kNone = ~std::size_t{0};
    std::vector<std::size_t> going(order.size(), kNone);
    std::vector<PairRecord> ended;
    std::size_t t = 0;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const auto& [key, r] = pairs[p];
        while (t < order.size() && KeyLess(order[t].first, key))
            ++t;
        const Touch* touch =
            t < order.size() && order[t].first == key ? &touches[order[t].second] : nullptr;
        if (touch && touch->regLo == r.regLo && touch->regHi == r.regHi &&
            touch->trigger == r.trigger)
            going[t] = p;
        else
            ended.push_back(r);
    }
    // The records of touches that begin take hold of their colliders before any handler runs.
    std::vector<PairRecord> begun;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (going[k] != kNone) continue;
        const Touch& touch = touches[order[k].second];
        begun.push_back(PairRecord{touch.lo, touch.hi, touch.regLo, touch.regHi, touch.trigger});
    }
    for (const PairRecord& r : ended)
        SendExit(r);
    // New records join in key order as their touches are told; the list has room for all, so
    // a record stays put while its handlers run.
    std::vector<std::pair<PairKey, PairRecord>> records;
    records.reserve(order.size());
    std::size_t nextBegun = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Touch& touch = touches[order[k].second];
        const bool entering = going[k] == kNone;
        if (entering) {
            PairRecord& r = begun[nextBegun++];
            if (!Live(r.lo, r.regLo) || !Live(r.hi, r.regHi)) continue;
            records.emplace_back(touch.key, std::move(r));
        } else {
            records.push_back(std::move(pairs[going[k]]));
        }
        SendTouch(touch, entering ? Phase::Enter : Phase::Stay, records.back().second);
    }
    pairs = std::move(records);
    spareOrder = std::move(order);
}

}  // namespace engine
