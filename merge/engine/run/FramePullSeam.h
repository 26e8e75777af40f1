// The frame pull a merge pass hands the walker (VNCVPullFrameCallback),
// until its owner [picture reuse and frame pull] lands: that issue replaces
// these procedures with its class and removes this header. The default
// builds nothing (the pass then walks without a frame callback) and reads
// a result of 0 with an empty message.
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
