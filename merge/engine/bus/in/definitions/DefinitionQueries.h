// What outside modules and automation clients read of the current record
// definition over the bus: a data field's number and name, a rule of the
// rule set, a search criteria's settings and an extraction record's.
//
// Every output is cleared first when given (numbers 0 unless said, texts
// emptied) and written only when given, except that a count alone, which
// 622 and 590 answer with neither index nor name, writes nothing else.
// Texts are length-prefixed 256-byte buffers. No account, password or
// token of a definition is handed out.
//
// 595, 1237: a1 (int16) field number, a2 name (takes precedence when not
//   empty); a3 (int32) the number, a4 the name. 1 without a current
//   definition; -6049 no field of that name, -6048 a number beyond the
//   table (the outputs stay cleared).
// 596, 1268: a1 (int32) rule index, a2 name; a3 (int32, -1 first) the
//   index, a4 the name, a5 (int16, -1 first) the type. -6050 without the
//   rules module; 1 with neither a name nor an index of 0 or more; -6046
//   no such rule.
// 622: a2 (int32) index, a3 name; with neither, a7 (int32) the number of
//   search criteria. Else a5 index, a6 name, a7 0, a8 (int32) context, a9
//   case switch, a10/a11 prefix switch and text, a12/a13 suffix, then the
//   three field searches as (switch, field, text): a14 to a22. 1 when none.
// 590, 594: a2 (int32) index, a3 name, a1 document and a4 (byte) ask for
//   the count of uses; with neither index nor name, a9 (int32) the number
//   of extraction records. Else a5 index, a6 name, a7 (int32) the number of
//   the field it reads, a8 (int32) its type, a9 its uses in a1 when asked,
//   and its settings a10 to a25. 1 when none.
// -6002 for 596, 622 and 590 without a current definition.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t LookupDataField(const MergeBusCall& call);
int16_t FindRule(const MergeBusCall& call);
int16_t GetSearchCriteriaInfo(const MergeBusCall& call);
int16_t GetVariableLinkDefinition(const MergeBusCall& call);
