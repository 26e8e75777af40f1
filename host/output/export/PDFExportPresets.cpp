/*
 * Keeps a list of named PDF export settings for the session and fills a caller's settings from it
 * by name. Adding a name, finding it and applying it all work on that one list, whose first entry
 * also answers for unknown names.
 */
#include "PDFExportPresets.h"

#include "HostSession.h"
#include "SessionExportSettings.h"

namespace {

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

}  // namespace

PDFExportPresets::PDFExportPresets() { presets_.emplace_back(PMString("[Default]", PMString::kNoTranslate), PDFExportSettings()); }

// A name already in the list keeps its place and has its settings replaced, so Add makes no
// duplicates.
void PDFExportPresets::Add(const PMString& name, const PDFExportSettings& settings) {
    for (auto& [n, s] : presets_)
        if (n == name) {
            s = settings;
            return;
        }
    presets_.emplace_back(name, settings);
}

const PDFExportSettings& PDFExportPresets::Find(const PMString& name) const {
    for (const auto& [n, s] : presets_)
        if (n == name) return s;
    return presets_.front().second;
}

void PDFExportPresets::Apply(PDFExportSettings* settings, const PMString& name) const {
    if (!settings) return;
    // Saved first because the assignments below overwrite the whole struct, its document included.
    const UIDRef document = settings->document;
    PMString chosen = name.IsEmpty() ? lastUsed_ : name;
    if (name.IsEmpty()) {
        const std::string text = chosen.GetUTF8String();
        const std::string modified = Translated("(modified)").GetUTF8String();
        // Compares the end of the name: "Draft (modified)" has 16 bytes and an untranslated suffix
        // 10, so the comparison starts at 6. An empty suffix would match every name and is ruled
        // out.
        const bool isModified = !modified.empty() && text.size() >= modified.size() &&
                                text.compare(text.size() - modified.size(), modified.size(), modified) == 0;
        if (isModified || text == Translated("GenStlEdtCustomName").GetUTF8String()) {
            *settings = host::pdf::CurrentPDFExportSettings().BoundTo(document);
            return;
        }
    }
    *settings = Find(chosen).BoundTo(document);
}

PDFExportPresets& SessionPDFExportPresets() {
    // Kept by the session's serial: a later session starts from the host's preset.
    static uint64_t owner = 0;
    static PDFExportPresets presets;
    const host::HostSession* session = host::HostSession::Current();
    const uint64_t serial = session ? session->Serial() : 0;
    // Without a session the serial is 0, which equals the initial owner, so the first list is
    // kept.
    if (serial != owner) {
        owner = serial;
        presets = PDFExportPresets();
    }
    return presets;
}
