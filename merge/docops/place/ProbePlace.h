// The probe place: a hidden one-page document (612 x 792 points) with one
// 144-point frame, made on first use and kept, into which preflight and
// asset collection place a file to learn whether it can be placed at all.
// Each probe replaces the previous probe's content. Main thread only; the
// probe belongs to the plug-in until CloseProbeDocument.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"

// 0 placed; 2 the file does not exist (no probe document is made); -1 the
// probe document or its frame cannot be made; else PlaceGraphicFile's
// result (1001 unreadable, 1002 another PDF page, a host error).
int32_t ProbePlaceFile(const IDFile& file);
// The name the asset checks know the probe place by.
inline int32_t TestPlaceFile(const IDFile& file) { return ProbePlaceFile(file); }
// Makes the probe document and its frame when there is none.
void CreateProbeDocument();
// Closes the probe document without saving; the next probe makes a new one.
void CloseProbeDocument();
// The same under the name the asset collection knows it by: closes and
// forgets the scratch document its checks placed into.
inline void CloseProcessingDocument() { CloseProbeDocument(); }

// The probe document and its frame; UIDRef::gNull while there is none.
UIDRef GetProbeDocument();
UIDRef GetProbeFrame();
