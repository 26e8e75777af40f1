// The session's headless driver as tests use it: loading a script and
// reading what was recorded. Each call asks for the driver anew, so a
// fixture may use these before or after its host is up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIDriver.h"

namespace hosttest {

// Appends the script's steps; a malformed script fails the test.
inline void LoadUIScript(const std::string& json) {
    std::string error;
    host::ui::IUIDriver* driver = host::ui::Driver();
    if (!driver || !driver->LoadScript(json, &error)) ADD_FAILURE() << "UI script refused: " << error;
}

// The recorded events of one kind, in order.
inline std::vector<host::ui::UIEvent> UIEvents(host::ui::UIEvent::Kind kind) {
    std::vector<host::ui::UIEvent> out;
    if (host::ui::IUIDriver* driver = host::ui::Driver())
        for (const auto& e : driver->Events())
            if (e.kind == kind) out.push_back(e);
    return out;
}

// One line per unexpected event ("subject: detail"), empty when none.
inline std::string UnexpectedUIEvents() {
    std::string out;
    if (host::ui::IUIDriver* driver = host::ui::Driver())
        for (const auto& e : driver->Events())
            if (e.unexpected) out += e.subject + ": " + e.detail + "\n";
    return out;
}

}  // namespace hosttest
