// NameDialog: asks the user for a preset's name (VIEW 256). The request
// lives for one RunGetNameDialog call: the prompt, the caller's buffer (a
// PStr255 holding the proposal on entry and the name on return), its size,
// and the length limits. A name shorter than the minimum is refused with
// driver message 26, one longer than maximum - 1 bytes with message 27; the
// dialog then stays open with the name selected.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

struct DriverNameRequest {
    PMString prompt;
    unsigned char* buffer = nullptr;
    int32_t bufferSize = 0;
    int32_t minimum = 1;
    int32_t maximum = 255;
    int16_t result = -1;  // 0 confirmed, -1 cancelled
};
DriverNameRequest& GetDriverNameRequest();

// 0 when a valid name was confirmed (it is in `buffer`), -1 otherwise.
int16_t RunGetNameDialog(const PMString& prompt, int32_t minimum, int32_t maximum, unsigned char* buffer,
                         int32_t bufferSize);

inline constexpr uint32_t kNamePromptWidget = 0xCE;  // + prefix
inline constexpr uint32_t kNameFieldWidget = 0xCF;

class CVPDGetNameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class CVPDGetNameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
