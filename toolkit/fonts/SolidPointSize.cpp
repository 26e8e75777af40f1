/*
 * Adds a point size and an equal leading to an attribute list. Both attributes are created before
 * either is applied, so a failed creation leaves the list unchanged.
 */
#include "fonts/SolidPointSize.h"

#include "CreateObject.h"
#include "IRealNumberData.h"
#include "InterfacePtr.h"

bool AddSolidPointSize(AttributeBossList* list, PMReal size) {
    InterfacePtr<IRealNumberData> points(CreateObject2<IRealNumberData>(kTextAttrPointSizeBoss));
    InterfacePtr<IRealNumberData> leading(CreateObject2<IRealNumberData>(kTextAttrLeadingBoss));
    if (!points || !leading) return false;
    points->Set(size);
    leading->Set(size);
    list->ApplyAttribute(points.get());
    list->ApplyAttribute(leading.get());
    return true;
}
