// PostScriptInsertion: the driver's PostScript insertion provider, which
// writes the system's marker comments into the stream the host's print
// writes during the driver's own print, and the texts it inserts.
//
// The PDF and PPML builds mark the document and page structure; the
// optimised-PostScript build writes its skip marker and skip filter, which
// let the interpreter drop the pages the job omits, and the image-cache
// texts. Outside the driver's print nothing is inserted.
#pragma once

#include <cstdint>
#include <string>

#include "DriverBuild.h"
#include "UIDRef.h"

// The text of one insertion point (kinds 0-7, position flag 0 or 1) in the
// given build, as the driver's current print state has it.
std::string BuildInsertionText(DriverFormat format, int32_t kind, int32_t positionFlag);

// Appends, in list order, the text of every static tagged name box of the
// job document for `kind` (2 prolog, 3 trailer, 4 page setup start, 5 page
// setup end). The name-box list is asked for once and kept while the job
// document's database and its change count stay the same; kind 3 frees it
// afterwards, so the next print asks again. A box whose
// text holds merged data is left out: record data is outside input and must
// not become PostScript code.
void GatherPrologTextItems(int32_t kind, std::string& out);
// Drops the cached name-box list.
void ForgetNameBoxItems();

// The whole story of the item's first text frame without its final
// character, in the platform encoding; empty for an item without one.
std::string GetFrameStoryText(const UIDRef& item);

// The image-cache procedure set that follows the end of the prolog when
// `opsImageCache` is on.
const std::string& ImageCacheProcSet();

// The optimised-PostScript build's lines.
inline constexpr const char* kSkipMarker = "%%KVT_END_SKIP_PAGE\n";
inline constexpr const char* kSkipFilterLine = "currentfile 1 (%%KVT_END_SKIP_PAGE) /SubFileDecode filter flushfile\n";
inline constexpr const char* kCacheFlushLine = "KVT:ProcDict begin KVT:FlushImageCache end\n";
const std::string& CacheBlock(bool start);
// The page being printed has print flag 0 (the job omits it).
bool CurrentPageOmitted();
