// The tagger panel's two list files, "mfg.txt" and "index.txt", in
// Brenmoor/Tabulon of the roaming application-data folder: read when the
// panel opens, written back when it closes, and saved under or opened from
// another name on the user's request.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"

class IndexTaggerDialogData;

inline constexpr char kMfgListFileName[] = "mfg.txt";
inline constexpr char kEntryListFileName[] = "index.txt";

// The file of that name in the lists' folder (made when missing); empty when
// no roaming folder is known.
IDFile GetIndexListFile(const std::string& fileName);

// Each reader replaces its list by the file's contents only when the whole
// file was read: a file that cannot be read, or a manufacturer file with a
// line beginning with a tab (which raises the bad-file alert), leaves the
// list as it was. True when the list was replaced. Nothing without `data`.
bool ReadMfgListFile(IndexTaggerDialogData* data, const IDFile& file);
bool ReadEntryListFile(IndexTaggerDialogData* data, const IDFile& file);
// Replace the file as a whole (a failed write leaves the old one); true when
// written.
bool WriteMfgListFile(IndexTaggerDialogData* data, const IDFile& file);
bool WriteEntryListFile(IndexTaggerDialogData* data, const IDFile& file);

// The panel opening and closing: reads the files that exist; writes back
// each list whose file was read or missing, never one whose file exists but
// was not taken.
void AttachIndexLists(IndexTaggerDialogData* data);
void DetachIndexLists(IndexTaggerDialogData* data);

// The list-kind chooser: kChooseEntryList, kChooseMfgList, or
// kChooseCancelled (0 when its dialog cannot be made).
inline constexpr int32_t kChooseEntryList = 1;
inline constexpr int32_t kChooseCancelled = 2;
inline constexpr int32_t kChooseMfgList = 3;
int32_t ChooseListKind();
// The panel's save-list and open-list buttons: the user picks a list and a
// file. A list opened replaces the former one (and its file at detach) only
// when the file was read whole; Open answers which list it replaced
// (kChooseEntryList or kChooseMfgList), 0 for none.
void SaveIndexListFile(IndexTaggerDialogData* data);
int32_t OpenIndexListFile(IndexTaggerDialogData* data);
