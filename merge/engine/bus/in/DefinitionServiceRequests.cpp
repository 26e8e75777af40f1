/*
 * Unpacks bus arguments and forwards them to the record-definition and document services, keeping
 * no state of its own. Most handlers pass the service's status straight back; the clear and cancel
 * requests answer 0, and the link-value request translates a second result into bus codes.
 */
#include "engine/bus/in/DefinitionServiceRequests.h"

#include <vector>

#include "IDFile.h"
#include "UIDRef.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/sources/LinkValues.h"
#include "records/utilities/DefinitionsCopy.h"
#include "records/utilities/DocumentFileOverride.h"
#include "records/utilities/HostQueries.h"
#include "reports/utilities/RecordDefinitionByPath.h"

namespace {

constexpr int16_t kNoRecordFound = -6029;
constexpr int16_t kLookupFailed = -6028;

}  // namespace

int16_t HandleSetDocumentFileOverride(const MergeBusCall& call) {
    const IDFile* file = call.ArgAs<const IDFile>(1);
    return file ? SetDocumentFileOverride(*file) : 1;
}

int16_t HandleClearDocumentFileOverride(const MergeBusCall&) {
    ClearDocumentFileOverride();
    return 0;
}

// Two results come back: a non-zero status is returned first and unchanged, and only then is
// `stop` looked at. A stop of -1 becomes -6029 and another non-zero stop -6028. Missing record
// bounds default to 0.
int16_t HandleCollectLinkFieldValues(const MergeBusCall& call) {
    const auto* entries = call.ArgAs<const std::vector<std::vector<LinkNamePair>>>(1);
    auto* texts = call.ArgAs<std::vector<CollectedLinkText>>(4);
    if (!entries || !texts) return 1;
    int16_t stop = 0;
    const int16_t status =
        CollectLinkFieldValues(*entries, call.ValueOf<int32_t>(2, 0), call.ValueOf<int32_t>(3, 0), texts, &stop, 0);
    if (status != 0) return status;
    if (stop == -1) return kNoRecordFound;
    return stop != 0 ? kLookupFailed : 0;
}

// Missing references become UIDRef::gNull, so the service receives valid references and decides
// the status itself.
int16_t HandleLoadRecordDefinitionForCommand(const MergeBusCall& call) {
    const UIDRef* source = call.ArgAs<const UIDRef>(1);
    const UIDRef* target = call.ArgAs<const UIDRef>(2);
    return LoadRecordDefinitionForCommand(source ? *source : UIDRef::gNull, target ? *target : UIDRef::gNull,
                                          call.ValueOf<int16_t>(3, 0), call.ArgAs<uint8_t>(4));
}

int16_t HandleCancelMerge(const MergeBusCall&) {
    SetMergeCancelledFlag();
    return 0;
}

int16_t HandleCopyRecordDefinitionsToFolder(const MergeBusCall& call) {
    return CopyRecordDefinitionsToFolder(call.ArgAs<const char>(1));
}

int16_t HandleLoadRecordDefinitionFromPath(const MergeBusCall& call) {
    return LoadRecordDefinitionFromPath(call.ArgAs<const char>(1));
}
