/*
 * Copies the index preferences into the form the writers use. Prefix and separator fields go
 * through TextOf, which decodes platform text and encodes it again as Mac Roman, so the writers
 * can append them as raw bytes. Switches become bools, and the sort rules are derived from the
 * same record.
 */
#include "output/IndexWriterSettings.h"

#include <cstring>

#include "MacRomanText.h"
#include "PMString.h"

namespace {

// The preferences hold platform text; the index file is Mac text.
std::string TextOf(const char (&field)[kTabulonTextSize]) {
    PMString text;
    // strnlen stops at the array's size, so a field filled to its last byte without a terminator
    // is not read past its end.
    text.SetPlatformString(std::string_view(field, strnlen(field, sizeof field)));
    std::string bytes;
    AppendMacRomanBytes(bytes, text.UTF16());
    return bytes;
}

}  // namespace

IndexWriterSettings LoadIndexPrefixes(const TabulonPrefsRec& prefs) {
    IndexWriterSettings s;
    s.groupHeadingPrefix = TextOf(prefs.groupHeadingPrefix);
    s.mfgPrefix = TextOf(prefs.mfgPrefix);
    s.levelPrefix[0] = TextOf(prefs.level1Prefix);
    s.levelPrefix[1] = TextOf(prefs.level2Prefix);
    s.levelPrefix[2] = TextOf(prefs.level3Prefix);
    s.levelPrefix[3] = TextOf(prefs.level4Prefix);
    s.pageNumberPrefix = TextOf(prefs.pageNumberPrefix);
    s.pageNumberSeparator = TextOf(prefs.pageNumberSeparator);
    s.pageRangeSeparator = TextOf(prefs.pageRangeSeparator);
    s.letterHeadings = prefs.letterHeadings != 0;
    s.pageRanges = prefs.pageRanges != 0;
    s.pageLabelMode = prefs.pageLabelMode;
    s.rules = IndexSortRules::FromPrefs(prefs);
    return s;
}

IndexWriterSettings LoadIndexPrefixes() { return LoadIndexPrefixes(TabulonPrefs()); }
