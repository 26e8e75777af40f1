// NodeID: a tree-view node identity held by value.
//
// Owns one NodeIDClass (adopted at construction, cloned on copy, deleted
// with the NodeID). A default NodeID holds nothing and is invalid. Two
// identities compare by node type first, then by the type's own Compare; an
// invalid NodeID sorts before every valid one and equals only another
// invalid one.
#pragma once

#include <memory>

#include "HostExport.h"
#include "NodeIDClass.h"

class HOST_API NodeID {
public:
    NodeID() = default;
    // Takes ownership of `adopted` (may be null).
    explicit NodeID(NodeIDClass* adopted) : id_(adopted) {}
    NodeID(const NodeID& other) : id_(other.id_ ? other.id_->Clone() : nullptr) {}
    NodeID(NodeID&&) noexcept = default;
    NodeID& operator=(const NodeID& other) {
        if (this != &other) id_.reset(other.id_ ? other.id_->Clone() : nullptr);
        return *this;
    }
    NodeID& operator=(NodeID&&) noexcept = default;

    bool IsValid() const { return id_ != nullptr; }
    const NodeIDClass* Get() const { return id_.get(); }

    // Negative, zero or positive.
    int32_t Compare(const NodeID& other) const;
    friend bool operator==(const NodeID& a, const NodeID& b) { return a.Compare(b) == 0; }
    friend bool operator<(const NodeID& a, const NodeID& b) { return a.Compare(b) < 0; }

private:
    std::unique_ptr<NodeIDClass> id_;
};
