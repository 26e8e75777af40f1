// Pruvo's frame tag data on page items (the shared frame tag data under the
// plug-in's IDs, with its set-data command) and the preference blocks of
// the workspace and of documents, registered so that stored workspaces and
// documents read back with them.
#include "PlugInRegistration.h"
#include "PruvoIDs.h"
#include "frametag/FrameTagData.h"
#include "items/PruvoTagStore.h"

const FrameTagIDs& PruvoFrameTagIDs() {
    static const FrameTagIDs ids{IID_IPRUVOFRAMETAGDATA, kPruvoFrameTagDataChange, kPruvoFrameTagSetDataCmdKey};
    return ids;
}

namespace {

class PruvoFrameTagData : public FrameTagData {
public:
    using FrameTagData::FrameTagData;
};

class PruvoFrameTagDataPersist : public FrameTagDataPersist {
public:
    using FrameTagDataPersist::FrameTagDataPersist;
};

class PruvoFrameTagSetDataCmd : public FrameTagSetDataCmd {
public:
    explicit PruvoFrameTagSetDataCmd(IPMUnknown* boss) : FrameTagSetDataCmd(boss, PruvoFrameTagIDs()) {}
};

class PruvoAppPrefs : public AppPrefsData {
public:
    using AppPrefsData::AppPrefsData;
};

class PruvoDocPrefs : public DocPrefsData {
public:
    using DocPrefsData::DocPrefsData;
};

}  // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(PruvoDocPrefs, kPruvoPrefix + 0x01);
REGISTER_PERSISTENT_IMPLEMENTATION(PruvoAppPrefs, kPruvoPrefix + 0x04);
REGISTER_IMPLEMENTATION(PruvoFrameTagData, kPruvoPrefix + 0x08);
REGISTER_PERSISTENT_IMPLEMENTATION(PruvoFrameTagDataPersist, kPruvoPrefix + 0x09);
REGISTER_IMPLEMENTATION(PruvoFrameTagSetDataCmd, kPruvoPrefix + 0x0A);
