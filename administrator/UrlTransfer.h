// The administrator's HTTP transfers: a download of a URL into a file and a
// fetch of a URL into a string, both synchronous, on the main thread.
//
// Contract:
// - Only http and https URLs with a host are requested, and redirects are
//   followed only to http or https, at most kMaxRedirects times; anything
//   else is refused before a request is made (raw code 1 for another
//   protocol, 3 for a URL that does not parse). Requests are GET, or HEAD
//   when only the file time is asked for. Peer and host verification of
//   HTTPS stay on; nothing here turns them off.
// - Raw codes: 0 success; a positive value is the transfer library's code,
//   or for the download the C runtime's error number when the output file
//   cannot be made; -1 no transfer was attempted (no URL, no handle).
// - An HTTP error status (400 or more) is a completed transfer (raw code 0):
//   the download reports it only through the response code and never writes
//   that body anywhere; the fetch leaves the error page in the reply.
// - The download writes into a temporary file beside the target and renames
//   it over the target only after a 2xx answer, so the copy a caller already
//   has survives a 304, an error status and a failed transfer, and no
//   temporary file is left behind. The output path must be absolute, hold no
//   ".." component, and name nothing but a regular file when it exists (a
//   symbolic link is refused); otherwise EINVAL and no request. Without an
//   output path any body is discarded.
// - Every transfer is bounded: a connect limit, a low-speed limit (1 byte/s
//   over a span) and a size cap for the download; a whole-transfer limit and
//   a reply cap for the fetch.
#pragma once

#include <cstdint>
#include <string>

#include "bus/BusStrings.h"

inline constexpr int16_t kTransferNotAttempted = -1;
inline constexpr long kMaxRedirects = 10;

// The limits in force. Tests shorten the time limits to keep silent servers
// short; the product never changes them.
struct TransferLimits {
    long connectSeconds = 30;
    long lowSpeedSeconds = 60;
    long fetchSeconds = 120;
    int64_t maxFileBytes = int64_t{1} << 30;
    size_t maxReplyBytes = size_t{16} << 20;
};
TransferLimits& TransferLimitsInForce();

// The user agent sent with every request.
extern const char* const kTransferUserAgent;

// 0 when `url` is an http or https URL with a host; else 1 (another
// protocol) or 3 (does not parse).
int16_t CheckTransferUrl(const std::string& url);

// 0 when a download may write `path` (see above), else EINVAL.
int CheckOutputPath(const std::string& path);

// `timeValue` on input: 0 no condition, -1 the file time only (no file is
// written), another value the time of the copy the caller has (seconds since
// 1970 UTC); on output after success the resource's time, or -1 when the
// server gave none. `errorText` and `responseCode` may be null.
int16_t DownloadURLToFile(const BusByteString* url, const BusWideString* outputPath, int32_t* timeValue,
                          BusByteString* errorText, int32_t* responseCode);

// Appends the body to `reply`; on a failure the whole reply is replaced by
// the description of the code. Both must be given.
int16_t FetchURLToString(const BusByteString& url, BusByteString* reply);
