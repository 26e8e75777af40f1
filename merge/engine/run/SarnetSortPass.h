// The Sarnet sort pass a document's merge runs before it pulls: files the
// document's chart-tagged frames into the Sarnet sort lists, once per merge
// start (ClearSarnetSortNames starts it over). It walks only with the
// enable flag, Sarnet mode 3 with one of its options on (SarnetSettings),
// a sort text that parses (the user may be asked; `quiet` asks nothing),
// and no sort done yet. Always 1. Main thread only.
#pragma once

#include <cstdint>

class IDocument;

int16_t SarnetSortPass(IDocument* document, const uint8_t* sortText, int16_t enable, int16_t quiet,
                       int16_t* stopWord);
