// VNCVCalcFirstOnFrameLinksCallback: the frame callback that fills a
// first-on table from the links on page items. Every item it is run over
// whose link may be a candidate offers its bounds in spread coordinates
// (the space the text side uses too, so frame and text links compare).
// Built on the stack for one table fill; GetStatus() is 1 without a current
// record definition. Main thread only.
#pragma once

#include "engine/walk/FirstOnLinkCandidate.h"
#include "engine/walk/VNCVFrameCallback.h"

class VNCVCalcFirstOnFrameLinksCallback : public VNCVFrameCallback {
public:
    explicit VNCVCalcFirstOnFrameLinksCallback(FirstOnTable* table);

    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    FirstOnTable* table;
    FirstOnLinkCandidate candidate;
};
