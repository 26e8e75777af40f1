/*
 * Moves the tagger's two lists between the dialog data and their text files. Reading takes a
 * file's bytes, hands them to the parser for that list and then resets a selection; writing turns
 * the list into lines in memory and replaces the file through AtomicFileWriter. AttachIndexLists
 * records a state for each list, and DetachIndexLists relies on that state to decide whether to
 * write, so attach has to come first.
 */
#include "lists/IndexListFiles.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "AtomicFileWriter.h"
#include "CAlert.h"
#include "FileUtils.h"
#include "PMString.h"
#include "panels/IndexTaggerDialogData.h"

namespace {

inline constexpr char kBadMfgListFileKey[] = "0x13c700kTabulonBadMfgFileErrorKey";

// An existing file of zero bytes gives an empty string, not nullopt, so the readers treat it as a
// valid, empty list.
std::optional<std::string> IndexListFileBytes(const IDFile& file) {
    if (file.IsEmpty() || file.IsFolder()) return std::nullopt;
    std::ifstream in(file.GetPath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The lines are complete before the file is opened, and the && chain reaches Commit only when Open
// and Write have both returned 0.
bool WriteIndexListFile(const IndexList& list, const IDFile& file) {
    if (file.IsEmpty()) return false;
    std::string bytes;
    WriteIndexListLines(list, 0, bytes);
    AtomicFileWriter writer;
    return writer.Open(file.GetPath()) == 0 && writer.Write(bytes.data(), bytes.size()) == 0 && writer.Commit() == 0;
}

}  // namespace

IDFile GetIndexListFile(const std::string& fileName) {
    IDFile folder;
    if (!FileUtils::GetAppRoamingDataFolder(&folder, "")) return IDFile();
    FileUtils::AppendPath(&folder, "Brenmoor");
    FileUtils::AppendPath(&folder, "Tabulon");
    // Must run before the file name is appended; afterwards the path would name the file, and a
    // folder would be made in its place.
    FileUtils::CreateFolderIfNeeded(folder, true);
    FileUtils::AppendPath(&folder, fileName);
    return folder;
}

bool ReadMfgListFile(IndexTaggerDialogData* data, const IDFile& file) {
    if (!data) return false;
    const std::optional<std::string> bytes = IndexListFileBytes(file);
    if (!bytes) return false;
    if (!ParseMfgListBytes(*bytes, data->GetMfgList())) {
        CAlert::ErrorAlert(PMString(kBadMfgListFileKey, PMString::kTranslateDuringCall));
        return false;
    }
    // The rows have just been replaced, so the first slot gets -1; ReadEntryListFile does the same
    // with the second slot.
    data->SetSelections({-1, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    return true;
}

bool ReadEntryListFile(IndexTaggerDialogData* data, const IDFile& file) {
    if (!data) return false;
    const std::optional<std::string> bytes = IndexListFileBytes(file);
    if (!bytes) return false;
    // Entry files have no refusal as manufacturer files do: whatever bytes were read replace the
    // tree.
    ParseEntryListBytes(*bytes, data->GetEntryList());
    data->SetSelections({std::nullopt, -1, std::nullopt, std::nullopt, std::nullopt});
    return true;
}

bool WriteMfgListFile(IndexTaggerDialogData* data, const IDFile& file) {
    return data && WriteIndexListFile(data->GetMfgList(), file);
}

bool WriteEntryListFile(IndexTaggerDialogData* data, const IDFile& file) {
    return data && WriteIndexListFile(data->GetEntryList(), file);
}

void AttachIndexLists(IndexTaggerDialogData* data) {
    if (!data) return;
    // Missing and NotLoaded must stay distinct: a missing file is created at detach, while an
    // existing one that could not be taken keeps its contents.
    const auto attach = [](const IDFile& file, IndexListFileState& state, bool read) {
        if (!file.Exists()) state = IndexListFileState::Missing;
        else state = read ? IndexListFileState::Loaded : IndexListFileState::NotLoaded;
    };
    const IDFile mfg = GetIndexListFile(kMfgListFileName);
    // The Exists test comes first so that no read is tried on a missing file. The two lists are
    // handled separately, so a refused mfg.txt does not stop index.txt from loading.
    attach(mfg, data->mfgFileState, mfg.Exists() && ReadMfgListFile(data, mfg));
    const IDFile entries = GetIndexListFile(kEntryListFileName);
    attach(entries, data->entryFileState, entries.Exists() && ReadEntryListFile(data, entries));
}

void DetachIndexLists(IndexTaggerDialogData* data) {
    if (!data) return;
    if (data->mfgFileState != IndexListFileState::NotLoaded)
        WriteMfgListFile(data, GetIndexListFile(kMfgListFileName));
    if (data->entryFileState != IndexListFileState::NotLoaded)
        WriteEntryListFile(data, GetIndexListFile(kEntryListFileName));
}
