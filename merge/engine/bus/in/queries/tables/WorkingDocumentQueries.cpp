/*
 * Tells clients which file and document the job has in hand, reading MergeState and the
 * working-copy state, and passes on the document watch's pending refresh request.
 */
#include "engine/bus/in/queries/tables/WorkingDocumentQueries.h"

#include <string>

#include "IDFile.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"
#include "core/docwatch/DocWatchState.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/VNCVMergeState.h"

namespace {

constexpr int16_t kWrongJobState = -6022;

}  // namespace

int16_t GetWorkingDocumentPath(const MergeBusCall& call) {
    auto* out = call.ArgAs<PMString>(1);
    if (!out) return 1;
    out->Clear();
    const VNCVMergeState& s = MergeState;
    std::string path;
    InterfacePtr<IDocument> target(InstantiateAs<IDocument>(s.targetDocument));
    // The target document wins while it can be instantiated; otherwise the working copy decides,
    // and then the file named is its source, not the copy itself.
    if (target)
        path = target->GetDocumentFile().GetPath();
    else if (!s.workingDocument.IsNil())
        path = WorkingCopy().sourceFile.GetPath();
    else
        return kWrongJobState;
    if (path.empty()) return 1;
    out->SetUTF8String(path);
    return 0;
}

int16_t GetWorkingDocument(const MergeBusCall& call) {
    auto* file = call.ArgAs<PMString>(1);
    auto* document = call.ArgAs<UIDRef>(2);
    if (file) file->Clear();
    if (document) *document = UIDRef();
    const WorkingCopyState& copy = WorkingCopy();
    // A copy not yet written is no error: the status is 0 and both outputs stay empty.
    if (!copy.workingCopyWritten) return 0;
    if (file) file->SetUTF8String(copy.workingCopyFile.GetPath());
    if (document) *document = MergeState.workingDocument;
    return 0;
}

int16_t TakeRefreshRequest(const MergeBusCall& call) {
    if (auto* out = call.ArgAs<int16_t>(1)) *out = RefreshRequestFlag;
    // Cleared even when a1 is null, so a raised flag is reported by one call at most.
    RefreshRequestFlag = 0;
    return 0;
}
