/*
 * Defines the shared settings record, with its members value-initialized at load.
 */
#include "core/DocumentSettingsSeam.h"

DocumentSettingsRecord DocumentSettingsCopy{};
