// The writers of the index file. The level, manufacturer and combined
// indexes sort and group the entries (reordering the list they are given
// and adding page references to the surviving entries) and write one line
// per index line, each opened by its prefix; the entry listing writes every
// entry in collection order as a proof.
//
// Each writer replaces the file at `path` (UTF-8) and answers its count, or
// -1 when the file could not be written (the old file then stays as it
// was): the level and manufacturer indexes the surviving entries, the
// combined index those plus the entries of its prepared list, the listing
// the entries of the list. An empty list gives an empty file.
#pragma once

#include <cstdint>
#include <string>

#include "collect/IndexEntry.h"
#include "output/IndexTextOutput.h"
#include "output/IndexWriterSettings.h"

int32_t WriteLevelIndex(IndexEntryList& entries, const std::string& path, const IndexWriterSettings& settings);
int32_t WriteMfgIndex(IndexEntryList& entries, const std::string& path, const IndexWriterSettings& settings);
int32_t WriteCombinedIndex(IndexEntryList& entries, const std::string& path, const IndexWriterSettings& settings);
int32_t WriteEntryListings(const IndexEntryList& entries, const std::string& path);

// The same texts into memory; the counts as above.
int32_t FormatLevelIndex(IndexEntryList& entries, const IndexWriterSettings& settings, IndexTextOutput& out);
int32_t FormatMfgIndex(IndexEntryList& entries, const IndexWriterSettings& settings, IndexTextOutput& out);
int32_t FormatCombinedIndex(IndexEntryList& entries, const IndexWriterSettings& settings, IndexTextOutput& out);
int32_t FormatEntryListings(const IndexEntryList& entries, IndexTextOutput& out);
