#include "ui/links/DataPlaceholderCheck.h"

#include <string>

#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"

namespace {

constexpr char16_t kEmDash = 0x2014;

struct Markers {
    std::u16string open, close;
};

bool ChooseStyle(const std::u16string& text, Markers* markers) {
    for (const Markers& style : {Markers{u"<$", u">"}, Markers{u"[$", u"]"}}) {
        const size_t open = text.find(style.open);
        if (open != std::u16string::npos && text.find(style.close, open) != std::u16string::npos) {
            *markers = style;
            return true;
        }
    }
    return false;
}

// One placeholder as the scan finds it: its markers' positions, and whether
// it is literal or empty.
struct Placeholder {
    size_t open = 0, close = 0;
    bool literal = false, empty = false;
    std::u16string Name(const std::u16string& text) const {
        return text.substr(open + 2, close - open - 2);
    }
};

// Calls `visit` for each placeholder in order; `visit` answers where the
// scan goes on.
template <class Visit>
int32_t Scan(const std::u16string& text, const Markers& markers, Visit visit) {
    int32_t count = 0;
    size_t from = 0;
    while (true) {
        size_t open = text.find(markers.open, from);
        if (open == std::u16string::npos) break;
        const size_t close = text.find(markers.close, open);
        if (close == std::u16string::npos) break;
        for (size_t next = text.find(markers.open, open + 1); next != std::u16string::npos && next < close;
             next = text.find(markers.open, open + 1))
            open = next;
        ++count;
        Placeholder p;
        p.open = open;
        p.close = close;
        const size_t first = text.find(u'\\');
        const size_t second = text.find(u'\\', open);
        p.literal = first != std::u16string::npos && first + 1 == open && second != std::u16string::npos &&
                    second + 1 == close;
        p.empty = close == open + 2;
        from = visit(p);
    }
    return count;
}

std::u16string WithoutRecordSuffix(const std::u16string& name) {
    if (name.size() >= 2) {
        const std::u16string end = name.substr(name.size() - 2);
        if (end == u"++" || end == u"--") return name.substr(0, name.size() - 2);
    }
    return name;
}

bool NamesExtractionRecord(const RecordDefinition* definition, const std::u16string& name) {
    const std::string bytes = PMString(name, PMString::kNoTranslate).GetPlatformString();
    for (int32_t i = 0;; ++i) {
        ExtractionRecord* record = nullptr;
        GetExtractionRecordAt(definition, i, &record, 0);
        if (!record) return false;
        if (bytes.size() == record->name[0] && bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(record->name + 1),
                                                             record->name[0]) == 0)
            return true;
    }
}

}  // namespace

void MaskDataPlaceholders(PMString& text) {
    std::u16string t = text.UTF16();
    Markers markers;
    if (!ChooseStyle(t, &markers)) return;
    bool changed = false;
    Scan(t, markers, [&](const Placeholder& p) {
        if (p.literal || p.empty || t[p.close - 1] != kEmDash) return p.close + 1;
        t.replace(p.close - 1, 1, u"--");
        changed = true;
        return p.close + 2;
    });
    if (changed) text.SetUTF16(t);
}

int16_t CheckDataPlaceholders(const PMString& text, int32_t* count) {
    if (count) *count = 0;
    const std::u16string& t = text.UTF16();
    Markers markers;
    if (!ChooseStyle(t, &markers)) return 0;
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    int16_t status = 0;
    const int32_t met = Scan(t, markers, [&](const Placeholder& p) {
        if (!p.literal && !p.empty && (!definition || !NamesExtractionRecord(definition, WithoutRecordSuffix(p.Name(t)))))
            status = -1;
        return p.close + 1;
    });
    if (count) *count = met;
    return status;
}
