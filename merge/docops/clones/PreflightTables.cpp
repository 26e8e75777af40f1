#include "docops/clones/PreflightTables.h"

std::vector<AssetRecord>& AssetUseList() {
    static std::vector<AssetRecord> assets;
    return assets;
}

std::vector<PreflightCloneObject>& PreflightCloneObjects() {
    static std::vector<PreflightCloneObject> objects;
    return objects;
}

void FreePreflightTables() {
    // Swapped out, so the memory goes rather than only the counts.
    std::vector<AssetRecord>().swap(AssetUseList());
    std::vector<PreflightCloneObject>().swap(PreflightCloneObjects());
}
