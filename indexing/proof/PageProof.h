// The page proof: the index of the front document, written with the writer
// of the chosen output type into a temporary file and placed into a new
// Letter-size document, with pages and threaded frames added until the text
// fits. It never touches a build's output file, batch or pages.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

inline constexpr char kPageProofNoIndexTagsKey[] = "0x13c700kPageProofNoIndexTagsInDocKey";
inline constexpr char kPageProofNoSearchKeysKey[] = "0x13c700kPageProofNoVendoraSearchKeysInDocKey";
// A proof that keeps needing pages stops here; its text is then overset.
inline constexpr int32_t kPageProofMostPages = 500;

void RunTabulonPageProof();

// The proof document for `file`; with `flow`, overset text flows onto new
// pages. The new document, or nil when none could be made.
UIDRef CreateProofDocument(const IDFile& file, const PMString& title, bool flow);

// Places `file` into a new frame over `rect` (in the parent layer's
// coordinates); the frame, or nil when nothing was placed.
UIDRef PlaceProofFileInFrame(const UIDRef& parentLayer, const IDFile& file, const PMRect& rect);

// Adds a page and a frame threaded after the last one while the frame
// chain's text does not fit; stops at a failing step, at a page that took
// no text, or at kPageProofMostPages pages.
void FlowOversetText(const UIDRef& document, const UIDRef& frame, const PMRect& rect);
