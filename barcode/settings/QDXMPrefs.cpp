/*
 * Keeps a single preferences block in memory and mirrors it to disk as a raw image of the struct.
 * Loading checks the bytes before any of them reach the block; when they are rejected, the block
 * is filled with defaults and saved at once. Saving takes the same shared block, so a change made
 * through QuadrixPrefs() lasts beyond the session only after WriteQuadrixPrefs has run.
 */
#include "settings/QDXMPrefs.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "AtomicFileWriter.h"
#include "CAlert.h"
#include "HostLog.h"
#include "PMString.h"
#include "files/SettingsBase.h"

namespace {

constexpr char kQuadrixPrefsFileName[] = "Quadrix.prf";

// Taking the array by reference lets N come from the field itself: for a 1024-byte folder the zero
// goes to index 1023. A plain pointer does not compile here.
template <std::size_t N>
void TerminatePath(char (&text)[N]) {
    text[N - 1] = '\0';
}

// Compares the length byte (7) and the seven letters after it; the remaining 24 bytes of the field
// are not looked at. The caller must supply at least 8 readable bytes.
bool IsQuadrixProductWord(const uint8_t* word) {
    const std::size_t length = sizeof kQDXMProductWord - 1;
    return word[0] == length && std::memcmp(word + 1, kQDXMProductWord, length) == 0;
}

}  // namespace

QDXMPrefsRec& QuadrixPrefs() {
    // The lambda runs on the first call, so a caller that comes before ReadQuadrixPrefs finds
    // defaults, not zeros.
    static QDXMPrefsRec prefs = [] {
        QDXMPrefsRec p;
        SetDefaultQuadrixPrefs(p);
        return p;
    }();
    return prefs;
}

void SetDefaultQuadrixPrefs(QDXMPrefsRec& prefs) {
    // Must come first, since it wipes the whole block. It also gives the reserved bytes and unused
    // text tails a fixed value in the stored file.
    std::memset(&prefs, 0, sizeof prefs);
    prefs.productWord[0] = sizeof kQDXMProductWord - 1;
    std::memcpy(prefs.productWord + 1, kQDXMProductWord, sizeof kQDXMProductWord - 1);
    prefs.version = kQDXMPrefsVersion;
    prefs.listSelection = 1;
    prefs.firstNumber = 300;
    prefs.secondNumber = 65;
    prefs.exportRangeCheckBox = 1;
    SetDefaultBarcodeDefinition(prefs.lastDefinition);
    prefs.windowLeft = -1;
    prefs.windowTop = -1;
    // 16.16 fixed point: 495 << 16 is 32,440,320, which stands for 495.0 points.
    prefs.panelRight = 495 << 16;
    prefs.panelBottom = 453 << 16;
}

QuadrixPrefsCheck ReadQuadrixPrefsBytes(const uint8_t* bytes, std::size_t size, QDXMPrefsRec& prefs) {
    // A longer input passes; only its first 13,480 bytes are used. This test must precede the
    // reads at fixed offsets below.
    if (!bytes || size < sizeof(QDXMPrefsRec)) return QuadrixPrefsCheck::kTooShort;
    int32_t version = 0;
    // Copied out because the byte buffer need not be aligned for an int32_t.
    std::memcpy(&version, bytes + offsetof(QDXMPrefsRec, version), sizeof version);
    if (!IsQuadrixProductWord(bytes) || version != kQDXMPrefsVersion) return QuadrixPrefsCheck::kWrongProduct;
    std::memcpy(&prefs, bytes, sizeof prefs);
    TerminatePath(prefs.imageFolder);
    TerminatePath(prefs.requestFolder);
    TerminatePath(prefs.responseFolder);
    BarcodeDefinition& d = prefs.lastDefinition;
    TerminatePath(d.data);
    TerminatePath(d.qrExtraCommands);
    TerminatePath(d.dmExtraCommands);
    TerminatePath(d.pdf417ExtraCommands);
    return QuadrixPrefsCheck::kAccepted;
}

std::string QuadrixPrefsPath() { return ConfigFilePath(kQuadrixPrefsFileName); }

int32_t ReadQuadrixPrefs() {
    std::vector<uint8_t> bytes(sizeof(QDXMPrefsRec));
    std::size_t got = 0;
    if (std::ifstream in{QuadrixPrefsPath(), std::ios::binary}) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A short read sets the stream's fail state but gcount still tells the bytes received.
        // When the file does not open, got stays 0 and the check answers kTooShort.
        got = static_cast<std::size_t>(in.gcount());
    }
    const QuadrixPrefsCheck check = ReadQuadrixPrefsBytes(bytes.data(), got, QuadrixPrefs());
    if (check == QuadrixPrefsCheck::kAccepted) return 0;
    if (check == QuadrixPrefsCheck::kWrongProduct)
        CAlert::WarningAlert(PMString(kQDXMPrefsResetMessageKey, PMString::kTranslateDuringCall));
    SetDefaultQuadrixPrefs(QuadrixPrefs());
    WriteQuadrixPrefs();
    return 0;
}

int32_t WriteQuadrixPrefs() {
    AtomicFileWriter writer;
    int32_t error = writer.Open(QuadrixPrefsPath());
    // Each step runs only if the one before it returned 0, so Commit never follows a failed or
    // partial Write, and the first error is the one reported.
    if (!error) error = writer.Write(&QuadrixPrefs(), sizeof(QDXMPrefsRec));
    if (!error) error = writer.Commit();
    if (error)
        WriteHostLogLine("Quadrix: the preferences could not be written to \"" + QuadrixPrefsPath() +
                         "\": " + std::strerror(error));
    return error;
}
