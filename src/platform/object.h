#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;

// Shared by an object and every Ref to it; `alive` drops when the object is destroyed.
struct Lifetime {
    Object* object = nullptr;
    bool alive = true;
};

// Base of scene objects (game objects and components): a name, an id and a liveness record.
class Object {
  public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: its own id and liveness, the same name.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<Lifetime>& lifetime() const { return life_; }
    bool IsAlive() const { return life_->alive; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    friend class Engine;
    std::shared_ptr<Lifetime> life_;
    int instanceId_;
};

class RefBase;

// While a tree is cloned, every Ref copied into the clone is recorded so that references into the
// original tree can be pointed at the copy once the whole tree exists.
class CloneContext {
  public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static CloneContext* Current();
    void Record(RefBase* ref) { refs_.push_back(ref); }
    void Map(const Object* from, Object* to) { map_[from] = to; }
    // Points every recorded reference that targets a mapped object at its copy.
    void Remap();

  private:
    std::vector<RefBase*> refs_;
    std::unordered_map<const Object*, Object*> map_;
    CloneContext* previous_;
};

class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(Object* o) { Set(o); }
    RefBase(const RefBase& other) : life_(other.life_), object_(other.object_) { RecordClone(); }
    RefBase& operator=(const RefBase& other) {
        life_ = other.life_;
        object_ = other.object_;
        return *this;
    }
    RefBase(RefBase&&) noexcept = default;
    RefBase& operator=(RefBase&&) noexcept = default;

    Object* raw() const { return (life_ && life_->alive) ? object_ : nullptr; }
    // True for a reference that was set and whose object has since been destroyed.
    bool IsDestroyed() const { return life_ && !life_->alive; }
    void Reset() {
        life_.reset();
        object_ = nullptr;
    }

  protected:
    void Set(Object* o) {
        object_ = o;
        life_ = o ? o->lifetime() : nullptr;
    }

  private:
    friend class CloneContext;
    void RecordClone() {
        if (object_ && CloneContext::Current()) CloneContext::Current()->Record(this);
    }
    std::shared_ptr<Lifetime> life_;
    Object* object_ = nullptr;
};

// A weak handle to a scene object: reads as empty once the object is destroyed.
template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(ToObject(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    Ref& operator=(T* p) {
        Set(ToObject(p));
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    static Object* ToObject(T* p) { return p; }
};

}  // namespace engine
