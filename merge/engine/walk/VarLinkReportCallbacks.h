// The variable-link report callbacks: every link of a document, frame and
// text, goes into the variable-link report with its page name, while
// EngineStatus is 0 (a failed entry stops the rest of the pass).
//
// The report itself lives in the reports area (reports/linkreport), above
// the engine; it installs its entry as `VarLinkReportHook` at start-up.
// Unset, AddVarLinkReportEntry answers 0 and adds nothing. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/walk/VNCVUtilityCallbacks.h"

// One report entry: the record definition, a copy of the link, the item
// (the text frame for a text link), the text range (-1, -1 for a frame
// link), the page name and a flag. The answer goes into EngineStatus.
using VarLinkReportEntryHook = int16_t (*)(const RecordDefinition* definition, const dbLinkRec& link,
                                           const UIDRef& item, int32_t start, int32_t length,
                                           const PStr255 pageName, int32_t flag);
VarLinkReportEntryHook& VarLinkReportHook();
int16_t AddVarLinkReportEntry(const RecordDefinition* definition, const dbLinkRec& link, const UIDRef& item,
                              int32_t start, int32_t length, const PStr255 pageName, int32_t flag);

class VNCVVarLnkRptFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVVarLnkRptFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title, int32_t frameMode);
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
};

class VNCVVarLnkRptTextCallback : public VNCVUtilityStoryCallback {
public:
    VNCVVarLnkRptTextCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
};
