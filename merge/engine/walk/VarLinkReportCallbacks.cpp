/*
 * Turns the links met in a walk into report entries. Both callbacks need a record definition,
 * decode the link through their base class, look up the page name and call AddVarLinkReportEntry,
 * which forwards to the installed hook. The entry's answer becomes EngineStatus, and a value other
 * than 0 there stops further entries.
 */
#include "engine/walk/VarLinkReportCallbacks.h"

#include "records/sources/RecordEngine.h"

VarLinkReportEntryHook& VarLinkReportHook() {
    // Returned by reference, so assigning to the call's result installs the hook; null until then.
    static VarLinkReportEntryHook hook = nullptr;
    return hook;
}

int16_t AddVarLinkReportEntry(const RecordDefinition* definition, const dbLinkRec& link, const UIDRef& item,
                              int32_t start, int32_t length, const PStr255 pageName, int32_t flag) {
    const VarLinkReportEntryHook hook = VarLinkReportHook();
    return hook ? hook(definition, link, item, start, length, pageName, flag) : 0;
}

VNCVVarLnkRptFrameCallback::VNCVVarLnkRptFrameCallback(int16_t progress, int32_t total, PMString titleKey,
                                                       int32_t mode)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), true) {
    frameMode = mode;
}

int16_t VNCVVarLnkRptFrameCallback::AcceptFrame(const UIDRef* candidate, int16_t* /*stopWord*/) {
    return candidate ? AcceptByFrameMode(*candidate) : 0;
}

int16_t VNCVVarLnkRptFrameCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

int16_t VNCVVarLnkRptFrameCallback::ProcessFrameLink() {
    // Also catches a decoding error, since DecodeFrameLink answers 1 even then and linkRec may be
    // incomplete.
    if (EngineStatus != 0) return 0;
    PStr255 pageName = {0};
    GetItemPageName(item, pageName);
    EngineStatus = AddVarLinkReportEntry(recDef, linkRec, item, -1, -1, pageName, 0);
    return 0;
}

VNCVVarLnkRptTextCallback::VNCVVarLnkRptTextCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), true) {}

int16_t VNCVVarLnkRptTextCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kStrict);
}

int32_t VNCVVarLnkRptTextCallback::ProcessTextLink(ITextModel* /*story*/) {
    if (EngineStatus == 0) {
        PStr255 pageName = {0};
        GetItemPageName(linkFrame, pageName);
        EngineStatus = AddVarLinkReportEntry(recDef, linkRec, linkFrame, linkStart, linkLength, pageName, 0);
    }
    // Moves past the run even when no entry was made: a run at 40 of length 5 leaves 45.
    position = linkStart + linkLength;
    return 0;
}
