// What the index writers take from the preferences, loaded once when a
// build or a proof starts: the prefix texts as the preferences hold them
// (not translated; as Mac Roman bytes, the index file's encoding) and the
// switches of the sort and the page lists.
#pragma once

#include <string>

#include "prefs/TabulonPrefs.h"
#include "sort/EntryOrders.h"

struct IndexWriterSettings {
    std::string groupHeadingPrefix, mfgPrefix, levelPrefix[4];
    std::string pageNumberPrefix, pageNumberSeparator, pageRangeSeparator;
    bool letterHeadings = true;
    bool pageRanges = true;
    int32_t pageLabelMode = 0;  // 0 page numbers, otherwise page labels
    IndexSortRules rules;
};

IndexWriterSettings LoadIndexPrefixes(const TabulonPrefsRec& prefs);
// From the plug-in's preferences.
IndexWriterSettings LoadIndexPrefixes();
