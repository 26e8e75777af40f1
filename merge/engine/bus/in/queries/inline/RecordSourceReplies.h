// Old-style answers about the current data source, written into the reply
// record's data bytes (the reply's byte N is offset N of the whole record);
// the call block's result is not touched and a null reply does nothing.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 529: status 0; reply 356 (byte) 1 when a record order is in force, whose
// entry count is then the count, else the data source's record count;
// reply 344 (32-bit) the count, 352 (16-bit) the preference
// fieldValueOption.
int16_t GetRecordCountRecord(const MergeBusCall& call);
// 1292: reply 56 the current data file's path (length-prefixed); status 0.
int16_t GetDataFilePathRecord(const MergeBusCall& call);
// 503: reply 56 a data-file path (C string, read no further than the
// reply's data bytes); the status is that of opening it by name; on 0,
// reply 344 (32-bit) the record count, 352 (16-bit) fieldValueOption and
// 354 (16-bit) whether a source opened. The automation flag is cleared
// afterwards in every case.
int16_t OpenDataFileRecord(const MergeBusCall& call);
