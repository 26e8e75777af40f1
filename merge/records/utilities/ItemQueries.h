// Which route a link's value takes into its page item, and what the placed
// content of a frame says about itself.
//
// The placed content's settings are the host's clip settings (0x8802) on
// the frame's first child; a frame without content, or content without
// those settings, gives the not-found answer (0, outs untouched). Main
// thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "records/definitions/RecordDefinition.h"

// Whether the bar-code plug-in claims `frame` as one of its bar-code frames;
// that plug-in's check installs itself here (until then: never).
using BarcodeFrameCheck = bool (*)(const UIDRef& frame);
void SetBarcodeFrameCheck(BarcodeFrameCheck check);

// An empty frame made for no content (a shape): neither a text nor a
// graphic frame to the pulls.
bool IsUnassignedShape(const UIDRef& item);

// Non-zero when the item's link takes the text route: never for a graphic
// frame (a shape is none); for another item that is not a text frame only with type 0; for a
// text frame when `barcodeModule` is set and the bar-code plug-in claims it,
// and otherwise for every type but 2 (article) and 3 (item group), and
// without a record.
int16_t IsTextRouteLink(const UIDRef& item, const ExtractionRecord* extraction, int16_t barcodeModule);

// The picture route's test: false for a text frame; for an item that is no
// graphic frame, true when the record's type is 0; for a graphic frame, true
// when `barcodeCheck` is set and the bar-code plug-in claims it, or when the
// record's type is neither 2 nor 3 (or there is no record).
bool GetItemGraphicKind(const UIDRef& item, const ExtractionRecord* extraction, int16_t barcodeCheck);

// The first getter of the placed content's settings (its type), its
// sixteenth (optional value 6) in `flag`; 0 and no flag for a frame
// without content or settings.
int32_t GetPlacedGraphicInfo(const UIDRef& frame, uint8_t* flag);
// The settings' main value and their first byte (0 when they hold none);
// 0 for an empty frame.
int32_t GetPlacedContentState(const UIDRef& frame, uint8_t* byteValue);
// The settings' values, read before a graphic is placed again so they can be
// carried over (the nine optional values; `values` may be null); the
// result is the main value, 0 for an empty frame.
struct PlacedContentValues {
    int32_t values[9] = {};
};
int32_t GetPlacedContentValues(const UIDRef& frame, PlacedContentValues* values);

// Gives the frame's placed content new settings through the host's
// clip-settings command (one undo step): `kind` becomes the type, its path
// or channel index is chosen by the kind (3: the last of `values`, 2: the
// one before, otherwise -1), and `values` are carried over in order as the
// optional values; the other settings stay. The command's error, -1 for a
// frame without placed content.
int32_t SetItemLabelFields(const UIDRef& frame, int32_t kind, const PlacedContentValues& values);
