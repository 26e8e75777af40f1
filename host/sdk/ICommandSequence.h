// ICommandSequence: an open group of commands that is undone as one step.
//
// Contract:
// - Begun and ended through CmdUtils; the host owns the sequence, and the
//   pointer is valid until the sequence is ended (or rolled back).
// - Every command processed and every object dirtied while the sequence is
//   open belongs to it. Sequences nest: an inner sequence becomes part of
//   the outer one, and the outermost one becomes the undo step, named by its
//   name or, when it has none, by the first named sequence inside it.
// - Ending a sequence while the global error code is set rolls it back: every
//   object it dirtied gets back its streamed state from before the sequence.
// - An abortable sequence can also be rolled back on purpose. Sequences stay
//   open across idle calls and across the page hooks of an export or print.
#pragma once

#include "ICommand.h"
#include "PMString.h"

class ICommandSequence {
public:
    // The undo step's name: a message key, translated when shown.
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
    virtual void SetUndoability(ICommand::Undoability undoability) = 0;
    virtual bool IsAbortable() const = 0;

protected:
    ~ICommandSequence() = default;
};
