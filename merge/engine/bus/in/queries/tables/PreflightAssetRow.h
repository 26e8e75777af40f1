// 1241: a row of the preflight asset list. a1 (int32, required) the row;
// a2 the asset's path, a3 the use's data text, a4 the link-type text, a5
// the status text, a6 the link's name, a7 (int32) the location code, a8 the
// location message (texts as PMString, untranslated), each only when
// given. 0 when the row exists, else 1.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t GetPreflightAssetRow(const MergeBusCall& call);
