#include "system/HostServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "IHostClipboard.h"
#include "IKeyState.h"
#include "IMemoryStatus.h"
#include "ISession.h"
#include "ISystemBeep.h"
#include "InterfacePtr.h"

namespace toolkit {
namespace {

HostServices& Defaults() {
    static HostServices defaults;
    return defaults;
}

HostServices* gInstalled = nullptr;

}  // namespace

int64_t HostServices::UtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool HostServices::LocalTime(int64_t utcSeconds, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    return localtime_r(&t, &out) != nullptr;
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
    return false;
}

bool HostServices::ClipboardText(std::string& text) {
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    if (!clipboard) return false;
    int32_t length = 0;
    if (clipboard->GetPlainText(&length, nullptr) != 0 || length <= 0) return false;
    text.assign(static_cast<std::size_t>(length), '\0');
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
    if (pages < 0 || pageSize < 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

char HostServices::DirectorySeparator() { return '/'; }

bool HostServices::IsExistingFile(const std::string& path) {
    struct stat st;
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
    if (!p.has_relative_path()) return p.string();
    std::string parent = p.parent_path().string();
    return parent;
}

bool HostServices::ChooseFolder(const std::string&, const std::string&, std::string&) { return false; }

HostServices& Host() { return gInstalled ? *gInstalled : Defaults(); }

void SetHostServices(HostServices* services) { gInstalled = services; }

}  // namespace toolkit
