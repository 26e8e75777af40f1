// The system's shared frame tag data and the workspace and document
// preference blocks under Tabulon's numbers. Nothing of the plug-in reads or
// writes them (its own preferences live in its file); they are registered so
// that workspaces and documents carrying them open and save unchanged.
#include "PlugInRegistration.h"
#include "TabulonIDs.h"
#include "frametag/FrameTagData.h"

namespace {

const FrameTagIDs& TabulonFrameTagIDs() {
    static const FrameTagIDs ids{IID_ITABULONFRAMETAGDATA, kTabulonFrameTagDataChange, kTabulonFrameTagSetDataCmdKey};
    return ids;
}

class TabulonFrameTagData : public FrameTagData {
public:
    using FrameTagData::FrameTagData;
};

class TabulonFrameTagDataPersist : public FrameTagDataPersist {
public:
    using FrameTagDataPersist::FrameTagDataPersist;
};

class TabulonFrameTagSetDataCmd : public FrameTagSetDataCmd {
public:
    explicit TabulonFrameTagSetDataCmd(IPMUnknown* boss) : FrameTagSetDataCmd(boss, TabulonFrameTagIDs()) {}
};

// The application preferences' holder on the workspace.
class TabulonAppPrefs : public AppPrefsData {
public:
    using AppPrefsData::AppPrefsData;
};

// The document preferences: two words (0 and 1) and an optional block.
class TabulonDocPrefs : public DocPrefsData {
public:
    using DocPrefsData::DocPrefsData;
};

}  // namespace

REGISTER_IMPLEMENTATION(TabulonFrameTagData, 0x13C70A);
REGISTER_PERSISTENT_IMPLEMENTATION(TabulonFrameTagDataPersist, 0x13C70B);
REGISTER_IMPLEMENTATION(TabulonFrameTagSetDataCmd, 0x13C70C);
REGISTER_PERSISTENT_IMPLEMENTATION(TabulonAppPrefs, 0x13C706);
REGISTER_PERSISTENT_IMPLEMENTATION(TabulonDocPrefs, 0x13C709);
