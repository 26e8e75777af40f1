// IntNodeID: a tree-view node identity holding one int32 (node type 6).
// Identities compare by their values, smaller first.
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "NodeID.h"
#include "NodeIDClass.h"

class HOST_API IntNodeID : public NodeIDClass {
public:
    static constexpr int32_t kNodeType = 6;

    explicit IntNodeID(int32_t value) : value_(value) {}
    static NodeID Create(int32_t value) { return NodeID(new IntNodeID(value)); }

    int32_t Get() const { return value_; }

    int32_t GetNodeType() const override { return kNodeType; }
    int32_t Compare(const NodeIDClass& sameType) const override;
    NodeIDClass* Clone() const override { return new IntNodeID(value_); }

private:
    int32_t value_;
};
