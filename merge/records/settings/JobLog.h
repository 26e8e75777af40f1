// The job log: the text file an automation client names for a merge or an
// output job it drives over the module bus. Every error text of the job is
// appended to it (the alert functions' texts, the drivers' own messages), one
// message a line, lines ending in CR LF; the client reads it after the job.
//
// Contract:
// - The log is off at start-up, on from the moment a client sets a path, off
//   again when a client sets an empty one. The path is a UTF-8 C string in
//   pointer memory, freed when replaced and at shutdown.
// - A path is accepted only when it is absolute, holds no ".." component and
//   does not name an existing folder, device, pipe or symbolic link. Setting
//   it never deletes anything: a missing file is created empty, a log this
//   plug-in created is emptied (a fresh log for every job), and any other
//   existing file keeps what it holds, the new messages going after it.
// - The file is opened and closed for every message, so the client may read
//   it between messages; a symbolic link or anything but a plain file found
//   at the path then is refused, never written through.
// Main thread only.
#pragma once

#include <cstdint>

// Status of a refused path (an invalid argument on the bus).
inline constexpr int16_t kJobLogPathRefused = 1;
// Status when the path cannot be kept for want of memory.
inline constexpr int16_t kJobLogOutOfMemory = -6007;

// Appends the bytes and, when they do not end in CR or LF, CR LF (so an
// empty text appends a bare CR LF). 0 when there is no job log or the text
// was written; -1 when the file does not open for writing or the write
// fails.
int16_t OpenErrorLogFile(const void* text, int32_t length);

// Makes `path` the job log's (selector 1204). Null or empty turns the log
// off. Returns 0, kJobLogPathRefused (the log stays off) or
// kJobLogOutOfMemory (the log stays off).
int16_t SetLogFilePath(const char* path);
// The job log's path, or null when the log is off.
const char* GetLogFilePath();
// Frees the path; the log is off afterwards.
void DisposeLogFilePath();
