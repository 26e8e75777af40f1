// How the passes build their story pull: by default the link text pull
// (VNCVPullStoryCallback) over the given record source, or over the current
// record definition and its source when none is given. Tests may install a
// recording pull in its place through StoryPull() and put the default back
// with ResetStoryPull().
//
// The builder answers a callback the pass owns until it calls the
// destroyer; the pass tests its GetStatus before use. The reader gives the
// pull's record-source status and text (the pass's text result and
// message). Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "engine/run/PullRecordSource.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "strings/PStr255.h"

struct StoryPullProcs {
    VNCVStoryCallback* (*build)(int16_t showProgress, int32_t itemTotal, const PMString& title,
                                int16_t* changeWord, int16_t* keepPromptingFiles, int16_t* keepPromptingArticles,
                                const PullRecordSource* source) = nullptr;
    void (*read)(VNCVStoryCallback* callback, int16_t* result, PStr255 message) = nullptr;
    void (*destroy)(VNCVStoryCallback* callback) = nullptr;
};

StoryPullProcs& StoryPull();
void ResetStoryPull();
