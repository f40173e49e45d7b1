// Objects that can be removed, and the handles that know when they are gone.
#pragma once

#include <cstddef>
#include <memory>

// Base of everything that can be destroyed: a token whose weak copies tell
// handles whether the object still exists.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    [[nodiscard]] std::weak_ptr<void> LifeToken() const { return life_; }
    // True once removal has taken effect (the object is gone) or was requested.
    [[nodiscard]] bool IsDestroyed() const { return destroyRequested_ || !life_; }

protected:
    friend class World;
    std::shared_ptr<char> life_;
    bool destroyRequested_ = false;
};

// A reference to an object or component that reads as none once its target
// has been removed. Copyable; it never owns its target.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* p) : ptr_(p) {   // NOLINT: plain pointers convert like they would to a handle
        if (p) token_ = p->LifeToken();
    }
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT: upcasts
    [[nodiscard]] T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};
