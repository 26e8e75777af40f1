/*
 * Weak definitions, which a strong one elsewhere replaces at link time.
 */
#include "reports/assets/PlacementSeam.h"

#include "FileUtils.h"

__attribute__((weak)) int32_t TestPlaceFile(const IDFile& file) { return FileUtils::DoesFileExist(file) ? -1 : 2; }

__attribute__((weak)) void CloseProcessingDocument() {}
