// The log a test plug-in puts on the session (under an interface ID of its
// own) for the tests to read what happened.
#pragma once

#include <string>

#include "CPMUnknown.h"
#include "TestInterfaces.h"

class TestLog : public CPMUnknown<ITestLog> {
public:
    using CPMUnknown::CPMUnknown;
    void Append(const char* line) override { text_ += std::string(line) + "\n"; }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};
