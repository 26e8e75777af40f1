// VerifyAssets: each asset with a path is placed once into the probe
// document; the outcome is stored as the asset's location status.
#include "dialogs/ProgressWindow.h"
#include "docops/place/ProbePlace.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetProgress.h"

void VerifyNthAsset(int32_t index) {
    PMString dataText;
    PMString path;
    int16_t encoding = 0;
    int32_t fileType = 0;
    AssetLocation location;
    if (!GetNthAsset(index, &dataText, &path, &encoding, &fileType, &location) || path.IsEmpty()) return;
    location.status = ProbePlaceFile(IDFile(path.GetUTF8String())) == 0 ? 1 : 2;
    AddAsset(dataText, path, encoding, fileType, &location, nullptr);
}

void VerifyAssets() {
    ShowProgressWindowKey("0x1B9D00kVNCVProgressVerifyingAssets", 0, 1, 0, 0, 0);
    const int32_t count = AssetCount();
    for (int32_t index = 0; index < count; ++index) {
        VerifyNthAsset(index);
        if (const int16_t percent = AssetProgressPercent(index, count))
            ShowProgressWindowKey("0x1B9D00kVNCVProgressVerifyingAssets", percent, 1, 0, 0, 0);
    }
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    CloseProbeDocument();
}
