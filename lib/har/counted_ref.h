// A holder of a shared record that counts its holders in the record's own `ref_count`.
// Copying a holder adds a holding (counted before the old one is given up, so assigning
// a holder to itself keeps the record); destroying or clearing it gives one up, and the
// last holder frees the record. This is the holder of the index's records, so that every
// path that ends early, a fatal error included, gives its holdings back.
#pragma once

#include <cstdint>
#include <utility>

namespace har {

template <class T>
class counted_ref {
public:
    counted_ref() = default;
    // Adopts a record that was just made, with ref_count 1.
    static counted_ref adopt(T* record) {
        counted_ref r;
        r.p_ = record;
        return r;
    }
    counted_ref(const counted_ref& other) : p_(other.p_) {
        if (p_ != nullptr) ++p_->ref_count;
    }
    counted_ref(counted_ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    counted_ref& operator=(const counted_ref& other) {
        if (other.p_ != nullptr) ++other.p_->ref_count;
        reset();
        p_ = other.p_;
        return *this;
    }
    counted_ref& operator=(counted_ref&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ~counted_ref() { reset(); }

    // Gives up this holding; the holder refers to nothing afterwards.
    void reset() {
        T* p = std::exchange(p_, nullptr);
        if (p != nullptr && --p->ref_count == 0) delete p;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const counted_ref& other) const { return p_ == other.p_; }

private:
    T* p_ = nullptr;
};

}  // namespace har
