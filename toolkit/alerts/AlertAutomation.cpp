/*
 * Holds the one installed automation object as a plain, non-owning pointer.
 */
#include "alerts/AlertAutomation.h"

namespace {

AlertAutomation* gAutomation = nullptr;

}  // namespace

void SetAlertAutomation(AlertAutomation* automation) { gAutomation = automation; }

AlertAutomation* GetAlertAutomation() { return gAutomation; }
