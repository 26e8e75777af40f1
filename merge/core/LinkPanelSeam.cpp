/*
 * Defines the link panel's shared values with their load-time settings.
 */
#include "core/LinkPanelSeam.h"

int16_t LinkPanelDefaultSplitPosition = 256;
double LinkPanelCollapsedHeight = 0;
double LinkPanelExpandedHeight = 0;
double LinkPanelCurrentHeight = 0;
int16_t LinkPanelRefreshFlag = 0;
