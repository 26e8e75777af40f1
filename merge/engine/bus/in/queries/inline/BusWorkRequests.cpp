/*
 * Checks the arguments of three bus requests and passes their work to hooks kept in one shared
 * table. A hook must be installed before its request arrives, or the answer is -1.
 */
#include "engine/bus/in/queries/inline/BusWorkRequests.h"

#include "UIDRef.h"
#include "engine/bus/in/queries/inline/BusWorkHooks.h"
#include "records/definitions/DefinitionWithDocument.h"

namespace {

constexpr int16_t kNotCarriedOut = -1;

}  // namespace

BusWorkHooks& BusWork() {
    // Built on the first call, so a hook can be installed during start-up whatever the
    // initialisation order.
    static BusWorkHooks hooks;
    return hooks;
}

int16_t DeleteTessaryItems(const MergeBusCall& call) {
    auto* text = call.ArgAs<uint8_t>(2);
    if (text) text[0] = 0;
    if (!BusWork().deleteTessaryItems) return kNotCarriedOut;
    return BusWork().deleteTessaryItems(call.ArgAs<IDocument>(1), text);
}

int16_t AttachDDFToDocument(const MergeBusCall& call) {
    const UIDRef* given = call.ArgAs<const UIDRef>(1);
    if (!given) return 1;
    if (!BusWork().attachRecordDefinition) return kNotCarriedOut;
    // An invalid reference means the front document, unlike a missing one, which was refused
    // above.
    const UIDRef document = given->GetUID().IsValid() ? *given : FrontDocumentRef();
    const int16_t* reapply = call.ArgAs<const int16_t>(3);
    return BusWork().attachRecordDefinition(document, call.ArgAs<const uint8_t>(2), reapply && *reapply == 1);
}

int16_t ExpandDataPlaceholders(const MergeBusCall& call) {
    const int32_t* record = call.ArgAs<const int32_t>(2);
    if (!record) return 1;
    auto* text = call.ArgAs<PMString>(1);
    if (!text) return 0;
    if (!BusWork().expandDataPlaceholders) return kNotCarriedOut;
    // The hook's own status is dropped; the request answers 0 once it ran.
    BusWork().expandDataPlaceholders(text, *record, call.Arg(3));
    return 0;
}
