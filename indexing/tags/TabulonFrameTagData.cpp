// The system's shared frame tag data under Tabulon's numbers. Nothing of the
// plug-in reads or writes it; it is registered so that documents carrying it
// open and save unchanged.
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

}  // namespace

REGISTER_IMPLEMENTATION(TabulonFrameTagData, 0x13C70B);
REGISTER_PERSISTENT_IMPLEMENTATION(TabulonFrameTagDataPersist, 0x13C70C);
REGISTER_IMPLEMENTATION(TabulonFrameTagSetDataCmd, 0x13C70E);
