/*
 * Asks the outside rules module about each page in turn, numbered from 1, and counts the answers
 * of 0; a null document gives 0.
 */
#include "engine/run/prepare/RulePages.h"

#include "IDocument.h"
#include "engine/bus/out/RulesModuleCalls.h"

int32_t CountRulePages(IDocument* document) {
    if (!document) return 0;
    int32_t count = 0;
    const int32_t pages = document->GetPageCount();
    for (int32_t page = 1; page <= pages; ++page) {
        uint8_t info[kRuleInfoBlockSize] = {};
        K2Vector<int32_t> kinds;
        if (AskPageRule(document, page, info, &kinds) == 0) ++count;
    }
    return count;
}
