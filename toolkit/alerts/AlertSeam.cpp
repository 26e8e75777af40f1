/*
 * Appends alerts to one function-local list, made on first use. RecordedSeamAlerts returns that
 * live list, not a copy, so later alerts and a clear change it.
 */
#include "alerts/AlertSeam.h"

namespace {

std::vector<SeamAlert>& Alerts() {
    static std::vector<SeamAlert> alerts;
    return alerts;
}

}  // namespace

void ShowErrorAlertTextSeam(std::string_view utf8Text) { Alerts().push_back({std::string(), std::string(utf8Text)}); }

void ShowErrorAlertKeySeam(std::string_view key, std::string_view param1) {
    Alerts().push_back({std::string(key), std::string(param1)});
}

const std::vector<SeamAlert>& RecordedSeamAlerts() { return Alerts(); }

void ClearRecordedSeamAlerts() { Alerts().clear(); }
