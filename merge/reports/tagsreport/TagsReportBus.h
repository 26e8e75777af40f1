// The merge plug-in's answer to an automation client's tags report
// request. Main thread only.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 612: a1 the document UIDRef (invalid: the front document), a2 the host
// string the JSON goes to, a3 skip unreferenced (int32 read as 16 bits,
// default 0), a4 wrap, a5 definition section, a6 document section (int16,
// default 1 each), a7 pretty (int32 read as 16 bits, default 0). Answers
// the report's result (WriteTagsReport).
int16_t HandleWriteTagsReport(const MergeBusCall& call);
