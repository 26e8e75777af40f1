// The bar-code step of a link's value: PostNet, USPS Intelligent Mail and the
// maker's PostNet font are built here; every other format goes to the
// outside bar-code formats module.
#include <cstring>
#include <string>

#include "PMString.h"

#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "links/keywords/KeywordLinks.h"
#include "links/keywords/KeywordTable.h"
#include "links/postal/PostNet.h"
#include "links/postal/PostalValue.h"
#include "links/postal/UspsImb.h"
#include "records/utilities/MergeTextUtilities.h"
#include "strings/PMStringConversions.h"

namespace {

// Removes leading and trailing blanks, leaving a value of nothing but
// blanks as it is.
void TrimBlanks(uint8_t** value, int32_t* length) {
    // A null or empty value has nothing to trim.
    if (!*value || *length <= 0) return;
    // The kept part is the half-open range from first to last. For two blanks, "12" and one blank,
    // the length is 5, first stops at 2 and last at 4, which keeps "12".
    int32_t first = 0, last = *length;
    while (first < last && (*value)[first] == ' ') ++first;
    while (last > first && (*value)[last - 1] == ' ') --last;
    if (first == last) return;
    // The kept bytes are copied out before the block is replaced, because they are read from that
    // same block.
    const std::string kept(reinterpret_cast<const char*>(*value) + first, static_cast<std::size_t>(last - first));
    ReplaceValueBlock(value, length, kept);
}

// A status that is neither the length nor the data error gets the internal-error text. The alert
// names the link by its own name, while the format comes from the name that was matched, which may
// be the data format's.
void ShowBarcodeAlert(int16_t status, const ExtractionRecord* extraction, const uint8_t* format,
                      const PMString& detail) {
    const char* key = status == kImbLengthError ? "0x1DB400kVNCVErrorBarCodeBadLength"
                      : status == kImbDataError ? "0x1DB400kVNCVErrorBarCodeInvalidData"
                                                : "0x1DB400kVNCVErrorBarCodeInternal";
    const PMString name = TranslatedPStr(extraction->name);
    PMString formatName;
    FillBarcodeFormatPopup(format, &formatName);
    formatName.Translate();
    ShowErrorAlertKeyParams(key, &name, &formatName, &detail);
}

}  // namespace

// Codes other than 1 and 2, including 0, give the factor 2.0.
double MapSizeCodeToFactor(int16_t code) { return code == 1 ? 2.5 : code == 2 ? 3.0 : 2.0; }

// Picks the name that states the format, leaves when it is no bar-code name, then lets one branch
// replace the value with its encoded form. An earlier failure in the incoming status passes
// straight through with the value untouched.
int16_t ComposeBarcodeKeywordData(const ExtractionRecord* extraction, uint8_t** value, int32_t* length,
                                  uint8_t* barcodeFlag, int16_t linkStatus, int16_t showAlerts,
                                  int16_t convertEncoding, uint8_t* answerFlag, int16_t status) {
    if (status != 0) return status;
    if (!extraction || !value || !length) return 0;
    const uint8_t* name = extraction->name;
    uint8_t checkDigit = 0;
    double sizeFactor = 2.0;
    // A data format name takes precedence over the link's own name. The check digit and the size
    // are read only in that case; otherwise they stay at 0 and 2.0.
    if (extraction->dataFormatName[0]) {
        name = extraction->dataFormatName;
        checkDigit = extraction->dataFormatOn;
        sizeFactor = MapSizeCodeToFactor(extraction->dataFormat);
    }
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    // The name must begin with an underscore and contain the marker at some place, and the link
    // must have resolved with status 0. A return here leaves the answer flag as the caller set it.
    if (name[0] == 0 || name[1] != '_' || text.find("_BARCODE_") == std::string::npos || linkStatus != 0) return 0;

    uint8_t answered = 0;
    PMString detail;
    if (MatchKeywordPrefix(name, kBarcodePostNetKey)) {
        answered = 1;
        // The conversion has to come before the encoding, which replaces the text with its
        // bar-code form.
        if (convertEncoding) ConvertUtf8ToLatin1Buffer(value, length);
        status = EncodePostNetValue(value, length, showAlerts);
        if (barcodeFlag) *barcodeFlag = 1;
    } else if (MatchKeywordPrefix(name, kBarcodeUspsImbKey)) {
        answered = 1;
        if (convertEncoding) ConvertUtf8ToLatin1Buffer(value, length);
        TrimBlanks(value, length);
        status = EncodeUspsImbValue(value, length, &detail);
    } else if (MatchKeywordPrefix(name, kBarcodeMakerPostNetKey)) {
        answered = 1;
        if (convertEncoding) ConvertUtf8ToLatin1Buffer(value, length);
        TrimBlanks(value, length);
        std::string glyphs;
        // A value longer than 255 bytes is refused before it reaches the encoder.
        if (*length > 255) status = -1;
        else status = EncodePostnetGlyphText(*value ? *value : reinterpret_cast<const uint8_t*>(""), *length,
                                             checkDigit, &glyphs);
        // On failure the bad-ZIP text takes the place of the glyphs, so the document shows a
        // message instead of the raw value. The status is kept and still returned.
        if (status != 0) {
            PStr255 bad;
            CopyCStrToPStrEncoded(kBadZipKey, bad);
            glyphs.assign(reinterpret_cast<const char*>(bad + 1), bad[0]);
        }
        ReplaceValueBlock(value, length, glyphs);
        if (barcodeFlag) *barcodeFlag = 1;
    } else {
        PStr255 barcodeName;
        // Copies the length byte and the characters: a name of 9 characters takes 10 bytes. The
        // largest length, 255, just fills the buffer.
        std::memcpy(barcodeName, name, static_cast<std::size_t>(name[0]) + 1);
        // The module starts from the caller's flag, or from 0 without one, and works on a local so
        // that the pointer may be null.
        uint8_t moduleAnswer = answerFlag ? *answerFlag : 0;
        status = MakeBarcodeValue(barcodeName, value, length, checkDigit, sizeFactor,
                              static_cast<uint8_t>(convertEncoding), &moduleAnswer, &detail);
        answered = moduleAnswer;
        // The value counts as a bar code only when the module answered and left something in it.
        if (moduleAnswer && *value && *length > 0 && barcodeFlag) *barcodeFlag = 1;
    }
    // Reached by each of the four branches, so the caller can tell a handled format from one that
    // no encoder took.
    if (answerFlag) *answerFlag = answered;
    // Only these three statuses raise the alert here; another non-zero status is just returned.
    if (status == kImbLengthError || status == kImbDataError || status == kImbEncodingError)
        ShowBarcodeAlert(status, extraction, name, detail);
    return status;
}
