// The action frames an output pass needs, until their owner [action
// frames and variable tables] (merge/links) builds them and removes this
// header: how many action frames a document holds, and applying the
// action frames the pulls collected during a walk. The defaults find none
// and apply nothing.
//
// Tests install their own procedures through ActionFrames(); ResetActionFrames
// puts the defaults back. Main thread only.
#pragma once

#include <cstdint>

class IDocument;

struct ActionFrameProcs {
    int32_t (*count)(IDocument* document) = nullptr;
    void (*apply)(IDocument* document) = nullptr;
};

ActionFrameProcs& ActionFrames();
void ResetActionFrames();
