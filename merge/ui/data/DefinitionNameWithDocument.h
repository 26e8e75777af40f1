// After a dialog stored the definition in use: the front document's settings
// record names that definition (its other settings are kept). Nothing
// without a front document; a failed write is shown to the user with
// "0x1B9B00kVNCVErrorSavingSlugWithDocument". Main thread only.
#pragma once

void StoreDefinitionNameWithFrontDocument();
