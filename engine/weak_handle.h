// Weak object handles: a holder that keeps an object across frames (a marked ball, a trail
// effect, a chain held by lightning, a sound instance) stores a CWeakHandle instead of a raw
// pointer. The handle reads as null once the object has been deleted, so it can never dangle.
#pragma once

#include <memory>

/// The shared liveness record of one object; the object clears it in its destructor.
struct WeakLink {
    bool alive = true;
};

/// Base of every object that can be held weakly. Copying an object does not copy its
/// identity: the copy starts with no handles of its own.
class CWeakTarget {
public:
    CWeakTarget() = default;
    CWeakTarget(const CWeakTarget&) {}
    CWeakTarget& operator=(const CWeakTarget&) { return *this; }
    virtual ~CWeakTarget() {
        if (link_) link_->alive = false;
    }

    /// The object's liveness record, created on first request.
    const std::shared_ptr<WeakLink>& WeakLinkOf() const {
        if (!link_) link_ = std::make_shared<WeakLink>();
        return link_;
    }

private:
    mutable std::shared_ptr<WeakLink> link_;
};

/// A pointer to T (a class derived from CWeakTarget) that becomes null when the object dies.
template <class T>
class CWeakHandle {
public:
    CWeakHandle() = default;
    CWeakHandle(std::nullptr_t) {}
    CWeakHandle(T* object) { Reset(object); }

    /// Points the handle at object (null clears it).
    void Reset(T* object = nullptr) {
        if (object) {
            ptr_ = object;
            link_ = object->WeakLinkOf();
        } else {
            ptr_ = nullptr;
            link_.reset();
        }
    }
    CWeakHandle& operator=(T* object) {
        Reset(object);
        return *this;
    }

    /// The object, or null when the handle is empty or the object has been deleted.
    T* Get() const { return (link_ && link_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// True when both handles read as the same object (two dead handles compare equal).
    friend bool operator==(const CWeakHandle& a, const CWeakHandle& b) {
        return a.Get() == b.Get();
    }
    friend bool operator==(const CWeakHandle& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<WeakLink> link_;
};
