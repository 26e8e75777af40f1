// RangeProgressBar: one of the host's own progress bars (the one a long
// command shows, "Exporting PDF" over 0..10 x pages), alive for the scope of
// the work it follows.
//
// Contract: the position is clamped to the range. A bar made while the
// session's progress display is suspended (IProgressService) shows nothing.
// In a headless run the bar is recorded (title, range, the last position)
// when it ends. A bar made with allowCancel has a Cancel button: a headless
// script or a test presses it through PressCancel (on the bar itself or on
// Current(), the innermost bar alive); the work it follows reads
// WasCancelled and stops. Without a host session it does nothing. Main
// thread only.
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "PMString.h"

class HOST_API RangeProgressBar {
public:
    RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool allowCancel = false);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;

    void SetPosition(int32_t position);
    int32_t GetPosition() const { return position_; }
    void SetTaskText(const PMString& text);
    // True when the user asked to stop (only with allowCancel).
    bool WasCancelled() const { return cancelled_; }
    // Presses the bar's Cancel button (nothing without allowCancel).
    void PressCancel() { cancelled_ = allowCancel_; }
    // The innermost bar alive, or null.
    static RangeProgressBar* Current();

private:
    PMString title_;
    PMString task_;
    int32_t minimum_;
    int32_t maximum_;
    int32_t position_;
    bool shown_;
    bool allowCancel_;
    bool cancelled_ = false;
    RangeProgressBar* outer_;
};
