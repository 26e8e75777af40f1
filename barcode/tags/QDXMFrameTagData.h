// Quadrix's frame tag data on page items: the shared frame tag data
// (toolkit/frametag) under the plug-in's IDs, with its set-data command.
#pragma once

#include "frametag/FrameTagData.h"

const FrameTagIDs& QDXMFrameTagIDs();
