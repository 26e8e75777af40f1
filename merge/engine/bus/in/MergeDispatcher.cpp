/*
 * Looks up the block's selector in the table and lets the row's frame decide how the call is
 * answered. Version and registration requests are served here, old-style handlers get the records
 * and write their own reply, and handled or deferred ones pass through mode binding, admission and
 * the handler, with the status written around them. Whatever the path, the call ends in
 * FinishMergeCall.
 */
#include "engine/bus/in/MergeDispatcher.h"

#include <cstring>
#include <string>

#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleReplyRecord.h"
#include "engine/bus/in/DeferredRequests.h"
#include "engine/bus/in/DispatchEpilogue.h"
#include "engine/bus/in/ModeBinding.h"
#include "engine/bus/in/SelectorTable.h"
#include "engine/bus/out/DriverRegistration.h"
#include "records/settings/JobLog.h"

namespace {

// Senders read the low 16 bits; the whole word is written so that a sender
// reading 32 bits sees the same sign.
void WriteStatus(ModuleReplyRecord* reply, int16_t status) {
    const int32_t word = status;
    std::memcpy(reply, &word, sizeof word);
}

// A request whose work is not built answers -1; the client's job log says
// why, so the refusal is not a bare number.
int16_t RefusePending(int32_t selector) {
    // For 582 the log line reads "Request 582 was not carried out: applying data tags to items is
    // not built yet."
    if (const char* reason = PendingSelectorReason(selector)) {
        const std::string line = "Request " + std::to_string(selector) + " was not carried out: " + reason + ".";
        OpenErrorLogFile(line.data(), static_cast<int32_t>(line.size()));
    }
    return -1;
}

void RunHandled(const SelectorRow& row, ModuleCallBlock* block) {
    // -1 stands until a reply record is known to exist, because without one there is nowhere to
    // put a status.
    block->result = -1;
    if (!block->record) return;
    MergeBusCall call{row.selector, static_cast<ModuleReplyRecord*>(block->record),
                      static_cast<ModuleArgsRecord*>(block->args)};
    // The mode is bound before admission and work; a nonzero status skips both and becomes the
    // answer.
    int16_t status = BindSelectorMode(row.mode);
    WriteStatus(call.reply, status);
    if (status == 0 && row.frame == SelectorFrame::kDeferred &&
        !AcceptDeferredRequest(call.reply->senderCode, row.selector))
        status = kBusRequestBusy;
    if (status == 0) status = row.handler ? row.handler(call) : RefusePending(row.selector);
    WriteStatus(call.reply, status);
    // 0 says that the reply holds a status, even when that status is an error.
    block->result = 0;
}

void Run(const SelectorRow& row, ModuleCallBlock* block) {
    switch (row.frame) {
        case SelectorFrame::kVersion:
            if (auto* args = static_cast<ModuleArgsRecord*>(block->args)) {
                args->versionMajor = kMergeVersionMajor;
                args->versionMinor = kMergeVersionMinor;
            }
            return;
        case SelectorFrame::kRegistration:
            if (block->record) RegisterOutputDriver(block->record);
            return;
        case SelectorFrame::kOldStyle:
            // The handler's return value is dropped here; an old-style handler reports through the
            // records alone.
            if (block->record && row.handler)
                row.handler(MergeBusCall{row.selector, static_cast<ModuleReplyRecord*>(block->record),
                                         static_cast<ModuleArgsRecord*>(block->args)});
            else if (block->record)
                RefusePending(row.selector);  // the reply stays as the sender wrote it
            return;
        case SelectorFrame::kHandled:
        case SelectorFrame::kDeferred:
            RunHandled(row, block);
            return;
    }
}

}  // namespace

int32_t DispatchMergeCommand(ModuleCallBlock* block) {
    // A missing block still runs the closing step, with 0 as the selector.
    if (!block) return FinishMergeCall(0);
    block->result = 0;
    if (const SelectorRow* row = FindSelectorRow(block->selector)) Run(*row, block);
    return FinishMergeCall(block->selector);
}
