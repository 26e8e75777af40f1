// Clip settings: stored on the placed item, set by the clip-settings
// command. Every value is kept as given; the renderers may stand a
// rectangle through the picture's bounds for a generated path.
#include "ClipSettingsImpl.h"
#include "CommandSupport.h"
#include "IClipSettingsCmdData.h"
#include "InterfacePtr.h"
#include "LayoutImplSupport.h"
#include "PersistUtils.h"
#include "PlaceSupport.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::place {

using namespace layout::stored;

namespace {
// Stores a placed item's clip settings and changes them through one command. The command takes its
// values from a data object of its own, checks them with ClipSettingsImpl::Valid and hands them to
// the settings of each listed item. Reading from a stream ends with the same check, so stored
// values are held to the same limits as commanded ones.
constexpr std::size_t kMaxClipBytes = 64 * 1024;
// Together these bits make 15, so an options value of 16 or more is refused.
constexpr uint32_t kOptionFlags = 1 | 2 | 4 | 8;
}  // namespace

// The index, main value, invert flag and optional numbers are not limited here, and the three real
// numbers need only be finite, so a negative inset passes.
bool ClipSettingsImpl::Valid(const ClipValues& v) {
    return v.type >= 0 && v.type <= 4 && (v.options & ~kOptionFlags) == 0 && v.bytes.size() <= kMaxClipBytes &&
           std::isfinite(v.inset) &&
           std::isfinite(v.threshold) && std::isfinite(v.tolerance);
}

// Does not check the values itself; callers must run Valid first. Equal values return early,
// leaving the object unmarked.
void ClipSettingsImpl::SetValues(const ClipValues& values) {
    if (values == v_) return;
    PreDirty(this);
    v_ = values;
}

// The order of the transfers is the stored format for both directions, so a field cannot be moved
// without breaking existing data.
void ClipSettingsImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferInt32(v_.type);
    s->XferInt32(v_.index);
    XferFinite(s, v_.threshold);
    XferFinite(s, v_.inset);
    XferFinite(s, v_.tolerance);
    s->XferBool(v_.invert);
    s->XferUInt32(v_.options);
    s->XferInt32(v_.mainValue);
    uint32_t count = static_cast<uint32_t>(v_.bytes.size());
    if (!XferCount(s, count, 1)) return;
    // When reading, the vector must have its full length before XferBytes writes into its storage.
    if (s->IsReading()) v_.bytes.assign(count, 0);
    if (count > 0) s->XferBytes(v_.bytes.data(), count);
    for (int32_t& x : v_.optional) s->XferInt32(x);
    // Runs only on reading and after the last field, because Valid judges the values as a whole.
    if (s->IsReading() && !Valid(v_)) FailStream(s);
}

namespace {

class ClipSettingsCmdData : public CPMUnknown<IClipSettingsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const ClipValues& values) override { v_ = values; }
    const ClipValues& Get() const override { return v_; }

private:
    ClipValues v_;
};

// Item list: placed items, or frames (their placed items).
class ClipSettingsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Clipping Path"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IClipSettingsCmdData> data(this, IID_ICLIPSETTINGSCMDDATA);
        // The values are checked once, before the loop, so bad ones change no item.
        if (!data || GetItemList().IsEmpty() || !IsLiveDataBase(db) || !ClipSettingsImpl::Valid(data->Get())) {
            return layout::Fail();
        }
        for (UID uid : GetItemList()) {
            layout::Held<ClipSettingsImpl> settings(db, PlacedItemOf(db, uid), IID_ICLIPSETTINGS);
            if (!settings) return layout::Fail();
            settings->SetValues(data->Get());
        }
    }
    void DoNotify() override { layout::NotifyItemList(this, IID_ICLIPSETTINGS); }
};

REGISTER_PERSISTENT_IMPLEMENTATION(ClipSettingsImpl, kClipSettingsImpl.Get());
REGISTER_IMPLEMENTATION(ClipSettingsCmdData, kClipSettingsCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(ClipSettingsCmd, kClipSettingsCmdImpl.Get());

}  // namespace
}  // namespace host::place
