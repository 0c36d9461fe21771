#pragma once
// Liveness for everything a scene can point at (objects and components).
//
// Each Object takes a slot in a process-wide table at construction; the slot's
// generation changes when the Object is freed. A Ref<T> remembers the slot and the
// generation, so it can tell whether its target still lives, across frames and
// across the deferred destruction at the end of a frame. Main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace furrow {

class Object {
public:
    Object();
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

namespace detail {
bool isAlive(std::uint32_t slot, std::uint32_t generation);
}

// Thrown by Ref::operator-> on a dead or empty reference. The engine catches it around
// every callback, logs one error naming the behaviour and the callback, and goes on.
class DeadReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            slot_ = static_cast<const Object*>(target)->slot();
            generation_ = static_cast<const Object*>(target)->generation();
        }
    }

    // The target, or null when it was never set or has been freed.
    T* get() const { return ptr_ && detail::isAlive(slot_, generation_) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw DeadReference("reference to a missing or destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace furrow
