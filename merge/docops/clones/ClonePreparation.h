// Preparing the preflight clones before a driver merges a document: every
// asset file the record names is placed once per distinct placement, and a
// copy is made for placements that several uses share, so that the merge
// moves prepared copies instead of placing the same file again. The results
// go into the preflight tables (PreflightTables.h). Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

struct AssetRecord;

// Results of PlaceAssetClone besides 0 and -1.
inline constexpr int32_t kClonePlaceInFrameFailed = 1000;
inline constexpr int32_t kCloneTextImportFailed = 1001;
inline constexpr int32_t kCloneTextHoldsPlaceholders = 1003;
// The copy's flag when it holds a placed item group: the merge ungroups it,
// and its items go onto the layer of the item they are moved onto.
inline constexpr int16_t kCloneLayerFlag = 1;

// A copy of `item` in its place, filled with the asset's file by the route
// the item's link names (an item group placed into the frame, a text file
// imported, as tagged text when the link names an import filter, else a
// graphic placed with the link's picture options and the page, crop and
// transparent-background values). On success the copy loses its variable
// link, is pushed off its spread, and its UID goes to `copy`; `flags` gets
// kCloneLayerFlag for a placed item group, else 0. On failure the copy is
// deleted. 0 placed; -1 the item cannot be copied; 1000 the group placing
// failed; 1001 the text could not be read or its filter refused it; 1003
// the text holds data placeholders ("<$"); else the graphic placing's
// result.
int32_t PlaceAssetClone(const UIDRef& item, const AssetRecord& asset, int32_t page, int32_t crop,
                        int16_t transparent, UID* copy, int16_t* flags);

// Records one use of the asset by `item`. With reuse on, a placement made
// with the same page, crop and transparent-background values whose item sits
// like this one (same page and frame values, same picture position, and with
// position 4 the same placed content) takes the use, and a stand-in copy of
// `item`, off its spread and stacked directly above it, joins the
// placement's list with the placement's copy; otherwise a new placement is
// appended. A copy is made once a placement serves two or more uses.
// `placement` and `pair` get the indexes of the placement and of the item's
// entry in its list. 0, -1 when the stand-in cannot be made, or
// PlaceAssetClone's result.
int32_t CloneAssetUse(const UIDRef& item, AssetRecord* asset, int32_t page, int32_t crop, int16_t transparent,
                      int32_t useCount, int32_t* placement, int32_t* pair);

// Reads the document's preflight record and prepares its clones. -1 for a
// document without a database; else the reader's result (0 when the
// document holds no record); on 1, 2 and 5 nothing is prepared. A failed
// placement (any result but 0 and 1003) adds event 5 to the job's events
// and asks Abort or Continue (unless the merge skips questions); Abort sets
// `cancel` and stops.
int16_t ClonePreflightInfo(const UIDRef& document, uint8_t* cancel);
