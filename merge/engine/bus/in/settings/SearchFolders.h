// The folders searched for pictures, assets and data files that are not
// where they are expected, as an automation client keeps them, and the
// clean-up and reset call.
//
// 1222, 1265: a1 the folder (IDFile): an existing folder, not a symbolic
//   link, whose canonical path is shorter than 1,024 bytes, else -6025 and
//   nothing stored; a folder already in the list is not added again; -6027
//   when the ten entries hold other folders. a2 to a5 option bytes.
// 1221, 1266: empties the ten entries and the four option bytes.
// 1255, 1269: a1 to a4 the option bytes; a5 (K2Vector<PMString>) emptied and
//   given every entry in order.
// 1232, 1267: a1 and a2 flags empty the "Index Files" and "TempFiles"
//   folders (only inside the maker folder, links removed and never
//   followed); a3 1 rebuilds the record definitions from the built-in one,
//   2 reads them again from their folder (-6040 otherwise); a4 1 resets the
//   preferences to their defaults keeping the session bytes, 2 marks the
//   file to be replaced by the defaults at the next start (-6041
//   otherwise). The first error ends the call and is its answer.
// Every setter writes the preferences file.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr int16_t kBusNotAFolder = -6025;
inline constexpr int16_t kBusSearchPathsFull = -6027;
inline constexpr int16_t kBusBadDefinitionReset = -6040;
inline constexpr int16_t kBusBadPrefsReset = -6041;

int16_t AddSearchFolder(const MergeBusCall& call);
int16_t ClearSearchFolders(const MergeBusCall& call);
int16_t GetSearchFolders(const MergeBusCall& call);
int16_t CleanUpAndReset(const MergeBusCall& call);
