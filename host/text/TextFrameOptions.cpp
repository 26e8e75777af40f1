// Text frame options: kept on the frame's text item, changed by their
// command, and the geometry the composer sets the frame's text by.
#include "TextFrameOptions.h"

#include <algorithm>
#include <cmath>

#include "AutoSizingFrames.h"
#include "Command.h"
#include "CreateObject.h"
#include "DocumentSignals.h"
#include "GlobalErrorCode.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"
#include "TextCmdData.h"
#include "TextFrames.h"

namespace host {
namespace {

// Version 1 had no auto-sizing; its frames read as fixed.
constexpr uint16_t kTextFrameOptionsVersion = 2;
using Options = ITextFrameOptions::Options;

bool LengthInRange(PMReal value) { return std::isfinite(value) && value >= 0 && value <= ITextFrameOptions::kMaxLength; }

PMReal BoundLength(PMReal value) { return std::clamp<PMReal>(value, 0, ITextFrameOptions::kMaxLength); }

// Reals read from a file must be numbers; a number out of range is brought
// into it (the frame then still composes as the nearest sound frame).
void XferLength(IPMStream* s, PMReal& value) {
    s->XferReal(value);
    if (!s->IsReading()) return;
    // NaN or infinity fails the stream, and the value still becomes 0 so that no such number stays
    // in the options.
    if (!std::isfinite(value)) FailStream(s);
    value = std::isfinite(value) ? BoundLength(value) : 0;
}

}  // namespace

// Judges each value by itself, not against the frame. Left and right insets of 60, if within
// kMaxLength, pass even for a frame 100 wide with one column, where ColumnWidth() gives 100 - 60 -
// 60 = -20 and the frame takes no text.
bool ValidFrameOptions(const Options& o) {
    return o.columns >= 1 && o.columns <= ITextFrameOptions::kMaxColumns && LengthInRange(o.gutter) &&
           LengthInRange(o.insetLeft) && LengthInRange(o.insetTop) && LengthInRange(o.insetRight) &&
           LengthInRange(o.insetBottom) && o.verticalJustification >= ITextFrameOptions::kTop &&
           o.verticalJustification <= ITextFrameOptions::kBottom && o.autoSizing >= ITextFrameOptions::kAutoSizeOff &&
           o.autoSizing <= ITextFrameOptions::kAutoSizeHeight;
}

// Worked out from the frame's current path at each call, so a resized frame needs no update here.
// Either pointer may be null.
void TextFrameOptionsImpl::GetColumnSize(PMReal* width, PMReal* height) const {
    const TextFrameGeometry geometry = FrameGeometry(::GetDataBase(this), ::GetUID(this));
    if (width) *width = geometry.ColumnWidth();
    if (height) *height = geometry.ColumnHeight();
}

// Takes the options unchecked: the command tests them with ValidFrameOptions first, and ReadWrite
// brings read values into range itself.
void TextFrameOptionsImpl::SetOptions(const Options& options) {
    if (options == options_) return;
    PreDirty(this);
    options_ = options;
}

void TextFrameOptionsImpl::ReadWrite(IPMStream* s, ImplementationID) {
    // Written as the current version; when reading, it is overwritten with the file's and decides
    // below whether auto-sizing follows.
    uint16_t version = kTextFrameOptionsVersion;
    s->XferUInt16(version);
    if (s->IsReading() && (version < 1 || version > kTextFrameOptionsVersion)) FailStream(s);
    if (s->Failed()) return;
    // The order of these transfers is the stored format; a new field needs a new version and a
    // test such as the one for auto-sizing.
    s->XferInt32(options_.columns);
    XferLength(s, options_.gutter);
    XferLength(s, options_.insetLeft);
    XferLength(s, options_.insetTop);
    XferLength(s, options_.insetRight);
    XferLength(s, options_.insetBottom);
    // The two enums pass through plain integers, so a number outside the enum is clamped before it
    // is cast to one.
    int32_t justification = options_.verticalJustification;
    s->XferInt32(justification);
    int32_t autoSizing = options_.autoSizing;
    if (version >= 2) s->XferInt32(autoSizing);
    else autoSizing = ITextFrameOptions::kAutoSizeOff;
    if (s->IsReading()) {
        options_.columns = std::clamp(options_.columns, 1, ITextFrameOptions::kMaxColumns);
        options_.verticalJustification = static_cast<ITextFrameOptions::VerticalJustification>(
            std::clamp<int32_t>(justification, ITextFrameOptions::kTop, ITextFrameOptions::kBottom));
        options_.autoSizing = static_cast<ITextFrameOptions::AutoSizing>(std::clamp<int32_t>(
            autoSizing, ITextFrameOptions::kAutoSizeOff, ITextFrameOptions::kAutoSizeHeight));
    }
}

TextFrameOptionsImpl* FindFrameOptions(IDataBase* db, UID textItem) {
    // Expects the text item, not its frame; TextItemOf turns one into the other.
    if (!IsLiveDataBase(db) || db->GetClass(textItem) != kMultiColumnItemBoss) return nullptr;
    layout::Held<TextFrameOptionsImpl> options(db, textItem, IID_ITEXTFRAMEOPTIONS);
    return options.get();
}

TextFrameGeometry FrameGeometry(IDataBase* db, UID textItem) {
    if (!IsLiveDataBase(db)) return {};
    // The size comes from the parent frame's path and the options from the text item itself;
    // without options the defaults apply.
    const PMRect box = layout::PathBox(db, FrameOfTextItem(db, textItem));
    const TextFrameOptionsImpl* impl = FindFrameOptions(db, textItem);
    return TextFrameGeometry(std::max<PMReal>(0, box.Width()), std::max<PMReal>(0, box.Height()),
                             impl ? impl->GetOptions() : Options{});
}

namespace {

// Sets the options of every frame of its item list (frames or their text
// items). Refused: options out of range, an item that is no text frame.
class SetTextFrameOptionsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Text Frame Options"); }

    void Do() override {
        InterfacePtr<ITextCmdData> data(this, IID_ITEXTCMDDATA);
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // Tested before the first change, so bad options leave the frames untouched.
        if (!data || !IsLiveDataBase(db) || items.IsEmpty() || !ValidFrameOptions(data->Params().frameOptions)) {
            return SetGlobalErrorCode(kFailure);
        }
        for (UID item : items) {
            TextFrameOptionsImpl* options = FindFrameOptions(db, TextItemOf(db, item));
            // Items ahead of this one may have been changed by now; the error code makes the
            // command fail as a whole.
            if (!options) return SetGlobalErrorCode(kFailure);
            options->SetOptions(data->Params().frameOptions);
        }
        // A second pass, so that frames sharing a story are fitted when the options of the whole
        // item list are in place.
        for (UID item : items) FitAutoSizingFrames(db, StoryOfTextItem(db, TextItemOf(db, item)));
    }
    void DoNotify() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // The change is announced on the story, not on the frame; items without a story are passed
        // over.
        for (UID item : items) {
            const UID story = StoryOfTextItem(db, TextItemOf(db, item));
            if (story.IsValid()) {
                BroadcastChange(UIDRef(db, story), MessageID{::GetClass(this).Get()},
                                ProtocolID{IID_ITEXTFRAMEOPTIONS.Get()}, this);
            }
        }
    }
};

REGISTER_PERSISTENT_IMPLEMENTATION(TextFrameOptionsImpl, kTextFrameOptionsImpl.Get());
REGISTER_IMPLEMENTATION(SetTextFrameOptionsCmd, kSetTextFrameOptionsCmdImpl.Get());

}  // namespace
}  // namespace host
