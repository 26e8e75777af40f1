// PDFExportPresets: the session's PDF export presets by name and the
// last-used preset name.
//
// Contract:
// - Each session starts with the host's one preset, "[Default]" (the
//   default settings), and no last-used name.
// - Find answers the preset of that name; an unknown name gives the first
//   preset. Add replaces a preset of the same name.
// - Apply(settings, name): an empty name takes the last-used name; when that
//   ends with the translated "(modified)" or equals the translated
//   "GenStlEdtCustomName" (the current settings are no preset's) the
//   session's current settings are copied, else that preset's. The copy
//   keeps the document `settings` was bound to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "HostExport.h"
#include "PDFExportSettings.h"
#include "PMString.h"

class HOST_API PDFExportPresets {
public:
    PDFExportPresets();
    void Add(const PMString& name, const PDFExportSettings& settings);
    const PDFExportSettings& Find(const PMString& name) const;
    int32_t Count() const { return static_cast<int32_t>(presets_.size()); }
    // The name of preset `index` (0 .. Count() - 1), in the order they were added.
    const PMString& NameAt(int32_t index) const { return presets_.at(std::size_t(index)).first; }
    void SetLastUsedName(const PMString& name) { lastUsed_ = name; }
    const PMString& LastUsedName() const { return lastUsed_; }
    void Apply(PDFExportSettings* settings, const PMString& name) const;

private:
    std::vector<std::pair<PMString, PDFExportSettings>> presets_;
    PMString lastUsed_;
};

HOST_API PDFExportPresets& SessionPDFExportPresets();
