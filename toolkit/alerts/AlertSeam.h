// The one place where bus code shows an error alert until the alert dialogs
// and the job log exist: every alert is recorded here (and nothing is shown),
// so callers keep their final shape and tests can read what would have been
// shown. The toolkit is compiled into every plug-in, so each plug-in keeps
// its own list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SeamAlert {
    std::string key;     // the message key, empty for a plain text
    std::string text;    // the plain text (UTF-8), or the key's "^1" parameter
};

// An error alert with a text that is shown as it stands (UTF-8, untranslated).
void ShowErrorAlertTextSeam(std::string_view utf8Text);
// An error alert of a message key with its "^1" parameter.
void ShowErrorAlertKeySeam(std::string_view key, std::string_view param1);

// What was "shown" since the last clear, oldest first.
const std::vector<SeamAlert>& RecordedSeamAlerts();
void ClearRecordedSeamAlerts();
