// The get-name dialog (view 253): asks for one name (of a new search
// criteria, style or link record and the like) with length limits and a set
// of forbidden characters.
//
// The caller sets the whole request, opens the dialog modally and reads the
// result; on OK the accepted name is in the caller's buffer. A name is
// refused, with the name field selected and the dialog kept open, when it is
// shorter than the minimum (error 86), longer than limit - 1 characters
// (error 87) or, unless any characters are allowed, holds a character a name
// may not hold (IsDelimiterChar; error 86, shown once). The name field
// admits one character more than a name may have, so that an over-long
// proposal is reported instead of cut silently. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

struct GetNameDialogRequest {
    PMString prompt;                 // shown above the field (translatable)
    unsigned char* name = nullptr;   // the caller's PStr255: the proposal in, the name out
    int32_t capacity = 0;            // bytes of that buffer, length byte included
    int16_t anyCharacters = 0;       // set: no character test
    int16_t minimumLength = 0;
    int16_t lengthLimit = 0;         // a name has at most lengthLimit - 1 characters
    int16_t result = -1;             // 0 confirmed, -1 cancelled
};

// The plug-in's one request.
GetNameDialogRequest& GetNameRequest();

class VNCVGetNameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

class VNCVGetNameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
