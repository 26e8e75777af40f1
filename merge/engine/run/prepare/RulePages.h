// CountRulePages: how many of the document's pages carry page rules, as the
// outside rules module answers (an absent module: none).
#pragma once

#include <cstdint>

class IDocument;

int32_t CountRulePages(IDocument* document);
