// OpenDataFileByName: an automation client names the data file of the
// current record definition. The path is kept for the record engine, which
// takes it (while the automation flag is set) instead of asking the user
// when the definition's data file must be located; then the definition's
// data source is opened and bound to the definition. The current record
// definition stays as it was.
//
// Answers: 0; -6002 no record definition in use; -6018 the source cannot be
// opened (also for a missing path, one of 1,024 bytes or more, a relative
// one, or one that names no existing plain file: each is refused before
// anything is kept; a path that is kept is kept in its canonical form); -6066 to -6068 the data file's encoding
// was refused; -6017 any other open failure; -6053 to -6055 the source
// opened after a warning. The automation flag is set in every case. Engine
// failures are left in EngineStatus for the dispatcher to report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr std::size_t kDataFileRequestPathSize = 1024;

int16_t OpenDataFileByName(const char* path);

// 559, 1209: a1 the path (C string); on 0, a2 (32-bit, may be absent) gets
// the data source's record count.
int16_t HandleOpenDataFile(const MergeBusCall& call);
