#include "tags/QDXMFrameTagData.h"

#include "PlugInRegistration.h"
#include "QDXMIDs.h"

const FrameTagIDs& QDXMFrameTagIDs() {
    static const FrameTagIDs ids{IID_IQDXMFRAMETAGDATA, kQDXMFrameTagDataChange, kQDXMFrameTagSetDataCmdKey};
    return ids;
}

namespace {

class QDXMFrameTagData : public FrameTagData {
public:
    using FrameTagData::FrameTagData;
};

class QDXMFrameTagDataPersist : public FrameTagDataPersist {
public:
    using FrameTagDataPersist::FrameTagDataPersist;
};

class QDXMFrameTagSetDataCmd : public FrameTagSetDataCmd {
public:
    explicit QDXMFrameTagSetDataCmd(IPMUnknown* boss) : FrameTagSetDataCmd(boss, QDXMFrameTagIDs()) {}
};

// The blocks of the workspace and of documents: registered so that stored
// workspaces and documents read back with them; no operation of the
// plug-in uses them.
class QDXMAppPrefs : public AppPrefsData {
public:
    using AppPrefsData::AppPrefsData;
};

class QDXMDocPrefs : public DocPrefsData {
public:
    using DocPrefsData::DocPrefsData;
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMFrameTagData, 0x169B0A);
REGISTER_PERSISTENT_IMPLEMENTATION(QDXMFrameTagDataPersist, 0x169B0B);
REGISTER_IMPLEMENTATION(QDXMFrameTagSetDataCmd, 0x169B0C);
REGISTER_PERSISTENT_IMPLEMENTATION(QDXMAppPrefs, 0x169B06);
REGISTER_PERSISTENT_IMPLEMENTATION(QDXMDocPrefs, 0x169B09);
