// An abortable command sequence that keeps its changes only when the work
// inside succeeded: Keep ends it with them, Abort (or the end of the
// object's life without Keep) rolls every change back. Main thread only.
#pragma once

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "PMString.h"

class AbortableSequence {
public:
    AbortableSequence() : seq_(CmdUtils::BeginAbortableCmdSeq()) {}
    // Named for its undo step.
    explicit AbortableSequence(const PMString& name) : AbortableSequence() {
        if (seq_) seq_->SetName(name);
    }
    ~AbortableSequence() { Abort(); }
    AbortableSequence(const AbortableSequence&) = delete;
    AbortableSequence& operator=(const AbortableSequence&) = delete;

    // False when no sequence could be begun.
    bool Open() const { return seq_ != nullptr; }
    void Keep() {
        if (seq_) CmdUtils::EndAbortableCmdSeq(seq_);
        seq_ = nullptr;
    }
    void Abort() {
        if (seq_) CmdUtils::AbortCommandSequence(seq_);
        seq_ = nullptr;
    }

private:
    ICommandSequence* seq_;
};
