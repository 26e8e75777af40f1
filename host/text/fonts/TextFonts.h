// The font in effect on a story's text, for the host's font services.
#pragma once

#include <cstdint>
#include <vector>

#include "AttributesInEffect.h"
#include "HostConstants.h"
#include "PMString.h"
#include "UIDRef.h"

class IFontManager;
class ITextAttributeUtils;

namespace host {

struct FontInEffect {
    PMString family;   // the document's name for it; the default family when none is set
    UID familyUID;     // in the document; kInvalidUID when the document does not name it
    PMString style;    // as the text names it; empty: the family's default
};

// The font in effect at `index` of `story` (a story of an open document).
// Without `fonts` no default family stands in: the family is then empty
// where the text sets none. `attributes` is the session's attribute
// utilities when the caller holds them already.
FontInEffect FontAt(const UIDRef& story, int32_t index, const IFontManager* fonts,
                    const ITextAttributeUtils* attributes = nullptr);

// The same for many indexes of one story read once through `edit`, the
// classes' kinds found once in `queries` (FontQueries()).
struct FontQueries {
    AttributeQuery family = QueryFor(kTextAttrFontFamilyBoss);
    AttributeQuery style = QueryFor(kTextAttrFontStyleBoss);
};
FontInEffect FontAt(const StoryEdit& edit, int32_t index, const IFontManager* fonts, const FontQueries& queries);
// What FontAt makes of the family and style values in effect (either may
// be null: none in effect).
FontInEffect FontOf(const AttrValue* family, const AttrValue* style, IDataBase* db, const IFontManager* fonts);

// Where the character and paragraph runs of `story` start, in order, up to
// (not including) `end`; the font, like any character or paragraph
// formatting, can change only there.
std::vector<int32_t> FontChangeStarts(const UIDRef& story, int32_t end);

}  // namespace host
