// Translation tables: byte-for-byte conversion of text where it crosses
// between the data and the documents.
//
// Two tables live as long as the plug-in: the import table (field values
// coming in) and the export table (values written out by the reports). Each
// record definition names its tables by file name in the "TransTable" data
// folder. A load reads a table file again only when the name or the file's
// modification date changed; a table with an empty name converts nothing.
//
// Table files are single-byte text, one mapping a line ("from" TAB "to", or
// "from" alone to drop the byte); tokens are a character ("<A>"), two
// hexadecimal digits after "$", or a decimal number up to 255. Every CR and
// every LF ends a line; lines that begin with ";" are comments. A syntax
// error shows an alert naming the table and the line, and leaves the table
// converting nothing.
//
// Table names come from record definitions, i.e. from outside: a name that
// is not a plain file name (a separator, ".", "..", a NUL byte) is refused
// as if the file did not exist. Main thread only.
#pragma once

#include <cstdint>

#include "strings/PStr255.h"

struct TransTable {
    PStr255 name;         // the table last asked for; empty: no table in force
    uint32_t stamp;       // the file's modification date when loaded, 0 without a file
    uint8_t map[256];     // map[b] replaces byte b
    uint8_t present[256]; // present[b] == 0: byte b is dropped
    uint8_t identity;     // 1: the map changes and drops no byte, so applying it is skipped
};

extern TransTable ImportTransTable;
extern TransTable ExportTransTable;

inline constexpr const char* kStandardTransTableName = "Standard Template.txt";
inline constexpr const char* kTransTableFolderName = "TransTable";

// The UTF-8 path of the "TransTable" folder, or of the file `name` in it
// when the name is not empty, in a buffer of 1,024 bytes. `created` (may be
// null) is 1 when this call created the folder. Returns 0 when the path
// exists, 2 when it does not (also for a refused name; the path is then
// empty).
int16_t GetTransTableFolder(const uint8_t* name, char* path, int16_t* created);

// Writes "Standard Template.txt" when this call creates the folder; an
// existing folder never gets the template again. Passes a non-zero incoming
// status through untouched, else returns the file layer's status.
int16_t EnsureStandardTransTable(int16_t status);

// Make the named table (a null pointer counts as empty) the table in force.
// 0: loaded, unchanged, no table named, or a syntax error already shown;
// 2: the file does not exist; -1: it cannot be opened or read.
int16_t LoadImportTransTable(const uint8_t* name);
int16_t LoadExportTransTable(const uint8_t* name);

// Convert `length` bytes in place; the length is rewritten when bytes are
// dropped. With no table in force nothing changes.
void ApplyImportTransTable(uint8_t* bytes, int32_t* length);
void ApplyExportTransTable(uint8_t* bytes, int32_t* length);

// The identity map with an empty name; the stamp stays.
void ResetImportTransTable();
void ResetExportTransTable();

// One line of a table (length-prefixed): 0 with from, to and present (0:
// the byte is dropped), or -1 for a syntax error.
int16_t ParseTransTableLine(const uint8_t* line, uint8_t* from, uint8_t* to, uint8_t* present);
// "$" and two hexadecimal digits: 0 and the value, or -1.
int16_t ParseHexByteToken(const uint8_t* token, int32_t length, uint8_t* value);

// The bytes of the standard template (CR LF after every line).
const char* StandardTransTableText();
