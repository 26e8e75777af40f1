// Page numbers as text: the numbering styles of sections and the page
// strings of the page list (see IPageList.h for the options).
#pragma once

#include <cstdint>
#include <string>

#include "IDataBase.h"
#include "IDs.h"
#include "PMString.h"
#include "UID.h"

namespace host::layout {

// `number` in the numbering style `style` (kArabicNumberingBoss ..
// kLowerLetterNumberingBoss): roman numbers up to 3999 and letters
// (A..Z, AA, AB, ...) for numbers from 1; anything else, and other styles,
// arabic.
std::string FormatPageNumber(ClassID style, int32_t number);
PMString PageString(const IDataBase* db, UID page, bool includePrefix, bool absolute, bool useStyle);
PMString PageName(const IDataBase* db, UID page);

}  // namespace host::layout
