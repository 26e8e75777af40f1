// IdleTimer: what the host hands an idle task with each call, telling it how
// much of the current idle slice is left.
//
// A task that can split its work checks it and returns early when it reaches
// 0; a task may also ignore it. The timer is valid only during the RunTask
// call it was passed to; never keep it.
#pragma once

#include <cstdint>

class IdleTimer {
public:
    // Milliseconds left in this idle slice; 0 when the slice is used up.
    virtual uint32_t MillisecondsLeft() const = 0;

protected:
    ~IdleTimer() = default;
};
