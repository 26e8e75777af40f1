/*
 * Orders node IDs: a missing ID comes before a present one, then the lower node type, then
 * whatever the class's own Compare says.
 */
#include "NodeID.h"

#include "IntNodeID.h"

NodeIDClass::~NodeIDClass() = default;

PMString NodeIDClass::GetDescription() const {
    return PMString("Override NodeID::GetDescription() to provide useful information here", PMString::kNoTranslate);
}

// Two null IDs are equal. The class's Compare runs only when the node types match, and its result
// is reduced to -1, 0 or 1.
int32_t NodeID::Compare(const NodeID& other) const {
    if (!id_ || !other.id_) return id_ ? 1 : (other.id_ ? -1 : 0);
    const int32_t type = id_->GetNodeType(), otherType = other.id_->GetNodeType();
    if (type != otherType) return type < otherType ? -1 : 1;
    const int32_t r = id_->Compare(*other.id_);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int32_t IntNodeID::Compare(const NodeIDClass& sameType) const {
    // Another class may claim the same node type; it is then not ordered.
    const auto* other = dynamic_cast<const IntNodeID*>(&sameType);
    if (!other) return 0;
    return value_ < other->value_ ? -1 : (value_ > other->value_ ? 1 : 0);
}
