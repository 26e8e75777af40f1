// Whether the document shows more text than its frames hold: the test by
// which a merge chooses to walk the stories of overset frames as well.
#pragma once

#include <cstdint>

class IDocument;

// *overset becomes 1 when some story of the document that a frame shows is
// overset (the composition brought up to date first), else 0; 0 without a
// document.
void GetStoryOverset(IDocument* document, int16_t* overset);

inline bool DocumentIsOverset(IDocument* document) {
    int16_t overset = 0;
    GetStoryOverset(document, &overset);
    return overset != 0;
}
