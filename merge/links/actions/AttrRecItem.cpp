/*
 * Tells whether a text is blank, ending at the first character that is not white space.
 */
#include "links/actions/AttrRecItem.h"

#include "records/utilities/MergeTextUtilities.h"

bool IsBlankAttrText(const PMString& text) {
    for (int32_t i = 0, n = text.CharCount(); i < n; ++i)
        if (!IsWhiteSpaceChar(text.GetChar(i))) return false;
    return true;
}
