// The host's run loop: after start-up, runs the idle tasks (on the
// session's clock: real in the application, virtual in tests) until the
// job says it is done (HostSession::RequestQuit), the time limit passes,
// or, without a limit, nothing is left to run.
#pragma once

#include <cstdint>
#include <optional>

#include "HostExport.h"
#include "HostSession.h"

namespace host {

enum class RunLoopEnd { Done, TimeLimit, NothingToRun };

// `limitMs`: how long the loop may run, from its start.
HOST_API RunLoopEnd RunHostLoop(HostSession& session, std::optional<uint64_t> limitMs);

}  // namespace host
