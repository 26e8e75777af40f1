// A test plug-in with a character attribute class and a table attribute
// class of its own.
#include "CPMUnknown.h"
#include "ITableAttrReport.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "TestTextInterfaces.h"

namespace {

class TestMark : public CPMUnknown<ITestMark> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetNumber() const override { return number_; }
    void SetNumber(int32_t number) override { number_ = number; }
    PMString GetLabel() const override { return label_; }
    void SetLabel(const PMString& label) override { label_ = label; }

    void ReadWrite(IPMStream* s, ImplementationID) {
        s->XferInt32(number_);
        s->XferString(label_);
    }

private:
    int32_t number_ = 0;
    PMString label_;
};

// What the table mark tells of itself.
class TestTableMarkReport : public CPMUnknown<ITableAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    void AppendDescription(PMString*) const override {}
    int32_t GetScope() const override { return kTableScope | kCellScope; }
    int32_t GetInheritance() const override { return 0; }
};

REGISTER_PERSISTENT_IMPLEMENTATION(TestMark, 0x7E1502);
REGISTER_IMPLEMENTATION(TestTableMarkReport, 0x7E1504);

}  // namespace

DEFINE_PLUGIN("TestTextAttr", 0x7E1500)
