// The graphic form of a bar code: an EPS file for a graphic frame.
//
// The file opens with the EPS header line; box lines follow for QR Code and
// Data Matrix in size modes 0 and 2 when the symbol is more than 20 points
// on each side; then the parameter block (EpsParameterBlock.h), and then
// the symbol's modules themselves, drawn as filled rectangles from the
// same module matrix as the text form, scaled to the box (without box
// lines, one point a module, the box given in the trailer). So Ghostscript,
// our own output and any RIP show the bar code, and a reader of the block
// can still build its own. Lines end with CR.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"
#include "settings/BarcodeDefinition.h"

inline constexpr char kEpsHeaderLine[] = "%!PS-Adobe-3.0 EPSF-3.0";

// Creates or truncates the file and writes it. 0, or the errno of the open,
// write or close that failed (a partial file is removed).
int32_t WriteBarcodeEps(const BarcodeDefinition& definition, const IDFile& file);
// The whole file's text as WriteBarcodeEps writes it.
const std::string& BarcodeEpsText(const BarcodeDefinition& definition);

// Size mode 0 only: width and height both the smaller side of the frame,
// as 16.16 points. Always 0.
int32_t ComputeEpsSymbolSize(const UIDRef& frame, BarcodeDefinition& definition);
// The frame's width and height, as 16.16 points. 0, or 1 for what has no
// bounds.
int32_t GetFrameSideSizes(const UIDRef& frame, int32_t* width, int32_t* height);
// Both the smaller side of the frame, as 16.16 points. 0, or 1 for what
// has no bounds.
int32_t GetFrameSquareSize(const UIDRef& frame, int32_t* width, int32_t* height);
// floor(points * 65536 + 0.5); outside the 32-bit range the smallest value.
int32_t PointsToFixed(double points);
