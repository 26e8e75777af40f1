// What the layout implementations share in their ReadWrite and setters:
// the record version, checked transfers of reals, matrices and class IDs,
// and the change that marks its object changed first.
#pragma once

#include <cmath>

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "PersistUtils.h"
#include "PMMatrix.h"
#include "StreamHelpers.h"

namespace host::layout::stored {

inline constexpr uint16_t kVersion = 1;

// Reals read from a file must be numbers; anything else fails the record.
inline void XferFinite(IPMStream* s, PMReal& value) {
    s->XferReal(value);
    if (s->IsReading() && !std::isfinite(value)) FailStream(s);
}

inline void XferMatrix(IPMStream* s, PMMatrix& m) {
    PMReal v[6] = {m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY()};
    for (PMReal& x : v) XferFinite(s, x);
    if (s->IsReading()) m = PMMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}

inline void XferClass(IPMStream* s, ClassID& cls) {
    uint32_t value = cls.Get();
    s->XferUInt32(value);
    cls = ClassID{value};
}

template <class T>
inline void Change(const IPMUnknown* self, T& field, const T& value) {
    if (field == value) return;
    PreDirty(self);
    field = value;
}

}  // namespace host::layout::stored
