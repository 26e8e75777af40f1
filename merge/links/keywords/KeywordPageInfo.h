// KeywordPageInfo: the page facts the keyword links ask of the document
// layer, through two hooks its page-information operations fill.
//
// GetTextLinkInfo answers for a page, GetItemLinkInfo for a page item (the
// page it lies on). The three option words choose how the page name is
// formatted (the keyword asks 1, 0, 1 for a page name, 1, 1, 1 otherwise).
// The defaults call the document walker's operations (PagesAndSpreads.h);
// tests install their own. A page that cannot be found reads -1. Main
// thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

struct LinkPageInfo {
    int32_t pageIndex = -1;        // index of the page in its document, -1 none
    PMString pageName;             // as the document's page list formats it
    PMString documentName;         // name of the page's document
    int32_t documentPageCount = 0; // pages of that document
};

using PageInfoLookup = bool (*)(const UIDRef& target, int16_t option1, int16_t option2, int16_t option3,
                                LinkPageInfo* info);
struct KeywordPageHooks {
    PageInfoLookup getTextLinkInfo;
    PageInfoLookup getItemLinkInfo;
};

const KeywordPageHooks& GetKeywordPageHooks();
// Installs both (null or a pair with a null member: the defaults again).
void SetKeywordPageHooks(const KeywordPageHooks* hooks);

// The page facts for `page` when it is valid, else for the page `item` lies
// on; false when neither gives an answer (info then says index -1).
bool LookUpLinkPage(const UIDRef& item, const UIDRef& page, bool pageName, LinkPageInfo* info);
