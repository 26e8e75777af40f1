// The progress echo: a headless session shows no windows, so a runner that
// wants a long job to look alive asks to be told whenever a progress bar in
// a dialog moves. The sink gets the dialog's title, the texts of its static
// text widgets (joined by " / ") and the bar's position as a percentage of
// its range. Nothing is filtered: the sink decides what is worth a line.
// Host-private; one sink per process; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HostExport.h"
#include "IPMUnknown.h"

namespace host::ui {

struct ProgressLine {
    std::string title;
    std::string text;
    int32_t percent = 0;
};

using ProgressEchoSink = std::function<void(const ProgressLine&)>;

// Null (the default) turns the echo off.
HOST_API void SetProgressEcho(ProgressEchoSink sink);
// Called by a progress bar whose value was set; `bar` is any interface of it.
void EchoProgress(const IPMUnknown* bar, int32_t value, int32_t minimum, int32_t maximum);

}  // namespace host::ui
