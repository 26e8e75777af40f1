// MergeModuleMode: the product mode the merge plug-in works in, 0 the merge
// mode ("Corvane"), 1 the price mode ("Vendora"). It picks the owner of
// every page-item store the plug-in reads or writes. 0 until the plug-in
// enters the mode its preferences keep.
#pragma once

#include <cstdint>

extern int16_t MergeModuleMode;
