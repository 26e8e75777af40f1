// The font box of an output job: a sample of every font the merged
// document uses in one text frame on the layer "CV_Font_Layer" of a spread
// added at the end, exported as the EPS file "CVfontbox.eps" in
// "TempFiles" so that the driver's font-list request (572) can take the
// embedded fonts out of it and remove the page again. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

inline constexpr char kFontBoxLayerName[] = "CV_Font_Layer";

// A new layer `name` through the host's new-layer command: 0 with its UID
// in `*layer`; 1 with kInvalidUID for an empty name, a nil document, a
// failed command or a name the document already has.
int16_t CreateLayer(const UIDRef& document, const PMString& name, UID* layer);

// The layer "CV_Font_Layer", a spread after the last one, and on that
// layer of its page a 144 x 144 pt text frame at the page's origin. 0; 1
// when the layer exists already (a document gets one font box), an out
// argument is null or the frame cannot be made; a failed spread's status.
int16_t CreateFontBox(const UIDRef& document, UIDRef* page, UIDRef* frame);

// "i " at `*position` of the frame's story (the position moves past it) in
// 1 pt, the font `font` and the style `style`. 0, or the failing status.
int16_t AddFontSample(const UIDRef& frame, int32_t* position, UID font, const PMString& style);

// A sample of each font of the document's font list not yet in the box
// (MergeState.fontBoxFonts), the box made when the first one is due.
// `*count` gets the number added, `*page` the box's page when one was made.
// 0, or the first failing status (1 for a nil document).
int16_t FillFontBox(const UIDRef& document, UID* page, int32_t* count);

// The page `page` exported as "CVfontbox.eps" in "TempFiles", with the
// host's alerts and progress held back meanwhile; `*path` (when given)
// then gets the file's path, UTF-8 in pointer memory (DisposePtr). The
// export's status: 0; 1 when the command or the path cannot be made.
int16_t ExportFontBoxEPS(const UIDRef& document, UID page, char** path);

// The EPS export settings the font box changes, kept in the merge state
// (savedExportSettings) and put back.
void SaveEPSExportSettings();
void RestoreEPSExportSettings();

// Installs the font box and the EPS font reader as the driver request's
// steps (RequestHooks().fontBox and .readEPSFonts); at start-up.
void InstallFontBoxHooks();
