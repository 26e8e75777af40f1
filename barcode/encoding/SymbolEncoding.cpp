/*
 * Turns the source text of a bar code into the text that draws its symbol. EncodeBarcodeText is
 * the way in: it looks for tilde codes, rewrites line breaks as such codes and passes the data to
 * the encoder for the symbology. That encoder resolves the codes into bytes, maps the definition's
 * numbers to options and calls encoder2d. An empty result means that no symbol was built. Working
 * buffers are static and shared, so symbols must be built one at a time, and tildeMode in the
 * caller's definition is overwritten on the way.
 */
#include "encoding/SymbolEncoding.h"

#include "Encoder2D.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
    // Running past the end counts as no digits, so callers can ask about places beyond the text
    // without checking first.
    if (at + count > text.size()) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!IsDigit(text[at + i])) return false;
    return true;
}

char ByteOfDigits(std::string_view text, std::size_t at) {
    const int value = (text[at] - '0') * 100 + (text[at + 1] - '0') * 10 + (text[at + 2] - '0');
    // Three digits reach 999 but a byte only 255, so larger values are held at 255: "~d300" gives
    // the same byte as "~d255". The caller must have checked the digits.
    return static_cast<char>(value > 255 ? 255 : value);
}

// The bytes that QR Code and Data Matrix data with tilde codes stands for.
// False when a code asks for what this encoder does not build.
bool ResolveMatrixTildeCodes(std::string_view in, bool dataMatrix, std::string* out, bool* fnc1First) {
    out->clear();
    *fnc1First = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // A tilde that ends the data has nothing to form a code with and stands for itself.
        if (c != '~' || i + 1 >= in.size()) {
            out->push_back(c);
            continue;
        }
        const char n = in[i + 1];
        if (n == '~') {
            out->push_back('~');
            ++i;
        } else if (n >= '@' && n <= 'Z') {
            // Control codes by letter: "~@" is byte 0, "~A" 1 and "~Z" 26. Only capitals fall in
            // this range, so "d", "m" and "f" are left for the branches below.
            out->push_back(static_cast<char>(n - '@'));
            ++i;
        } else if (n == '1') {
            // Before any output the code only sets the flag, which is passed to the encoder as an
            // option. Later ones become the group separator byte, and so does the second of two at
            // the very start, since the flag is already set.
            if (out->empty() && !*fnc1First)
                *fnc1First = true;
            else
                out->push_back('\x1D');
            ++i;
        } else if (n == 'd' && DigitsAt(in, i + 2, 3)) {
            out->push_back(ByteOfDigits(in, i + 2));
            // With the loop's own step this passes the five characters of a code such as "~d065",
            // which gave the single byte "A".
            i += 4;
        } else if ((n == 'm' || n == 'f') && DigitsAt(in, i + 2, 2)) {
            return false;
        } else if (dataMatrix && (n == '2' || n == '3' || n == '5' || n == '6' || n == '7')) {
            // These codes mean something in Data Matrix only. In QR Code data "~2" falls through
            // to the next branch and stays as two ordinary characters.
            return false;
        } else {
            // Only the tilde is copied; the character after it is handled in the next round like
            // any other.
            out->push_back('~');
        }
    }
    return true;
}

void ResolvePdf417TildeCodes(std::string_view in, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        // PDF417 codes have no letter: "~065" gives "A". There is no code for a tilde itself, so
        // one without three digits after it is copied as it is.
        if (in[i] == '~' && DigitsAt(in, i + 1, 3)) {
            out->push_back(ByteOfDigits(in, i + 1));
            i += 3;
        } else {
            out->push_back(in[i]);
        }
    }
}

// The prepared bytes of one symbol. Symbols are built one at a time on the
// main thread, so one buffer serves them all and keeps its capacity.
std::string& SymbolScratch() {
    // Each encoder overwrites this buffer, so its contents last only until the next symbol, and
    // the data passed to an encoder must not be a view into it.
    static std::string scratch;
    return scratch;
}

bool IsUpperAlphanumeric(std::string_view data) {
    for (char c : data)
        if (!IsDigit(c) && !(c >= 'A' && c <= 'Z')) return false;
    return true;
}

bool AllBelow128(std::string_view data) {
    for (char c : data)
        if (static_cast<unsigned char>(c) >= 128) return false;
    return true;
}

encoder2d::QrLevel QrLevelOf(int32_t correction) {
    switch (correction) {
        case 1: return encoder2d::QrLevel::kL;
        case 2: return encoder2d::QrLevel::kM;
        case 4: return encoder2d::QrLevel::kH;
        default: return encoder2d::QrLevel::kQ;  // 0 automatic and 3
    }
}

int32_t DataMatrixSizeOf(int32_t format) {
    // Formats 0 and 1 give -1, 2 to 30 give the index one lower (2 gives 1, 30 gives 29), and
    // anything above gives the largest square.
    if (format <= 1) return -1;
    if (format > 30) return encoder2d::kDmLargestSquare;
    return format - 1;
}

}  // namespace

int16_t HasValidTildeCodes(std::string_view data, int32_t symbology) {
    // One code found is enough for 1. "~~" and the letter codes are not counted: "~A" alone gives
    // 0 and is encoded as two characters, but next to a "~d065" it is resolved to byte 1 as well.
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '~') continue;
        if (symbology == kSymbologyPDF417) {
            if (DigitsAt(data, i + 1, 3)) return 1;
        } else if (symbology == kSymbologyQRCode || symbology == kSymbologyDataMatrix) {
            if (i + 1 >= data.size()) continue;
            const char n = data[i + 1];
            if (n == '1') return 1;
            if (n == 'd' && DigitsAt(data, i + 2, 3)) return 1;
            if ((n == 'm' || n == 'f') && DigitsAt(data, i + 2, 2)) return 1;
        } else {
            return 0;
        }
    }
    return 0;
}

void TranslateLineBreaks(std::string& data, BarcodeDefinition& definition) {
    const bool pdf = definition.symbology == kSymbologyPDF417;
    const char* lf = pdf ? "~010" : "~d010";
    const char* cr = pdf ? "~013" : "~d013";
    std::string code;
    switch (definition.lineBreakMode) {
        case 1: code = lf; break;
        case 2: code = std::string(cr) + lf; break;
        case 3: code = cr; break;
        default: return;
    }
    // Set even when the data has no line break, so in modes 1 to 3 the tilde codes in the data are
    // always resolved. Mode 0 returned above and leaves both the breaks and the tilde mode alone.
    definition.tildeMode = 1;
    if (data.find_first_of("\r\n") == std::string::npos) return;
    // Swapped with the data below, so both buffers keep their capacity for
    // the next symbol.
    static std::string out;
    out.clear();
    for (std::size_t i = 0; i < data.size(); ++i) {
        // A CR and LF pair is one break, not two: in mode 1 QR Code data "a", CR, LF, "b" becomes
        // "a~d010b".
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
            out += code;
            ++i;
        } else if (data[i] == '\r' || data[i] == '\n') {
            out += code;
        } else {
            out.push_back(data[i]);
        }
    }
    data.swap(out);
}

int32_t HexToTildeCodes(std::string_view hex, std::string* out) {
    out->clear();
    auto nibble = [](char c) -> int {
        if (IsDigit(c)) return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // All characters are checked before the length, so "4G1" is reported as a bad character (-1)
    // and "4A1" as an odd count (-2). `out` is empty in both cases.
    for (char c : hex)
        if (nibble(c) < 0) return -1;
    if (hex.size() % 2) return -2;
    out->reserve(hex.size() / 2 * 5);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int value = nibble(hex[i]) * 16 + nibble(hex[i + 1]);
        // Each pair of hex digits becomes five characters: "4A" is 74 and is written as "~d074".
        // That is why the reserve above counts five for every two.
        const char code[] = {'~', 'd', static_cast<char>('0' + value / 100), static_cast<char>('0' + value / 10 % 10),
                             static_cast<char>('0' + value % 10)};
        out->append(code, sizeof code);
    }
    return 0;
}

std::string UpperCaseAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string EncodeQRCode(std::string_view data, const BarcodeDefinition& definition) {
    std::string text;
    std::string& bytes = SymbolScratch();
    bool fnc1First = false;
    if (definition.tildeMode != 0) {
        if (!ResolveMatrixTildeCodes(data, false, &bytes, &fnc1First)) return text;
    } else {
        bytes.assign(data);
    }
    encoder2d::QrOptions options;
    options.level = QrLevelOf(definition.qrErrorCorrection);
    options.version = definition.qrVersion;
    options.fnc1First = fnc1First;
    switch (definition.qrEncoding) {
        case 1: options.mode = encoder2d::QrMode::kByte; break;
        case 2: options.mode = encoder2d::QrMode::kAlphanumeric; break;
        case 3: options.mode = encoder2d::QrMode::kNumeric; break;
        default:
            // Automatic mode takes alphanumeric only for digits and capitals; a space or any other
            // sign leads to byte mode. Empty data passes the test and counts as alphanumeric.
            options.mode = IsUpperAlphanumeric(bytes) ? encoder2d::QrMode::kAlphanumeric : encoder2d::QrMode::kByte;
    }
    // Matters when the definition asks for alphanumeric itself, as the automatic choice never
    // picks it for data with small letters. The letters are changed in the encoded bytes, not in
    // the caller's data.
    if (options.mode == encoder2d::QrMode::kAlphanumeric)
        for (char& c : bytes)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Clears whatever the encoder had written before it failed, so callers can take an empty text
    // as the sign of failure.
    if (!encoder2d::EncodeQrCode(bytes, options, &text)) text.clear();
    return text;
}

std::string DataMatrixToFontText(std::string_view data, bool tilde, int32_t mode, int32_t preferredSize) {
    std::string text;
    std::string& bytes = SymbolScratch();
    bool fnc1First = false;
    if (tilde) {
        if (!ResolveMatrixTildeCodes(data, true, &bytes, &fnc1First)) return text;
    } else {
        bytes.assign(data);
    }
    // Tested after the codes are resolved, so data made up of a single "~1" also ends here: it
    // sets the flag but yields no bytes.
    if (bytes.empty()) return text;
    encoder2d::DmOptions options;
    switch (mode) {
        case 2: options.scheme = encoder2d::DmScheme::kC40; break;
        case 3: options.scheme = encoder2d::DmScheme::kText; break;
        case 4: options.scheme = encoder2d::DmScheme::kBase256; break;
        default: options.scheme = encoder2d::DmScheme::kAscii;
    }
    options.sizeIndex = preferredSize;
    options.fnc1First = fnc1First;
    if (!encoder2d::EncodeDataMatrix(bytes, options, &text)) text.clear();
    return text;
}

std::string EncodeDataMatrix(std::string_view data, BarcodeDefinition& definition, SymbolMessage* message) {
    int32_t mode = definition.dmEncoding;
    // Looks at the data before the tilde codes are resolved. "~d200" is plain ASCII here and gets
    // mode 1, although it stands for byte 200.
    if (mode == 0) mode = AllBelow128(data) ? 1 : 4;
    if (mode == 5) {
        std::string converted;
        const int32_t result = HexToTildeCodes(data, &converted);
        if (result != 0) {
            // The caller may pass no message, in which case the empty result is the only sign of
            // the error.
            if (message) {
                message->key = result == -1 ? kQDXMErrorDataMatrixInvalidHexCharacter
                                            : kQDXMErrorDataMatrixOddNumberOfCharacters;
                message->parameter.assign(data);
            }
            return std::string();
        }
        // The data to be encoded is now the converted text, so the tilde mode is worked out again
        // from that. It becomes 1 for any hex digits at all and 0 for empty input.
        definition.tildeMode = HasValidTildeCodes(converted, definition.symbology);
        return DataMatrixToFontText(converted, definition.tildeMode > 0, 4, DataMatrixSizeOf(definition.dmFormat));
    }
    return DataMatrixToFontText(data, definition.tildeMode > 0, mode, DataMatrixSizeOf(definition.dmFormat));
}

std::string EncodePDF417(std::string_view data, const BarcodeDefinition& definition) {
    std::string text;
    std::string& bytes = SymbolScratch();
    if (definition.tildeMode != 0)
        ResolvePdf417TildeCodes(data, &bytes);
    else
        bytes.assign(data);
    encoder2d::Pdf417Options options;
    bool textOnly = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 127) textOnly = false;
    options.compaction = definition.pdf417Encoding == 1 || (definition.pdf417Encoding == 0 && !textOnly)
                             ? encoder2d::Pdf417Compaction::kByte
                             : encoder2d::Pdf417Compaction::kText;
    // Zero and negative settings are all passed on as -1.
    options.errorLevel = definition.pdf417ErrorCorrection > 0 ? definition.pdf417ErrorCorrection : -1;
    options.truncated = definition.pdf417Format == 1;
    options.rows = definition.pdf417Rows;
    options.columns = definition.pdf417Columns;
    if (!encoder2d::EncodePdf417(bytes, options, &text)) text.clear();
    return text;
}

std::string EncodeBarcodeText(std::string_view source, BarcodeDefinition& definition, SymbolMessage* message) {
    static std::string data;
    // A copy, because the line breaks are rewritten in place and the caller's text must stay as it
    // was.
    data.assign(source);
    // Has to come before TranslateLineBreaks, which may raise the mode to 1 for the codes it
    // inserts; in the other order this line could set it back to 0.
    definition.tildeMode = HasValidTildeCodes(data, definition.symbology);
    TranslateLineBreaks(data, definition);
    switch (definition.symbology) {
        case kSymbologyQRCode: return EncodeQRCode(data, definition);
        case kSymbologyDataMatrix: return EncodeDataMatrix(data, definition, message);
        case kSymbologyPDF417: return EncodePDF417(data, definition);
        default: return std::string();
    }
}
