// The test every text-link callback makes before it opens a link run: the
// run's data tag belongs to the active mode, it is more than one character
// at the end of its story thread, and it holds no anchored or inline item.
#pragma once

#include <cstdint>
#include <vector>

#include "ITextModel.h"
#include "PMString.h"

class IDataTagTextAttr;
struct dbLinkRec;

// True when the run [start, start + length) carrying `attribute` is a link
// the pull and the key walkers take.
bool IsPullableLinkRun(ITextModel* story, IDataTagTextAttr* attribute, int32_t start, int32_t length,
                       const PMString& modeWord);

// Decodes the attribute's link data into `link`, keeping its key-list
// handle; the decoder's status (0 without data). `scratch` holds the data
// meanwhile, so that a walker reuses one buffer for all its links.
int16_t DecodeLinkOfAttribute(IDataTagTextAttr* attribute, dbLinkRec* link, std::vector<uint8_t>* scratch,
                              int16_t status);
