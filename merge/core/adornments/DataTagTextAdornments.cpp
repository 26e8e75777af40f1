// The data-tag text adornments: the underline of a data tag (a variable
// link in text) in layout views, coloured by the state of its link: red
// when it is locked (with the tag markers on), the extraction record's own
// colour when it asks for it, else the mode's default; below it, a green
// and a blue line for a link that names a rule or a style record. The two
// classes are twins, one per product mode, each bound to its mode's
// data-tag attribute class and drawing only tags made in its mode.
//
// The link is looked up on every ink-bounds and draw call, so a changed
// link shows at once; the lookup keeps nothing beyond the call.
#include <cstring>
#include <vector>

#include "CPMUnknown.h"
#include "IAttributeStrand.h"
#include "IDataTagTextAttr.h"
#include "ITextAdornment.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "links/VarLinkRec.h"
#include "memory/Handles.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {

const PortColor kTagRuleGreen = PortColor::RGB(0.06, 1, 0.06);
const PortColor kTagStyleBlue = PortColor::RGB(0.0088, 0.669, 0.918);

struct DataTagMode {
    ClassID attribute;
    const char* ownerWord;
    PortColor colour;
};

struct DataTagLook {
    PortColor colour;
    bool ruleMark = false;
    bool styleMark = false;
};

DataTagLook LookUpDataTag(const TextAdornmentRun& run, const DataTagMode& mode) {
    DataTagLook look{mode.colour};
    if (!run.textModel) return look;
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(run.textModel->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (!chars) return look;
    int32_t runLength = 0;
    InterfacePtr<IDataTagTextAttr> attr(static_cast<IDataTagTextAttr*>(
        chars->QueryAttributeAt(run.start, mode.attribute, IID_IDATATAGTEXTATTR, &runLength)));
    if (!attr || attr->GetText(1).GetPlatformString() != mode.ownerWord) return look;
    std::vector<uint8_t> bytes;
    if (!attr->GetData(&bytes) || bytes.empty()) return look;
    dbLinkRec link{};
    const int16_t decoded =
        DecodeVarLinkRecBytes(bytes.data(), static_cast<int32_t>(bytes.size()), &link, nullptr, nullptr, 0);
    if (link.auxKey) DisposeHandle(link.auxKey);
    if (decoded != 0) return look;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return look;
    ExtractionRecord* extraction = nullptr;
    if (FindExtractionRecordByName(definition, link.extractionRecord, &extraction, 0) != 0 || !extraction)
        return look;
    look.ruleMark = link.rule[0] != 0;
    look.styleMark = link.styleRecord[0] != 0;
    if (AppPrefs().showDataTagMarkers) {
        if (link.lk != 0 || extraction->locked != 0)
            look.colour = PortColor::RGB(1, 0, 0);
        else if (extraction->useColorAttr != 0)
            look.colour = PortColor::RGB(extraction->color[0] / 65535.0, extraction->color[1] / 65535.0,
                                         extraction->color[2] / 65535.0);
    }
    return look;
}

// The run's width without a last glyph that draws nothing (the line's end).
PMReal DrawnWidth(const TextAdornmentRun& run) {
    PMReal width = run.width;
    if (!run.glyphs.empty() && run.glyphs.back() == -1 && run.advances.size() == run.glyphs.size())
        width -= run.advances.back();
    return width;
}

void StrokeTagLine(GraphicsPort* port, const PMPoint& from, const PMPoint& to, PMReal weight, const PortColor& colour) {
    port->MoveTo(from);
    port->LineTo(to);
    PortStroke stroke;
    stroke.weight = weight;
    port->PaintPath(nullptr, &colour, &stroke);
}

// One line `y` below the baseline, along the run or glyph by glyph when the
// host placed the glyphs one by one.
void DrawTagLine(const TextAdornmentRun& run, PMReal y, PMReal weight, const PortColor& colour) {
    const std::size_t count = run.glyphs.size() == run.matrices.size() && run.advances.size() == run.glyphs.size()
                                  ? run.glyphs.size()
                                  : 0;
    if (run.placedGlyphs != 0 && run.segmentHeight != 0 && count > 0) {
        const PMReal at = run.segmentTop + 0.8 * run.segmentHeight + y;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 1 == count && run.glyphs[i] == -1) break;
            const PMMatrix& m = run.matrices[i];
            const PMPoint a = m.TransformPoint(PMPoint(0, 0)), b = m.TransformPoint(PMPoint(run.advances[i], 0));
            StrokeTagLine(run.port, PMPoint(a.X(), at), PMPoint(b.X(), at), weight, colour);
        }
        return;
    }
    const PMReal right = run.x + DrawnWidth(run);
    StrokeTagLine(run.port, PMPoint(run.x, run.y + y), PMPoint(right, run.y + y), weight, colour);
}

template <class Derived>
class DataTagTextAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;

    PMReal GetDrawPriority() const override { return -1073777213; }

    PMRect GetInkBounds(const TextAdornmentRun& run) override {
        const DataTagLook look = LookUpDataTag(run, Derived::Mode());
        const PMReal height = look.ruleMark || look.styleMark ? 5 : 2;
        return PMRect(run.x, run.y, run.x + run.width, run.y + height);
    }

    void Draw(const TextAdornmentRun& run, int32_t drawFlags) override {
        const VNCVAppPrefsRec& prefs = AppPrefs();
        if (!run.port || (drawFlags & kDrawOutput) || ((drawFlags & kDrawHideNonPrinting) && !prefs.showHiddenDataTags) ||
            !prefs.highlightDataTags || DrawnWidth(run) <= 0.00000001)
            return;
        const DataTagLook look = LookUpDataTag(run, Derived::Mode());
        DrawTagLine(run, 1, 2, look.colour);
        if ((look.ruleMark || look.styleMark) && prefs.showDataTags) {
            const PortColor& second = look.ruleMark ? kTagRuleGreen : kTagStyleBlue;
            DrawTagLine(run, 3.5, 1, second);
            DrawTagLine(run, 4.5, 1, look.styleMark ? kTagStyleBlue : second);
        }
    }

    int32_t GetAdornmentFlags() const override { return 0; }
};

class VNCVDataTagTextAdornment : public DataTagTextAdornment<VNCVDataTagTextAdornment> {
public:
    using DataTagTextAdornment::DataTagTextAdornment;
    static const DataTagMode& Mode() {
        static const DataTagMode mode{kCorvaneDataTagAttrBoss, "Corvane", PortColor::RGB(0.06, 1, 0.06)};
        return mode;
    }
};

class VNDataTagTextAdornment : public DataTagTextAdornment<VNDataTagTextAdornment> {
public:
    using DataTagTextAdornment::DataTagTextAdornment;
    static const DataTagMode& Mode() {
        static const DataTagMode mode{kVendoraDataTagAttrBoss, "Vendora", PortColor::RGB(0.0088, 0.669, 0.918)};
        return mode;
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVDataTagTextAdornment, 0x1B9B06);
REGISTER_IMPLEMENTATION(VNDataTagTextAdornment, 0x1B9B2A);
