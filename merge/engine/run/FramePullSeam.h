// The frame pull a merge pass hands the walker: by default a
// VNCVPullFrameCallback on the pass's record source (or the current record
// definition and its source), whose record-source status and label are the
// result word and message read back.
//
// The builder answers a callback the pass owns until it calls the
// destroyer (null when there is nothing to build); the pass tests its
// GetStatus before use. Tests install their own procedures through
// FramePull() and put the defaults back with ResetFramePull(). Main thread
// only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "engine/run/PullRecordSource.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "strings/PStr255.h"

struct FramePullProcs {
    // frameMode 1: frames pulled on their own; 0: alongside the story pull.
    // `source` as for the story pull.
    VNCVFrameCallback* (*build)(int16_t showProgress, int32_t itemTotal, const PMString& title, int16_t frameMode,
                                int16_t* changeWord, int16_t* keepPromptingFiles, int16_t* keepPromptingArticles,
                                const PullRecordSource* source) = nullptr;
    // Its result word and message.
    void (*read)(VNCVFrameCallback* callback, int16_t* result, PStr255 message) = nullptr;
    void (*destroy)(VNCVFrameCallback* callback) = nullptr;
};

FramePullProcs& FramePull();
void ResetFramePull();
