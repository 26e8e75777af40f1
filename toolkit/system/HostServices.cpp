/*
 * Reaches the host's clock, keyboard, clipboard, alert sound and memory status by looking up the
 * matching service on the execution context's session. When the lookup yields null, clock and
 * memory come from the C library and POSIX, while keys, clipboard and sound give a plain negative
 * answer. The file queries use stat and std::filesystem without asking the session, and
 * ChooseFolder runs the SDK dialog. Callers get the object to ask from Host(), which prefers an
 * installed one over the shared default.
 */
#include "system/HostServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "IHostClipboard.h"
#include "IHostClock.h"
#include "IKeyState.h"
#include "IMemoryStatus.h"
#include "ISession.h"
#include "ISystemBeep.h"
#include "InterfacePtr.h"
#include "SDKFolderChooser.h"

namespace toolkit {
namespace {

// A function-local static is built on the first call, so it is ready even when another file's
// static initializer asks for it.
HostServices& Defaults() {
    static HostServices defaults;
    return defaults;
}

// Not owned here; null means the defaults answer.
HostServices* gInstalled = nullptr;

}  // namespace

int64_t HostServices::UtcMilliseconds() {
    InterfacePtr<IHostClock> clock(GetExecutionContextSession(), IID_IHOSTCLOCK);
    if (clock) {
        int64_t seconds = 0;
        int32_t ms = 0;
        clock->GetUTCTime(&seconds, &ms);
        return seconds * 1000 + ms;
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool HostServices::LocalTime(int64_t utcSeconds, std::tm& out) {
    InterfacePtr<IHostClock> clock(GetExecutionContextSession(), IID_IHOSTCLOCK);
    if (clock) {
        IHostClock::LocalTime local;
        if (!clock->ToLocalTime(utcSeconds, &local)) return false;
        // Clears what the service does not supply, so tm_yday and tm_isdst are 0. std::tm counts
        // years from 1900 and months from 0: February 2024 is stored as 124 and 1.
        out = std::tm{};
        out.tm_year = local.year - 1900;
        out.tm_mon = local.month - 1;
        out.tm_mday = local.day;
        out.tm_hour = local.hour;
        out.tm_min = local.minute;
        out.tm_sec = local.second;
        out.tm_wday = local.weekday;
        return true;
    }
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    return localtime_r(&t, &out) != nullptr;
}

uint32_t HostServices::DelayTicks(uint32_t ticks, uint32_t* finalTicks) {
    InterfacePtr<IHostClock> clock(GetExecutionContextSession(), IID_IHOSTCLOCK);
    if (clock) return clock->DelayTicks(ticks, finalTicks);
    // Turns the clock into sixtieths, whole seconds and remainder apart: 100500 ms gives 100 * 60
    // + 30 = 6030. The call is virtual, so an overriding clock also drives this wait, and the cast
    // lets the count wrap at 32 bits.
    auto now = [this] {
        const int64_t ms = UtcMilliseconds();
        return static_cast<uint32_t>(static_cast<uint64_t>(ms / 1000) * 60 + static_cast<uint64_t>(ms % 1000 * 60 / 1000));
    };
    const uint32_t start = now();
    // The unsigned difference stays right across a wrap: from 0xFFFFFFFC to 4 is 8 ticks. With
    // `ticks` 0 the loop body never runs.
    uint32_t current = start;
    while (current - start < ticks) current = now();
    if (finalTicks) *finalTicks = current;
    return current - start;
}

// Without a host session (or without the service) the answers are those of
// a headless machine: no key held, no clipboard text, no sound.
bool HostServices::IsKeyDown(HostKey key) {
    InterfacePtr<IKeyState> keys(GetExecutionContextSession(), IID_IKEYSTATE);
    if (!keys) return false;
    switch (key) {
        case HostKey::Control: return keys->IsKeyDown(IKeyState::Key::kControl);
        case HostKey::Shift: return keys->IsKeyDown(IKeyState::Key::kShift);
        case HostKey::CapsLock: return keys->IsKeyDown(IKeyState::Key::kCapsLock);
        case HostKey::F2: return keys->IsKeyDown(IKeyState::Key::kF2);
    }
    // A key added to HostKey needs its own case above, or it reads as not held.
    return false;
}

bool HostServices::ClipboardText(std::string& text) {
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    if (!clipboard) return false;
    int32_t length = 0;
    // The first call passes no buffer and only learns the length; an empty text counts as no text.
    if (clipboard->GetPlainText(&length, nullptr) != 0 || length <= 0) return false;
    text.assign(static_cast<std::size_t>(length), '\0');
    // `text` already holds zero bytes if this read fails, so callers may use it only after true.
    if (clipboard->GetPlainText(&length, text.data()) != 0) return false;
    text.resize(static_cast<std::size_t>(length));
    return true;
}

void HostServices::Beep() {
    InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
    if (beep) beep->Beep();
}

uint64_t HostServices::FreePhysicalMemory() {
    InterfacePtr<IMemoryStatus> status(GetExecutionContextSession(), IID_IMEMORYSTATUS);
    if (status) return static_cast<uint64_t>(status->GetAvailablePhysicalMemory());
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 when it cannot tell; cast to unsigned, that would look like an enormous
    // amount of memory.
    if (pages < 0 || pageSize < 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

char HostServices::DirectorySeparator() { return '/'; }

bool HostServices::IsExistingFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a file counts as a file and a dangling link does
    // not exist.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostServices::FileModificationDate(const std::string& path, uint32_t& date) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    date = static_cast<uint32_t>(st.st_mtime);
    return true;
}

std::string HostServices::ParentFolder(const std::string& path) {
    std::filesystem::path p(path);
    // The root has no parent to strip and is returned as it stands. Otherwise "/a/b.txt" gives
    // "/a", and a bare "b.txt" gives an empty string.
    if (!p.has_relative_path()) return p.string();
    std::string parent = p.parent_path().string();
    return parent;
}

bool HostServices::ChooseFolder(const std::string& title, const std::string& start, std::string& chosen) {
    SDKFolderChooser chooser;
    chooser.SetTitle(PMString::FromUTF8(title, nullptr, PMString::kNoTranslate));
    if (!start.empty()) chooser.SetPath(IDFile(start));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return false;
    // `chosen` is written only after a confirmed choice, so a cancel leaves the caller's value
    // alone.
    chosen = chooser.GetIDFile().GetPath();
    return true;
}

// Decided anew on each call; a reference kept from before SetHostServices still points to the
// earlier object.
HostServices& Host() { return gInstalled ? *gInstalled : Defaults(); }

void SetHostServices(HostServices* services) { gInstalled = services; }

}  // namespace toolkit
