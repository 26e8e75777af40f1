// InterfacePtr<T>: owns one reference to a host interface; null-safe.
//
// - InterfacePtr<T>(T* p) adopts p: it already carries the reference this
//   pointer will release (the result of QueryInterface or CreateObject).
// - InterfacePtr<T>(from, iid) queries `from` for `iid` (T::kDefaultIID by
//   default); a null `from` or a missing interface leaves the pointer null.
// - Copies add a reference; moves transfer it; destruction releases it.
#pragma once

#include <utility>

#include "IPMUnknown.h"

template <class T>
class InterfacePtr {
public:
    InterfacePtr() noexcept = default;
    explicit InterfacePtr(T* adopted) noexcept : p_(adopted) {}
    InterfacePtr(const IPMUnknown* from, PMIID iid) noexcept : p_(Query(from, iid)) {}
    template <class U, class = decltype(U::kDefaultIID)>
    explicit InterfacePtr(const U* from) noexcept : p_(Query(from, T::kDefaultIID)) {}
    template <class U>
    InterfacePtr(const InterfacePtr<U>& from, PMIID iid) noexcept : p_(Query(from.get(), iid)) {}
    template <class U>
    explicit InterfacePtr(const InterfacePtr<U>& from) noexcept : p_(Query(from.get(), T::kDefaultIID)) {}

    InterfacePtr(const InterfacePtr& other) noexcept : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~InterfacePtr() {
        if (p_) p_->Release();
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    operator T*() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Releases the held reference and adopts `adopted`.
    void reset(T* adopted = nullptr) noexcept { InterfacePtr(adopted).swap(*this); }
    // Gives the reference up to the caller, who must release it.
    [[nodiscard]] T* forget() noexcept { return std::exchange(p_, nullptr); }
    void swap(InterfacePtr& other) noexcept { std::swap(p_, other.p_); }

private:
    static T* Query(const IPMUnknown* from, PMIID iid) noexcept {
        return from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr;
    }
    T* p_ = nullptr;
};
