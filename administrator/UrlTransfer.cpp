/*
 * Runs two blocking libcurl transfers, one into a file and one into a string, behind shared checks
 * and options. Each makes its own easy handle, passes the URL through CheckTransferUrl, sets the
 * common options and then adds its own sink and limits. The sinks' write callbacks end a transfer
 * by accepting less than they were given. The download fills a temporary file and renames it only
 * once the answer's status is known; an earlier return leaves the cleanup to destructors.
 * libcurl's global set-up must have been done before, which the plug-in's start-up service does.
 */
#include "UrlTransfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "strings/UTF8.h"

const char* const kTransferUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:106.0) Gecko/20100101 Firefox/106.0";

// One object serves the whole process: a limit changed through this reference holds for later
// transfers until it is set back.
TransferLimits& TransferLimitsInForce() {
    static TransferLimits limits;
    return limits;
}

namespace {

constexpr const char* kTransferProtocols = "http,https";

// Owns one curl handle for the length of a call, so early returns release it too. Copying is off
// because two owners would clean up the same handle twice. A failed init leaves null, which
// callers must test.
class EasyHandle {
public:
    EasyHandle() : curl_(curl_easy_init()) {}
    ~EasyHandle() {
        if (curl_) curl_easy_cleanup(curl_);
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    CURL* get() const { return curl_; }

private:
    CURL* curl_;
};

// What every request of both services carries: the URL as it came, the
// user agent, http and https only (also after a redirect), a bounded number
// of redirects and a connect limit.
void SetCommonOptions(CURL* curl, const std::string& url) {
    const TransferLimits& limits = TransferLimitsInForce();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kTransferUserAgent);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kTransferProtocols);
    // Redirect targets have an option of their own; without it libcurl's default list, which also
    // holds ftp, would apply to them.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kTransferProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    // Keeps libcurl from using signals for its timeouts, since signal handling belongs to the
    // whole host process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

struct DownloadSink {
    int fd = -1;  // -1: the body is discarded
    int64_t written = 0;
    int64_t cap = 0;
};

// Returning fewer bytes than were handed over makes curl_easy_perform fail with a write error,
// code 23; the cap and a failed write both end the download this way. Without a file the bytes are
// reported as taken, so the transfer runs to its end.
size_t WriteToSink(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<DownloadSink*>(user);
    const size_t bytes = size * count;
    if (sink->fd < 0) return bytes;
    // Tested before any of the block is written: with a cap of 100 and 90 written, 10 more bytes
    // pass and 11 end the transfer. This also bounds a body whose length the server did not
    // announce.
    if (sink->written + static_cast<int64_t>(bytes) > sink->cap) return 0;  // ends the transfer
    size_t done = 0;
    // write may take only part of the block or be interrupted by a signal, so the rest is offered
    // again from where it stopped.
    while (done < bytes) {
        const ssize_t put = ::write(sink->fd, data + done, bytes - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return 0;
        done += static_cast<size_t>(put);
    }
    sink->written += static_cast<int64_t>(bytes);
    return bytes;
}

struct ReplySink {
    std::string* reply = nullptr;
    // Counts this transfer's bytes alone, so text already in the reply does not use up the cap.
    size_t added = 0;
    size_t cap = 0;
};

// The write callback of the fetch: appends what it is handed, up to the cap.
size_t AppendToStringCallback(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    const size_t bytes = size * count;
    if (sink->added + bytes > sink->cap) return 0;
    sink->reply->append(data, bytes);
    sink->added += bytes;
    return bytes;
}

void SetText(BusByteString* text, const char* value) {
    if (text) *text = value ? value : "";
}

// The temporary file a download writes first: beside the target, so the
// rename that puts it in place never crosses a file system.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() { Discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // 0, or the errno value of a failed create.
    int Create(const std::string& target) {
        const size_t slash = target.rfind('/');
        // Everything up to the last slash is kept: "/data/a.bin" gives "/data/.download-XXXXXX".
        // mkostemp then overwrites the six X in path_ itself, which leaves the real name there for
        // the rename and the unlink.
        path_ = target.substr(0, slash + 1) + ".download-XXXXXX";
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            // errno is saved before another call can change it, and the path is cleared so that
            // Discard does not unlink a file that was never made.
            const int error = errno;
            path_.clear();
            return error;
        }
        ::fchmod(fd_, 0644);
        return 0;
    }
    int fd() const { return fd_; }
    // 0, or the errno value of a failed close or rename.
    int MoveTo(const std::string& target) {
        // Closing comes first and is checked because a delayed write error may show up only there;
        // the target is then left as it was. The descriptor is forgotten even after a failed
        // close, so Discard cannot close the same number again.
        int error = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        if (error == 0 && ::rename(path_.c_str(), target.c_str()) != 0) error = errno;
        // After a failed rename the path is kept, which lets Discard remove the temporary file.
        if (error == 0) path_.clear();
        return error;
    }
    // Resets both members, so it may run repeatedly and does nothing after a successful MoveTo.
    void Discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
    }

private:
    std::string path_;
    int fd_ = -1;
};

int16_t Refuse(int16_t code, BusByteString* errorText) {
    SetText(errorText, curl_easy_strerror(static_cast<CURLcode>(code)));
    return code;
}

// The errno counterpart of Refuse. The two number ranges overlap: 22 is EINVAL on Linux and also a
// libcurl code, so the text tells more than the number.
int16_t RuntimeError(int error, BusByteString* errorText) {
    SetText(errorText, std::strerror(error));
    return static_cast<int16_t>(error);
}

int32_t ClampTime(curl_off_t seconds) {
    // A time that does not fit becomes "unknown" instead of wrapping to a wrong date: 2147483648
    // gives -1.
    if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max()) return -1;
    return static_cast<int32_t>(seconds);
}

}  // namespace

int16_t CheckTransferUrl(const std::string& url) {
    // c_str() ends at the first null character, so the parser would otherwise judge a shorter text
    // than the string holds.
    if (url.find('\0') != std::string::npos) return CURLE_URL_MALFORMAT;
    CURLU* parsed = curl_url();
    if (!parsed) return CURLE_OUT_OF_MEMORY;
    int16_t code = CURLE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    // The flag lets schemes unknown to the library parse, so they reach the protocol test and get
    // code 1 instead of 3.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        code = CURLE_URL_MALFORMAT;
    } else if (std::strcmp(scheme, "http") != 0 && std::strcmp(scheme, "https") != 0) {
        code = CURLE_UNSUPPORTED_PROTOCOL;
    } else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !host[0]) {
        code = CURLE_URL_MALFORMAT;
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    // A URL without a scheme parses with a guessed one; it is not taken.
    if (code == CURLE_OK && url.find("://") == std::string::npos) code = CURLE_URL_MALFORMAT;
    return code;
}

int CheckOutputPath(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.back() == '/' || path.find('\0') != std::string::npos)
        return EINVAL;
    size_t start = 1;
    // Components are compared whole: "/a/../b" is refused, "/a/..b" passes. After the last one
    // start becomes size() + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return EINVAL;
        start = end + 1;
    }
    struct stat info {};
    // lstat looks at a link itself, so a link to a regular file is refused as well. A path that
    // does not exist yet passes; a missing folder shows up later, when the temporary file is
    // created.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return EINVAL;
    return 0;
}

int16_t DownloadURLToFile(const BusByteString* url, const BusWideString* outputPath, int32_t* timeValue,
                          BusByteString* errorText, int32_t* responseCode) {
    if (!url) return kTransferNotAttempted;
    EasyHandle handle;
    CURL* curl = handle.get();
    if (!curl) return kTransferNotAttempted;
    if (const int16_t refused = CheckTransferUrl(*url)) return Refuse(refused, errorText);

    const bool headOnly = timeValue && *timeValue == -1;
    std::string target;
    TemporaryFile temporary;
    DownloadSink sink;
    sink.cap = TransferLimitsInForce().maxFileBytes;
    // When only the time is wanted, the output path is neither converted nor checked, and the sink
    // keeps -1.
    if (outputPath && !headOnly) {
        const std::optional<std::string> utf8 = NarrowToUTF8(*outputPath);
        if (!utf8) return RuntimeError(EINVAL, errorText);
        target = *utf8;
        if (const int refused = CheckOutputPath(target)) return RuntimeError(refused, errorText);
        if (const int failed = temporary.Create(target)) return RuntimeError(failed, errorText);
        // The sink borrows the descriptor; closing it stays with the temporary file.
        sink.fd = temporary.fd();
    }

    SetCommonOptions(curl, *url);
    const TransferLimits& limits = TransferLimitsInForce();
    // Ends a stalled transfer while a large file that keeps moving may take as long as it needs;
    // there is no limit on the total time, unlike in the fetch.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxFileBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (timeValue) {
        curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
        if (headOnly) {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        } else if (*timeValue != 0) {
            // Goes out as If-Modified-Since, so a server can answer 304 without sending the body
            // again.
            curl_easy_setopt(curl, CURLOPT_TIMEVALUE, static_cast<long>(*timeValue));
            curl_easy_setopt(curl, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
        }
    }

    const CURLcode code = curl_easy_perform(curl);
    // On this way out the time and the response code keep the caller's values.
    if (code != CURLE_OK) return Refuse(static_cast<int16_t>(code), errorText);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Set when the resource is no newer than the caller's time, whether the server said so or
    // libcurl concluded it from the document's date. The rename below is skipped then.
    long unmet = 0;
    curl_easy_getinfo(curl, CURLINFO_CONDITION_UNMET, &unmet);
    if (responseCode) *responseCode = static_cast<int32_t>(status);
    if (timeValue) {
        curl_off_t fileTime = -1;
        curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &fileTime);
        *timeValue = ClampTime(fileTime);
    }
    // Only a fresh 2xx body replaces the caller's copy.
    if (sink.fd >= 0 && status >= 200 && status < 300 && !unmet) {
        if (const int failed = temporary.MoveTo(target)) return RuntimeError(failed, errorText);
    }
    return 0;
}

int16_t FetchURLToString(const BusByteString& url, BusByteString* reply) {
    EasyHandle handle;
    CURL* curl = handle.get();
    // The reply keeps its old text here, unlike after the failures below.
    if (!curl) return kTransferNotAttempted;
    int16_t result = CheckTransferUrl(url);
    if (result == 0) {
        SetCommonOptions(curl, url);
        ReplySink sink{reply, 0, TransferLimitsInForce().maxReplyBytes};
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToStringCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, TransferLimitsInForce().fetchSeconds);
        result = static_cast<int16_t>(curl_easy_perform(curl));
    }
    // A refused URL arrives here too, without a request. Assigning also drops whatever part of a
    // body had been appended.
    if (result != 0) *reply = curl_easy_strerror(static_cast<CURLcode>(result));
    return result;
}
