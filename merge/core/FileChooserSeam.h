// The merge plug-in's file choosers, in one place until the toolkit's
// chooser functions exist.
//
// Nothing is shown yet: each call is recorded and answered with the answer
// set beforehand (SetNextChooserAnswer), else as cancelled, as a headless
// host answers. Paths are UTF-8. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PMString.h"

struct SeamFileFilter {
    uint32_t type;
    uint32_t creator;
    std::string extension;    // without the dot
    std::string description;  // shown as it stands
};

struct SeamChooserCall {
    bool save;
    std::string title;
    std::string defaultName;
    SeamFileFilter filter;
};

// The open chooser titled `title`: true with the chosen file's path.
bool ChooseFileToOpen(const PMString& title, std::string* path);
// The save chooser: true with the path the user chose.
bool ChooseFileToSave(const PMString& title, const PMString& defaultName, const SeamFileFilter& filter,
                      std::string* path);

// The answer of the next chooser call: chosen with `path`, or cancelled.
void SetNextChooserAnswer(bool chosen, const std::string& path);
const std::vector<SeamChooserCall>& RecordedChooserCalls();
void ClearRecordedChooserCalls();
