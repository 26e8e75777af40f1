/*
 * Holds the shared error word; MemError returns -108 as 65428.
 */
#include "memory/MemErrorWord.h"

int16_t MemErrorWord = 0;

uint16_t MemError() { return static_cast<uint16_t>(MemErrorWord); }

void ResetMemError() { MemErrorWord = 0; }
