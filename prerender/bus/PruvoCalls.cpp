/*
 * Wraps each request to another plug-in, or to Pruvo itself, in a plain function. PruvoCall builds
 * the linked block, reply and argument records, and Send passes them to the bus and folds both
 * kinds of failure into one status. Questions about an item answer false when the call fails, so
 * callers cannot tell a failure from a no.
 */
#include "bus/PruvoCalls.h"

#include "CAlert.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"

namespace {

struct PruvoCall {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    // The block points at this object's own reply and args, so a copied PruvoCall would still
    // point at the original's.
    ModuleCallBlock block{-1, 0, &reply, &args};

    PruvoCall() { reply.senderCode = kCodePruvo; }
    PruvoCall& A(int k, const void* value) {
        // k counts from 1, so A(1, ...) fills param[0].
        args.param[k - 1] = const_cast<void*>(value);
        return *this;
    }
    int16_t Send(ModuleCode code, int32_t selector) {
        block.selector = selector;
        CallModule(code, 0, &block);
        // The reply's status counts only when the bus result is 0.
        return block.result != 0 ? kPruvoCallFailed : reply.status;
    }
};

bool ByteAnswer(int32_t selector, const UIDRef& item) {
    // A local copy, because the receiver is handed a non-const pointer.
    UIDRef ref = item;
    uint8_t out = 0;
    return PruvoCall().A(1, &ref).A(2, &out).Send(kCodeCorvane, selector) == 0 && out != 0;
}

void ShowSendError() { CAlert::ErrorAlert(PMString("Error sending command", PMString::kNoTranslate)); }

}  // namespace

int16_t DeleteTessaryItems(const UIDRef& document, uint8_t* cancel) {
    // The merge plug-in takes the document's interface, and writes the
    // walk's result text (a length-prefixed buffer of 256 bytes) behind a2:
    // handing it the one-byte cancel flag would let it write over whatever
    // lies behind that byte. Its walk never cancels the pass.
    (void)cancel;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return kPruvoCallFailed;
    uint8_t resultText[256] = {0};
    return PruvoCall().A(1, doc.get()).A(2, resultText).Send(kCodeCorvane, 59);
}

bool IsItemVariable(const UIDRef& item) { return ByteAnswer(548, item); }

bool HasItemLinks(const UIDRef& item) { return ByteAnswer(1406, item); }

bool HasPlainLinkKind(const UIDRef& item) {
    UIDRef ref = item;
    // -1 is neither 0 nor 2, so a receiver that leaves it untouched gives false.
    int16_t kind = -1;
    if (PruvoCall().A(1, &ref).A(2, &kind).Send(kCodeCorvane, 1278) != 0) return false;
    return kind == 0 || kind == 2;
}

bool IsBarcodeFrame(const UIDRef& frame) {
    UIDRef ref = frame;
    uint8_t zero2 = 0, zero3 = 0, out = 0;
    int32_t zero5 = 0;
    void* file = nullptr;
    PruvoCall call;
    // The answer comes back in the sixth argument; the others are only there to fill the places.
    call.A(1, &ref).A(2, &zero2).A(3, &zero3).A(4, nullptr).A(5, &zero5).A(6, &out).A(7, &file);
    return call.Send(kCodeQuadrix, 1330) == 0 && out != 0;
}

void RequestOptimizeFrontDocument() {
    PruvoCall call;
    call.block.args = nullptr;
    // The dispatcher sets result 0 for 578 even when the dialog starts no pass, so that case
    // brings no alert.
    if (call.Send(kCodePruvo, 578) != 0) ShowSendError();
}

int32_t SendOptimizeToSelf(void* args) {
    PruvoCall call;
    call.block.args = args;
    call.block.selector = 571;
    CallModule(kCodePruvo, 0, &call.block);
    // This is the bus result alone; the status in the reply is not passed on.
    return call.block.result;
}
