// HostServices: the one place where the toolkit reaches the host's clock,
// keyboard, clipboard, alert sound, memory status, file utilities and folder
// chooser.
//
// With a host session the defaults ask the session's services (its clock,
// key state, clipboard, beep and memory status); without one they answer
// with the C library and POSIX.
//
// Every toolkit function that needs one of these asks Host(); nothing else in
// the toolkit talks to the operating system for them. The defaults answer
// with the C library and POSIX (a headless machine: no key is held, the
// clipboard holds no text, the beep is silent, the folder chooser is
// cancelled).
//
// Tests install a derived object with SetHostServices and restore the
// defaults with SetHostServices(nullptr); the caller keeps ownership of the
// object and must keep it alive while it is installed. Main thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace toolkit {

enum class HostKey { Control, Shift, CapsLock, F2 };

class HostServices {
public:
    virtual ~HostServices() = default;

    // Clock: milliseconds since 1 January 1970 UTC.
    virtual int64_t UtcMilliseconds();
    // The local calendar time of `utcSeconds`; false when it cannot be
    // converted.
    virtual bool LocalTime(int64_t utcSeconds, std::tm& out);
    // Waits until `ticks` sixtieths have passed; answers the ticks that
    // passed and the tick count at the end. The default hands the wait to
    // the host's clock (so a virtual clock advances instead of spinning), or
    // without a host polls UtcMilliseconds.
    virtual uint32_t DelayTicks(uint32_t ticks, uint32_t* finalTicks);

    // Keyboard: true while the key is held down.
    virtual bool IsKeyDown(HostKey key);

    // Clipboard: the plain text in the platform 8-bit encoding; false when
    // the clipboard cannot be read or holds no text.
    virtual bool ClipboardText(std::string& text);

    // The system's alert sound.
    virtual void Beep();

    // Available physical memory in bytes.
    virtual uint64_t FreePhysicalMemory();

    // File utilities, on UTF-8 paths.
    virtual char DirectorySeparator();
    // True for an existing file that is not a folder.
    virtual bool IsExistingFile(const std::string& path);
    // The modification date of an existing file that is not a folder.
    virtual bool FileModificationDate(const std::string& path, uint32_t& date);
    // The folder part of `path`, without a trailing separator.
    virtual std::string ParentFolder(const std::string& path);
    // The host's folder chooser, titled `title` (shown as it stands) and
    // opened at `start` (all texts UTF-8); false when the user cancels.
    virtual bool ChooseFolder(const std::string& title, const std::string& start, std::string& chosen);
};

// The services in force.
HostServices& Host();
// Installs `services` (null: the defaults again).
void SetHostServices(HostServices* services);

}  // namespace toolkit
