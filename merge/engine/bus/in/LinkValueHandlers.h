// The bus faces of the record value lookups: each unpacks its arguments and
// runs the lookup.
//
// 1208, 1238: a1 int32 record number (from 1), a2 extraction-record name,
// a3 byte resolve-as-file, a4 out value block, a5 out int32 length, a6 out
// path block, a7 free text, a8 document UIDRef.
// 1242: a1 key, a2 extraction-record name, a3 free text, a4 second key, a5
// byte resolve-as-file, a6 out value, a7 out length, a8 out path, a9
// document.
// 1254, 1258: a1 filter field name, a2 PMString filter value, a3 result
// field name, a4 case byte, a5 skip-first byte, a6 unique byte, a7 the out
// list of (text, record number) pairs.
// 525 (old-style): the reply's byte 56 the extraction-record name, num1 the
// record number (from 1; 0 or below: by the key text at byte 904 with the
// search criteria named at byte 1160), flag0 resolve-as-file. a1, a2, num0
// and num1 are cleared and receive the value block and its length and the
// path block and its length; the status goes into the reply.
// Texts are length-prefixed; a missing pointer is a missing input (or an
// output not wanted), a missing number 0, a missing byte 0.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t HandleGetLinkValueForRecord(const MergeBusCall& call);
int16_t HandleGetLinkValueForRecordEx(const MergeBusCall& call);
int16_t HandleSearchDataSource(const MergeBusCall& call);
int16_t GetLinkValueForRecordOld(const MergeBusCall& call);
