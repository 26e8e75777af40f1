/*
 * Turns the relative limit into a deadline on the session's clock, runs idle tasks until then, and
 * lets a quit request outrank the limit.
 */
#include "RunLoop.h"

namespace host {

RunLoopEnd RunHostLoop(HostSession& session, std::optional<uint64_t> limitMs) {
    std::optional<uint64_t> until;
    if (limitMs) until = session.Clock().MonotonicMilliseconds() + *limitMs;
    session.Idle().RunUntil(until, [&] { return session.QuitRequested(); });
    if (session.QuitRequested()) return RunLoopEnd::Done;
    return limitMs ? RunLoopEnd::TimeLimit : RunLoopEnd::NothingToRun;
}

}  // namespace host
