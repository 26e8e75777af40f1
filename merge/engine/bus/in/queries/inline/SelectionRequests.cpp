/*
 * Passes requests about the selected page items on to the frame suite. Two handlers go from the
 * active context to its selection manager and from there to the suite, and give up with 0 at the
 * first link that is missing; the third hands the context to a wrapper.
 */
#include "engine/bus/in/queries/inline/SelectionRequests.h"

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "engine/convert/SelectionSuiteWrappers.h"

namespace {

// A missing context gives an empty pointer, which the callers test before they go on.
InterfacePtr<ISelectionManager> SelectionManager() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    return InterfacePtr<ISelectionManager>(context ? context->QueryContextSelection() : nullptr);
}

// The selection is dereferenced unchecked, so it must not be null.
InterfacePtr<IVNCVSuiteFrame> FrameSuite(const ISelectionManager* selection) {
    return InterfacePtr<IVNCVSuiteFrame>(
        static_cast<IVNCVSuiteFrame*>(selection->QueryIntegratorSuite(IID_IVNCVSUITEFRAME)));
}

}  // namespace

int16_t GetSelectedItems(const MergeBusCall& call) {
    auto* out = call.ArgAs<UIDList>(1);
    if (!out) return 0;
    InterfacePtr<ISelectionManager> selection = SelectionManager();
    if (!selection) return 0;
    InterfacePtr<IVNCVSuiteFrame> suite = FrameSuite(selection.get());
    if (!suite) return 0;
    // The suite fills a local list, and the caller's list is replaced only when the answer is 0,
    // so a failure leaves it as it was.
    UIDList items;
    const int32_t result = suite->GetSelectedItems(items, call.Flag(0));
    if (result == 0) *out = items;
    return static_cast<int16_t>(result);
}

int16_t GetSelectedFrameVarLink(const MergeBusCall& call) {
    const auto* items = call.ArgAs<const UIDList>(1);
    if (!items) return 0;
    InterfacePtr<ISelectionManager> selection = SelectionManager();
    if (!selection) return 0;
    InterfacePtr<IVNCVSuiteFrame> suite = FrameSuite(selection.get());
    if (!suite) return 0;
    return suite->GetVarLink(*items, call.Flag(0), call.ArgAs<dbLinkRec>(2), 0);
}

int16_t RemoveTextTagsFromItems(const MergeBusCall& call) {
    const auto* items = call.ArgAs<const UIDList>(1);
    if (!items) return 0;
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    return ApplyFrameSuiteOp12(context.get(), *items, 0);
}
