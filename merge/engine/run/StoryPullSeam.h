// The story pull a merge pass hands the walker (VNCVPullStoryCallback),
// until its owner [link text pull] lands: that issue replaces these
// procedures with its class and removes this header. The default builds
// nothing (the pass then walks without a story callback) and reads a
// result of 0 with an empty message.
//
// The builder answers a callback the pass owns until it calls the
// destroyer (null when there is nothing to build); the pass tests its
// GetStatus before use. Tests install their own procedures through
// StoryPull() and put the defaults back with ResetStoryPull(). Main thread
// only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "engine/run/PullRecordSource.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "strings/PStr255.h"

struct StoryPullProcs {
    // A story pull over `source`, or over the current record definition
    // and its source when `source` is null.
    VNCVStoryCallback* (*build)(int16_t showProgress, int32_t itemTotal, const PMString& title,
                                int16_t* changeWord, int16_t* keepPromptingFiles, int16_t* keepPromptingArticles,
                                const PullRecordSource* source) = nullptr;
    // Its record-source status and text: the pass's text result and message.
    void (*read)(VNCVStoryCallback* callback, int16_t* result, PStr255 message) = nullptr;
    void (*destroy)(VNCVStoryCallback* callback) = nullptr;
};

StoryPullProcs& StoryPull();
void ResetStoryPull();
