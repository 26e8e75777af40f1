/*
 * Defines the shared window pointer, null until the data preview sets it.
 */
#include "core/menus/DataPreviewSeam.h"

IDialog* DataPreviewWindow = nullptr;
