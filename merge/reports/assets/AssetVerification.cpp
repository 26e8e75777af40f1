// VerifyAssets: each asset with a path is placed once into the probe
// document; the outcome is stored as the asset's location status.
#include "dialogs/ProgressWindow.h"
#include "docops/place/ProbePlace.h"
#include "reports/assets/AssetList.h"

void VerifyAssets() {
    ShowProgressWindowKey("0x1B9D00kVNCVProgressVerifyingAssets", 0, 1, 0, 0, 0);
    const int32_t count = AssetCount();
    const int32_t step = count / 10 ? count / 10 : 1;
    for (int32_t index = 0; index < count; ++index) {
        PMString dataText;
        PMString path;
        int16_t encoding = 0;
        int32_t fileType = 0;
        AssetLocation location;
        if (!GetNthAsset(index, &dataText, &path, &encoding, &fileType, &location)) break;
        if (!path.IsEmpty()) {
            location.status = ProbePlaceFile(IDFile(path.GetUTF8String())) == 0 ? 1 : 2;
            AddAsset(dataText, path, encoding, fileType, &location, nullptr);
        }
        if (index % step == 0) {
            const int32_t percent = index * 100 / count;
            // Percent 0 would open the window afresh; 1 only updates it.
            ShowProgressWindowKey("0x1B9D00kVNCVProgressVerifyingAssets", static_cast<int16_t>(percent ? percent : 1), 1,
                                  0, 0, 0);
        }
    }
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    CloseProbeDocument();
}
