// The driver's frame tag data and document preferences: the shared classes
// (toolkit/frametag) under the build's IDs. The driver registers them so
// that documents carrying them open and save with their data; it reads and
// writes them through no other path.
#include <cstdio>
#include <string>

#include "DriverBuild.h"
#include "DriverFrameTagIDs.h"
#include "PlugInRegistration.h"
#include "frametag/FrameTagData.h"

const FrameTagIDs& DriverFrameTagIDs() {
    static const std::string key = [] {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "0x%06X", kDriverBuild.prefix);
        return std::string(prefix) + "kCVPDFrameTagSetDataCmdKey";
    }();
    static const FrameTagIDs ids{PMIID{kDriverBuild.prefix + 0x05}, kDriverBuild.prefix + 0x06, key.c_str()};
    return ids;
}

namespace {

class CVPDFrameTagData : public FrameTagData {
public:
    using FrameTagData::FrameTagData;
};

class CVPDFrameTagDataPersist : public FrameTagDataPersist {
public:
    using FrameTagDataPersist::FrameTagDataPersist;
};

class CVPDFrameTagSetDataCmd : public FrameTagSetDataCmd {
public:
    explicit CVPDFrameTagSetDataCmd(IPMUnknown* boss) : FrameTagSetDataCmd(boss, DriverFrameTagIDs()) {}
};

class CVPDDocPrefs : public DocPrefsData {
public:
    using DocPrefsData::DocPrefsData;
};

}  // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(CVPDDocPrefs, kDriverBuild.prefix + 0x01);
REGISTER_IMPLEMENTATION(CVPDFrameTagData, kDriverBuild.prefix + 0x08);
REGISTER_PERSISTENT_IMPLEMENTATION(CVPDFrameTagDataPersist, kDriverBuild.prefix + 0x09);
REGISTER_IMPLEMENTATION(CVPDFrameTagSetDataCmd, kDriverBuild.prefix + 0x136);
