#include "core/LinkPanelSeam.h"

int16_t LinkPanelDefaultSplitPosition = 256;
