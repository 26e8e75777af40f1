// The merge plug-in's option groups as an automation client sets and reads
// them without the dialogs.
//
// A setter stores only the arguments it is given (a null pointer keeps the
// value) and writes the preferences file; a getter writes only the outputs
// it is given. Texts come in length-prefixed and go out as host strings
// (PMString). Flags are bytes, 0 off and anything else on; some are stored
// in the block's own encodings (1/2 or 2/1 words, one byte inverted), which
// the getters turn back into 0 and 1.
//
// 1229 group A: a1 byte picture mark, a2/a3 flags for the overset and
//   picture error actions, a4 byte, a5 mark text (at most 3 characters,
//   -6037), a6 flag. 1289 reads them back.
// 1230 group B: the missing-data texts a1 no data (text and picture), a2
//   missing picture, a3 missing article, a4 end of data (both), a5 stack
//   padding (both). 1290 reads a1 to a5 back (the text links' texts).
// 1231 group C: a1 output-type key and a2 its extension (at most 5
//   characters), a3 separator mode flag, a4 separator (at most 3), a5 batch
//   size (0 automatic, else 1 to 250), a6 to a10 bytes. A failing call keeps
//   in memory what it stored before the error and writes no file. 1291 reads
//   them back (a1 given with a2: that key's extension, -6036 for a key not in
//   the table).
// 1261 group D: a1 to a10 and a12 the eleven option bytes in their order;
//   a11 is not used. 1288 reads them back, never writing a11.
// 1272: the byte a2 points to chooses the Tagged Text line break
//   ("<0x000D>" when not 0, else "<0x000A>").
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr int16_t kPrefsSeparatorTooLong = -6031;
inline constexpr int16_t kPrefsBatchSizeTooLarge = -6032;
inline constexpr int16_t kPrefsExtensionWithoutKey = -6033;
inline constexpr int16_t kPrefsKeyWithoutExtension = -6034;
inline constexpr int16_t kPrefsExtensionTooLong = -6035;
inline constexpr int16_t kPrefsUnknownKey = -6036;
inline constexpr int16_t kPrefsMarkTextTooLong = -6037;

int16_t SetPrefsGroupA(const MergeBusCall& call);
int16_t GetPrefsGroupA(const MergeBusCall& call);
int16_t SetPrefsGroupB(const MergeBusCall& call);
int16_t GetPrefsGroupB(const MergeBusCall& call);
int16_t SetPrefsGroupC(const MergeBusCall& call);
int16_t GetPrefsGroupC(const MergeBusCall& call);
int16_t SetPrefsGroupD(const MergeBusCall& call);
int16_t GetPrefsGroupD(const MergeBusCall& call);
int16_t SetTaggedTextReturnOption(const MergeBusCall& call);
