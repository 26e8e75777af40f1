// OutputDelivery: what happens to a finished output file: packed into a
// ZIP archive, or moved into the job folder, then copied to the delivery
// folder or sent to the delivery printer, and recorded in the merge
// plug-in's output list.
//
// Contract: the file is never removed before its replacement exists: a
// packed file only once the archive was reopened and holds it whole, a
// moved file only by the move itself. Failures are shown as the job's
// alerts and appended to the record-problems report; the job goes on.
#pragma once

#include <cstdint>
#include <string>

// 0: the file at `path` (moved when the job moves its files) was delivered;
// -1: no delivery followed (packed, or a step failed). `packed` (optional)
// is set when the file went into a verified archive and may be deleted.
int16_t DeliverOutputFile(const std::string& path, bool* packed = nullptr);

// Packs `path` into `archivePath` under its own file name. 0 once the
// archive is written and verified, else -1 (an old archive stays).
int16_t ZipOutputFile(const std::string& path, const std::string& archivePath);
