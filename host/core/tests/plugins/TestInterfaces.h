// Interfaces shared by the core tests and their test plug-ins.
#pragma once

#include <string>

#include "IPMUnknown.h"

inline constexpr PMIID IID_ITESTCOUNTER{0x7E0001};
inline constexpr PMIID IID_ITESTNAME{0x7E0002};
inline constexpr PMIID IID_ITESTGREETING{0x7E0003};
inline constexpr PMIID IID_ITESTLOG{0x7E0004};
inline constexpr PMIID IID_ITESTLIVE{0x7E0005};
inline constexpr ClassID kTestWidgetBoss{0x7E0001};
inline constexpr ClassID kTestDerivedBoss{0x7E0002};
// One number in three namespaces at once.
inline constexpr uint32_t kSharedNumber = 0x1B9B07;

class ITestCounter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTCOUNTER;
    virtual int Increment() = 0;
};

class ITestName : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTNAME;
    virtual const char* Name() const = 0;
};

class ITestGreeting : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTGREETING;
    virtual const char* Greet() const = 0;
};

// A log on the session that the test plug-ins' start-up services write to.
class ITestLog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTLOG;
    virtual void Append(const char* line) = 0;
    virtual std::string Text() const = 0;
};

// Counts the test plug-in's implementation objects alive.
class ITestLive : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTLIVE;
    virtual int LiveImplementations() const = 0;
};
