/*
 * Holds a page item's fill and stroke values as one unit: a change replaces them all together, and
 * a record is transferred field by field in a fixed order.
 */
#include "GraphicStyleImpl.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ISpread.h"
#include "LayoutImplSupport.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::layout {

using namespace stored;

void GraphicStyleImpl::SetValues(const GraphicValues& values) {
    const GraphicValues& v = values;
    if (v.fill == v_.fill && v.stroke == v_.stroke && v.fillTint == v_.fillTint && v.strokeTint == v_.strokeTint &&
        v.weight == v_.weight && v.strokeType == v_.strokeType && v.alignment == v_.alignment &&
        v.nonPrinting == v_.nonPrinting) {
        // Equal values return here, so setting a style to what it already holds does not mark the
        // object changed.
        return;
    }
    PreDirty(this);
    v_ = values;
}

void GraphicStyleImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(v_.fill);
    s->XferUID(v_.stroke);
    XferFinite(s, v_.fillTint);
    XferFinite(s, v_.strokeTint);
    XferFinite(s, v_.weight);
    XferClass(s, v_.strokeType);
    s->XferInt32(v_.alignment);
    // GetStrokeAlignment casts this number to the enum unchecked, so a number outside its range
    // fails the record here.
    if (s->IsReading() && (v_.alignment < IGraphicStyle::kCentre || v_.alignment > IGraphicStyle::kOutside)) {
        FailStream(s);
    }
    s->XferBool(v_.nonPrinting);
}

REGISTER_PERSISTENT_IMPLEMENTATION(GraphicStyleImpl, kGraphicStyleImpl.Get());

}  // namespace host::layout
