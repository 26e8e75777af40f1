// A record definition's settings as an outside module reads them (593, 599).
//
// The definition is the one named a2 (length-prefixed) when a2 is not
// empty, else the current one when a1 (int32) points to -1, else the one at
// index a1 of the loaded set; 1 when there is none. Outputs, each cleared
// first and written only when given:
//   a3 (int32) its position in the set; a4 its name; a5 (int32) the data
//   access mode in effect (1 SQL, 2 HTTP, 0 the data file); a6 its key
//   field and a7 (byte) the key field's case switch; a8 (int32) its file
//   type and a9 the field delimiter as text; a10 its text qualifier (when
//   on); a11 (int32) its platform word; a12 and a13 (char[1024]) the full
//   paths of its import and export translation tables (when on); a14
//   (char**) its data-file path as UTF-8, a15 and a23 the data-source names
//   of its SQL and HTTP sources; a16 to a18 and a24 to a26 (char**) its SQL
//   and HTTP prologue, epilogue and row-count texts (when on); a19 and a20
//   (char[1024]) its database path and full path, a21 (byte) whether its
//   index is current; a22 (int32) its data type.
// Length-prefixed outputs are 256-byte buffers; char** outputs receive new
// blocks (NewPtr) the caller frees. The accounts' users, passwords and
// tokens are never handed out. 0, or 1 when a path or text could not be
// made.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t GetRecordDefinitionInfo(const MergeBusCall& call);
