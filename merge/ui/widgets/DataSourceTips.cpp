// The tips of the static texts that name the data: where the current data
// comes from (with its record count), and the data file the current record
// definition names.
#include <string>

#include "AbstractTip.h"
#include "PlugInRegistration.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/utilities/DataFileInfo.h"

namespace {

PMString NoneText() {
    PMString none("0x1B9E00kVNCVDefaultNoneString");
    none.Translate();
    return none;
}

// Cuts white space from both ends and keeps it inside: for " a b " the first kept position is 1
// and the last is 3, so the length is 3 - 1 + 1 = 3 and the result is "a b".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of white space alone has no first position; substr would throw if it were given npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

class VNCVStaticTextWidgetTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    PMString GetTipText(const PMPoint&) override {
        PMString name, path;
        GetDataFilePath(&name, &path);
        if (path.IsEmpty()) return NoneText();
        PMString tip = PMString::FromUTF8(Trimmed(path.GetUTF8String()), nullptr, PMString::kNoTranslate);
        PMString count;
        FormatRecordCountDisplay(&count, true);
        if (!count.IsEmpty()) {
            // Translated on its own before it is appended, because the tip is marked as not
            // translatable and would show a message key as it stands.
            count.Translate();
            tip.Append(count);
        }
        return tip;
    }
};

class VNCVDataFilePathStaticTextWidgetTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    PMString GetTipText(const PMPoint&) override {
        RecordDefinition* definition = nullptr;
        const uint8_t* current = GetCurrentRecordDefinitionName();
        // No current name, a failed look-up and a null definition all give an empty tip. The
        // "none" text is kept for a definition that was found but names no data file.
        if (!current || FindRecordDefinition(current, &definition, 0) != 0 || !definition) return PMString();
        if (definition->databaseFullPath[0] == 0) return NoneText();
        return PMString::FromUTF8(definition->databaseFullPath, nullptr, PMString::kNoTranslate);
    }
};

REGISTER_IMPLEMENTATION(VNCVStaticTextWidgetTip, 0x1B9E44);
REGISTER_IMPLEMENTATION(VNCVDataFilePathStaticTextWidgetTip, 0x1B9E45);

}  // namespace
