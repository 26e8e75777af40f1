/*
 * Decides from the host's type tests whether one page item takes part in a collection by kind,
 * settling groups before the kind is looked at.
 */
#include "docops/items/ItemKindSeam.h"

#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "docops/items/FramesAndStories.h"

int16_t ItemMatchesKind(const UIDRef& item, int32_t kind, int16_t keepGroups) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types) return 0;
    // A kept group passes whatever kind was asked, 2 or 3 included.
    if (types->IsGroup(item)) return keepGroups ? 1 : 0;
    const bool text = types->IsTextFrame(item) || types->HasTextContent(item);
    switch (kind) {
        case 1: return text || IsGraphicFrameWithoutText(item) || IsFrameItem(item) ? 1 : 0;
        case 2: return text ? 1 : 0;
        case 3: return IsGraphicFrameWithoutText(item);
        default: return 0;
    }
}
