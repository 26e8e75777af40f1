// Start-up and shutdown of the merge record tables.
//
// AllocMergeTables: with `status` non-zero returns it unchanged; else
// allocates both tables empty and returns 0 (a table whose allocation
// fails stays missing, and every table call then gives its out-of-range
// answer). FreeMergeTables frees the tables that exist and returns `status`.
#pragma once

#include <cstdint>

int16_t AllocMergeTables(int16_t status);
int16_t FreeMergeTables(int16_t status);
