// ModuleRequest: a receiver's view of one call, bounded by the size of the
// first record that the call's selector defines.
//
// The first record slot carries records of several sizes (a 368-byte reply
// record, a 208-byte rules request, a 224-byte driver job, ...). A receiver
// builds the view with the size its selector defines and reads through it,
// so that nothing beyond the record is read, the sender code at byte 360
// included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCode.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/RecordFields.h"

class ModuleRequest {
public:
    // `recordSize` is what the selector defines for the first record; 0 when
    // the selector has none.
    ModuleRequest(ModuleCallBlock* block, std::size_t recordSize) noexcept
        : block_(block), recordSize_(block && block->record ? recordSize : 0) {}

    int32_t Selector() const noexcept { return block_ ? block_->selector : 0; }
    void SetResult(int32_t result) const noexcept {
        if (block_) block_->result = result;
    }

    void* Record() const noexcept { return recordSize_ ? block_->record : nullptr; }
    std::size_t RecordSize() const noexcept { return recordSize_; }
    template <class T>
    bool Get(std::size_t offset, T* value) const {
        return GetRecordField(Record(), recordSize_, offset, value);
    }
    template <class T>
    bool Put(std::size_t offset, const T& value) const {
        return PutRecordField(Record(), recordSize_, offset, value);
    }

    // The sender's code; false (and 0) when the first record is smaller than
    // a reply record.
    bool SenderCode(ModuleCode* code) const {
        if (code) *code = 0;
        if (recordSize_ < sizeof(ModuleReplyRecord)) return false;
        return Get(offsetof(ModuleReplyRecord, senderCode), code);
    }

    ModuleArgsRecord* Args() const noexcept {
        return block_ ? static_cast<ModuleArgsRecord*>(block_->args) : nullptr;
    }
    // Argument pointer ak (k = 1..26); null without an argument record.
    void* Arg(int k) const noexcept {
        ModuleArgsRecord* args = Args();
        if (!args || k < 1 || k > kModuleArgCount) return nullptr;
        return args->param[k - 1];
    }

private:
    ModuleCallBlock* block_;
    std::size_t recordSize_;
};
