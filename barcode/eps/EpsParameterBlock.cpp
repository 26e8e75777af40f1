/*
 * Turns a bar-code definition into the PostScript text of its parameter block.
 * BuildEpsParameterStrings fixes the list and its order: a place for the salt, the QR Code or Data
 * Matrix options, the user's extra commands, the height, the end mark and last the data.
 * EpsParameterBlockText then writes the salt that DrawEpsSalt gives into the first string, escapes
 * the strings and adds the checksum. The list must come from BuildEpsParameterStrings, because the
 * salt goes over the four zeros of its first string, "//0000".
 */
#include "eps/EpsParameterBlock.h"

#include <cstring>

#include "IRandomGenerator.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"

namespace {

const char* const kDataMatrixEncodings[] = {"Auto", "Raw", "Ascii", "C40", "Text", "X12", "Base256", "GS1Required"};

// strnlen stops at the field's end, so a field filled to its last byte without a NUL is still read
// within bounds.
std::string TextOf(const char* field, std::size_t capacity) { return std::string(field, strnlen(field, capacity)); }

void QRStrings(const BarcodeDefinition& d, std::vector<std::string>* out) {
    const char* format = d.qrFormat == 0 ? "Full" : d.qrFormat == 1 ? "Micro" : "";
    out->push_back(std::string("/Format ") + format);
    // Indexed by qrErrorCorrection: 0, automatic, gives Q just as 3 does.
    static const char kLevels[] = {'Q', 'L', 'M', 'Q', 'H'};
    std::string level = "/CorrectionLevel ";
    if (d.qrErrorCorrection >= 0 && d.qrErrorCorrection <= 4) level.push_back(kLevels[d.qrErrorCorrection]);
    out->push_back(level);
    // Automatic, 0, adds no string. Format 1 with microQrVersion 3 gives "/Version M3".
    if (d.qrFormat == 0 && d.qrVersion >= 1 && d.qrVersion <= 40)
        out->push_back("/Version " + std::to_string(d.qrVersion));
    else if (d.qrFormat == 1 && d.microQrVersion >= 1 && d.microQrVersion <= 4)
        out->push_back("/Version M" + std::to_string(d.microQrVersion));
}

void DataMatrixStrings(const BarcodeDefinition& d, std::vector<std::string>* out) {
    std::string encoding = "/Encoding ";
    if (d.dmEncoding >= 0 && d.dmEncoding <= 7) encoding += kDataMatrixEncodings[d.dmEncoding];
    out->push_back(encoding);
    if (d.dmColumnsCode != 0)
        out->push_back(d.dmColumnsCode >= 1 && d.dmColumnsCode <= 35 ? "/Columns" + std::to_string(d.dmColumnsCode + 9)
                                                                     : std::string("/Columns"));
    // Code 1 gives "/Rows 10" and code 35 gives "/Rows 44"; code 0 adds no string.
    if (d.dmRowsCode != 0)
        out->push_back(d.dmRowsCode >= 1 && d.dmRowsCode <= 35 ? "/Rows " + std::to_string(d.dmRowsCode + 9)
                                                               : std::string("/Rows "));
}

// Brackets and backslash have a meaning of their own in a PostScript string, and LF or CR could
// change in a line-end translation; a reader would then see another salt and its checksum would
// not match.
bool IsSaltByte(int value) {
    return value != 0 && value != 10 && value != 13 && value != '(' && value != ')' && value != '\\';
}

}  // namespace

void SplitExtraCommands(const char* text, std::size_t capacity, std::vector<std::string>* pieces) {
    std::string piece;
    for (std::size_t i = 0; i < capacity && text[i]; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') continue;
        // A '/' at the start of a piece opens it instead of ending an empty one. "/A 1\r/B 2"
        // gives "/A 1" and "/B 2"; a line end is dropped without a space in its place, so "/A\r1"
        // gives "/A1".
        if (c == '/' && !piece.empty()) {
            pieces->push_back(piece);
            piece.clear();
        }
        piece.push_back(c);
    }
    if (!piece.empty()) pieces->push_back(piece);
}

void BuildEpsParameterStrings(const BarcodeDefinition& d, double boxHeight, std::vector<std::string>* out) {
    out->clear();
    out->push_back("//0000");
    if (d.symbology == kSymbologyQRCode) out->push_back("/Barcode QRCode");
    if (d.symbology == kSymbologyDataMatrix) out->push_back("/Barcode Datamatrix");
    if (d.symbology == kSymbologyQRCode) QRStrings(d, out);
    if (d.symbology == kSymbologyDataMatrix) DataMatrixStrings(d, out);

    std::vector<std::string> pieces;
    if (d.symbology == kSymbologyQRCode) SplitExtraCommands(d.qrExtraCommands, sizeof d.qrExtraCommands, &pieces);
    if (d.symbology == kSymbologyDataMatrix) SplitExtraCommands(d.dmExtraCommands, sizeof d.dmExtraCommands, &pieces);
    if (d.symbology == kSymbologyPDF417)
        SplitExtraCommands(d.pdf417ExtraCommands, sizeof d.pdf417ExtraCommands, &pieces);
    // The strings that always follow keep their place within the 50.
    const std::size_t after = (boxHeight >= 0 ? 1 : 0) + 2;
    for (std::string& piece : pieces) {
        // With a height three strings still follow, so the pieces stop once the list holds 47;
        // without one they stop at 48. The pieces left over are dropped whole.
        if (out->size() + 1 + after > kEpsMaxStrings) break;
        if (piece.size() > kEpsMaxStringBytes) piece.resize(kEpsMaxStringBytes);
        out->push_back(std::move(piece));
    }
    if (boxHeight >= 0) out->push_back("/Height " + PMString::AsNumber(boxHeight).GetUTF8String());
    out->push_back("/EndOfCommands");
    out->push_back(TextOf(d.data, sizeof d.data));
}

void DrawEpsSalt(unsigned char salt[4]) {
    InterfacePtr<IRandomGenerator> random(GetExecutionContextSession(), IID_IRANDOMGENERATOR);
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        do {
            // Without a generator the byte is 'x', which passes IsSaltByte, so the loop ends.
            value = random ? random->NextRandom() & 0xFF : 'x';
        } while (!IsSaltByte(value));
        salt[i] = static_cast<unsigned char>(value);
    }
}

// Needs at least one string, as the salt is read from bytes 2 to 5 of the first. v is 64 bits wide
// because v * 31 outgrows 32 bits: the seed and a first salt byte 'x' (120) give 43345041429,
// which the modulus brings down to 395368489.
uint32_t EpsParameterChecksum(const std::vector<std::string>& strings) {
    uint64_t v = kEpsChecksumSeed;
    const std::string& first = strings.front();
    for (std::size_t i = 2; i < 6 && i < first.size(); ++i)
        v = (v * 31 + static_cast<unsigned char>(first[i])) % kEpsChecksumModulus;
    for (const std::string& s : strings) v = (v * 31 + s.size() % 16) % kEpsChecksumModulus;
    return static_cast<uint32_t>(v);
}

std::string EpsParameterBlockText(std::vector<std::string>& strings, const unsigned char salt[4]) {
    // Has to come before the checksum below, which reads the salt out of this string. The caller's
    // list is changed by it.
    std::memcpy(strings.front().data() + 2, salt, 4);
    std::string text = "/plotwispParams <<\r/Matrix matrix currentmatrix\r/Strings [\r";
    for (const std::string& s : strings) {
        text.push_back('(');
        for (unsigned char c : s) {
            if (c == '(' || c == ')' || c == '\\') {
                text.push_back('\\');
                text.push_back(static_cast<char>(c));
            } else if (c >= 128) {
                // Byte 200 becomes \310, since 200 = 3 * 64 + 1 * 8 + 0. All three digits are
                // written even for small values, so a digit that follows in the data is not taken
                // as part of the escape.
                const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                                      static_cast<char>('0' + (c & 7))};
                text.append(octal, 4);
            } else if (c == '\n') {
                text += "\r\n";  // as the platform's text file writes it, whatever machine wrote it
            } else {
                text.push_back(static_cast<char>(c));
            }
        }
        text += ")\r";
    }
    text += "]\r/A " + std::to_string(EpsParameterChecksum(strings)) + "\r>> def\r";
    return text;
}
