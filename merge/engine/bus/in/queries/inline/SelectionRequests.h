// Bus requests about the page items the user has selected, answered
// through the frame suite of the active context's selection. Without a
// selection manager, or with no page items selected (no suite), they
// answer 0 and change nothing.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 580: a1 (UIDList, out) gets the selected items, groups kept when flag0 is
// set; 0 without a1. The suite's answer.
int16_t GetSelectedItems(const MergeBusCall& call);
// 581: the link of the first item of the list a1 that carries one, decoded
// into the record a2 (its link state -1 when none was read); flag0 selects
// the items again. The suite's answer; 0 without a1.
int16_t GetSelectedFrameVarLink(const MergeBusCall& call);
// 583: removes the links of the items of the list a1 (the data tags a
// request put on them) through the frame suite, which selects the items
// again. The suite's answer; 0 without a1 or with nothing selected.
int16_t RemoveTextTagsFromItems(const MergeBusCall& call);
