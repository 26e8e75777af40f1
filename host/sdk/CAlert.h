// CAlert: the host's alerts: error, warning and information messages with
// one OK button, modal questions with two to four buttons, and a
// plug-in's about box.
//
// Contract:
// - Texts and button titles are PMStrings; a translatable one is shown as
//   its key's text.
// - A question's buttons are numbered from 1 in the order given; an empty
//   title ends the list (so ModalAlert with two titles shows two buttons).
//   The default button (answered by Return, and by the host whenever the
//   alert is not shown) is 1 unless another is given; a default outside the
//   buttons shown counts as 1. Icons: 1 stop, 2 note, 3 caution, 4 question;
//   other values show none.
// - The answer is the number of the button chosen.
// - With the host's "show alerts" setting off (IShowAlertsSetting) nothing
//   is shown: the alert is recorded and answered with its default button.
//   Otherwise it is shown and waits; in a headless run the UI script answers
//   it, or the default button does when the script has no answer for it
//   (recorded as unexpected).
// - Every alert is recorded with its kind, text, buttons, answer and whether
//   it was shown. Without a host session nothing is shown or recorded and
//   the default button is answered.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "PMString.h"

class HOST_API CAlert {
public:
    enum AlertIcon : int16_t { kNoIcon = 0, kStopIcon = 1, kNoteIcon = 2, kCautionIcon = 3, kQuestionIcon = 4 };

    static void ErrorAlert(const PMString& message);
    static void WarningAlert(const PMString& message);
    static void InformationAlert(const PMString& message);

    static int16_t ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                              const PMString& button3 = PMString(), int16_t defaultButton = 1,
                              int16_t icon = kCautionIcon);
    static int16_t ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                              const PMString& button3, const PMString& button4, int16_t defaultButton,
                              int16_t icon);

    // A plug-in's about box: a modal alert with its message and the one
    // button "OK" (the default), recorded as an "about" alert.
    static void AboutBox(const PMString& message);

    // The system's beep (counted by the headless host).
    static void Beep();
};
