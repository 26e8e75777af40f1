/*
 * Relinks a document's graphics, then checks its resources and hands the findings back as counts.
 * The check leaves its findings in lists of the merge state, which the handler shares with it:
 * each list is read first and cleared after, so swapping those lines would report zeros. An update
 * that does not answer 0 ends the request before the check, with no output written and no list
 * cleared.
 */
#include "engine/bus/in/queries/inline/LinkedFilesCheck.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/bus/in/requests/DriverRequests.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/VNCVUpdtLnkdFilesFrameCallback.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/sources/RecordEngine.h"

namespace {

constexpr const char* kUpdatingTitleKey = "0x1B9B00kVNCVUpdatingLinkedFilesMessageStringKey";

}  // namespace

int16_t UpdateLinkedFiles(const UIDRef& document, const uint8_t* text, int16_t /*flag*/) {
    if (!text || text[0] == 0) return 0;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 1;
    int32_t items = 0, texts = 0;
    int16_t stop = 0;
    // With no callback this walk only counts. It has to run first, because relink takes the item
    // count when it is built.
    WalkDocument(doc.get(), nullptr, nullptr, 0, 0, 2, 0, 0, &items, &texts, &stop, 0);
    VNCVUpdtLnkdFilesFrameCallback relink(1, items, PMString(kUpdatingTitleKey));
    if (relink.GetStatus() != 0) return static_cast<int16_t>(relink.GetStatus());
    stop = 0;
    return static_cast<int16_t>(WalkDocument(doc.get(), &relink, nullptr, 0, 0, 2, 0, 0, &items, &texts, &stop, 0));
}

int16_t UpdateLinkedFilesAndCheck(const MergeBusCall& call) {
    const UIDRef* given = call.ArgAs<const UIDRef>(1);
    const UIDRef document = given && given->GetUID().IsValid() ? *given : FrontDocumentRef();
    const int16_t updated = UpdateLinkedFiles(document, call.ArgAs<const uint8_t>(2), 0);
    if (updated != 0) return updated;

    // The check's result goes to EngineStatus alone; the request still answers 0.
    EngineStatus = CheckDocumentResources(document, AppPrefs().showProgress != 0, false);
    VNCVMergeState& s = MergeState;
    call.Put<int32_t>(3, static_cast<int32_t>(s.oversetTextFrames.size()));
    ClearOversetTextFrames();
    // Slots match the values 1 to 3 and slot 0 stays unused. Values 2, 2, 3 and 5 give a4 = 2, a5
    // = 0 and a6 = 1; the 5 is not counted.
    int32_t bySecondValue[4] = {0, 0, 0, 0};
    for (const VNCVTextProblem& entry : s.linkedFileProblems)
        if (entry.valueB >= 1 && entry.valueB <= 3) ++bySecondValue[entry.valueB];
    call.Put<int32_t>(4, bySecondValue[2]);
    call.Put<int32_t>(5, bySecondValue[1]);
    call.Put<int32_t>(6, bySecondValue[3]);
    ClearLinkedFileProblems();
    call.Put<int32_t>(9, static_cast<int32_t>(s.missingGraphicFonts.size()));
    ClearMissingGraphicFonts();
    call.Put<int32_t>(7, 0);
    call.Put<int32_t>(8, 0);
    call.Put<int32_t>(10, s.checkedItemCount);
    ResetItemCheckCounts();
    return 0;
}
