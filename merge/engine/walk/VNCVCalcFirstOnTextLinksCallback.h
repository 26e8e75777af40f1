// VNCVCalcFirstOnTextLinksCallback: the story callback that fills a
// first-on table from the links in text. A link of the current mode whose
// extraction record may be a candidate offers the bounds of its text,
// taken in the frame that shows its start (for a table cell, the frame
// that shows the table) and turned into spread coordinates. A link whose
// text is not composed (overset) offers nothing.
// Built on the stack for one table fill; GetStatus() is 1 without a current
// record definition. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/walk/FirstOnLinkCandidate.h"
#include "engine/walk/VNCVStoryCallback.h"

class VNCVCalcFirstOnTextLinksCallback : public VNCVStoryCallback {
public:
    explicit VNCVCalcFirstOnTextLinksCallback(FirstOnTable* table);

    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;

private:
    FirstOnTable* table;
    FirstOnLinkCandidate candidate;
    std::vector<uint8_t> linkBytes;  // reused from link to link
};
