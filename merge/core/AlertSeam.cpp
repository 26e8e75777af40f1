#include "core/AlertSeam.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "CAlert.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr int16_t kLastErrorText = 377;
constexpr int16_t kLastMessageText = 236;
constexpr int16_t kErrorKeyy[] = {124, 234, 247, 328, 363};
constexpr int16_t kMessageKeyy[] = {65, 87, 88, 122, 158, 232};

template <std::size_t N>
std::string NumberedKey(const char* family, int16_t number, const int16_t (&keyy)[N]) {
    const bool doubled = std::find(std::begin(keyy), std::end(keyy), number) != std::end(keyy);
    return std::string("0x1B9B00kVNCV") + family + std::to_string(number) + (doubled ? "Keyy" : "Key");
}

}  // namespace

void ShowNumberedAlert(int16_t number) {
    if (number < 1 || number > kLastErrorText) return;
    CAlert::ErrorAlert(PMString(NumberedKey("ErrStr", number, kErrorKeyy).c_str(), PMString::kTranslateDuringCall));
}

void ShowTextAlert(SeamAlertKind kind, const PMString& text) {
    if (kind == SeamAlertKind::kWarning)
        CAlert::WarningAlert(text);
    else
        CAlert::ErrorAlert(text);
}

void ShowKeyAlert(SeamAlertKind kind, const char* key) {
    if (key) ShowTextAlert(kind, PMString(key, PMString::kTranslateDuringCall));
}

void GetNumberedMessage(PStr255 destination, int16_t number) {
    if (!destination) return;
    destination[0] = 0;
    if (number < 1 || number > kLastMessageText) return;
    CopyCStrToPStrEncoded(NumberedKey("MsgStr", number, kMessageKeyy).c_str(), destination);
}
