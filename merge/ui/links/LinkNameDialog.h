// The link-name dialog (view 283): the name of a new variable-link
// definition and the data field it reads, or one of the dialog's own
// entries (no field, a text-link function).
//
// The opener fills LinkNameRequest() and opens the dialog modally. The
// field list shows the current definition's field names, an unselectable
// divider when there are any, then the dialog's own entries. On OK the name
// is in the name buffer, and either buffer 1 holds the chosen field name
// (untranslated) or buffer 2 the chosen entry's translated text; the other
// is empty. A name is refused with the name selected and the dialog kept
// open: shorter than the minimum (error 86), longer than limit - 1
// characters (error 87), or, unless the character check is off, with
// characters a name may not hold (error 86 once for each). Main thread
// only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

struct LinkNameDialogRequest {
    PMString prompt;                    // translatable
    unsigned char* name = nullptr;      // PStr255: the proposal in, the name out
    int32_t capacity = 0;               // bytes of `name`, length byte included
    int16_t anyCharacters = 0;          // set: no character check
    int16_t minimumLength = 0;
    int16_t lengthLimit = 0;            // a name has at most lengthLimit - 1 characters
    unsigned char* fieldName = nullptr; // PStr255: a field to preselect in, the chosen field out
    int32_t fieldCapacity = 0;
    unsigned char* entryText = nullptr; // PStr255: an own entry to preselect in, the chosen entry out
    int32_t entryCapacity = 0;
    int16_t result = -1;                // 0 confirmed, -1 cancelled
};

LinkNameDialogRequest& LinkNameRequest();

class VNCVGetVlNameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    int32_t fieldCount_ = 0;  // the field names at the top of the list
};

class VNCVGetVlNameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
