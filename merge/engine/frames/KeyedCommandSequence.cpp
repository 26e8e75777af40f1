/*
 * Begins a command sequence and names it, treating a null key as empty text.
 */
#include "engine/frames/KeyedCommandSequence.h"

#include "CmdUtils.h"
#include "PMString.h"

ICommandSequence* BeginKeyedCommandSequence(const char* key) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(PMString(key ? key : ""));
    return sequence;
}
