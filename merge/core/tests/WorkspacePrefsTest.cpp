// The preferences kept with the session workspace (IVNCVAppPrefs).
#include <cstring>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "InterfacePtr.h"
#include "PersistStreams.h"
#include "PlugInRegistration.h"
#include "SessionWorkspace.h"
#include "core/prefs/IVNCVAppPrefs.h"
#include "memory/Pointers.h"

namespace {

// ReadInto feeds bytes to the registered stream code and Data reads the block back, so a test can
// check stored forms that SetData would not produce.
class WorkspacePrefs : public coretest::CoreTest {
protected:
    InterfacePtr<IVNCVAppPrefs> Prefs() {
        return InterfacePtr<IVNCVAppPrefs>(InstantiateAs<IVNCVAppPrefs>(GetSessionWorkspace()));
    }
    // Folds the block and its reported size into one string, so a single comparison checks both:
    // no copy with size -1 gives "(none -1)". The copy belongs to the caller and is released once
    // its bytes are in the string.
    static std::string Data(IVNCVAppPrefs* prefs) {
        int32_t size = 0;
        void* copy = prefs->CopyData(&size);
        if (!copy) return "(none " + std::to_string(size) + ")";
        std::string text(static_cast<const char*>(copy), static_cast<std::size_t>(size));
        DisposePtr(copy);
        return text;
    }
    // Finds the registered implementation by its ID and calls its readWrite directly on the bytes,
    // without a saved workspace. A missing registration fails the test instead of passing with
    // nothing read.
    static void ReadInto(IVNCVAppPrefs* prefs, const std::vector<uint8_t>& bytes) {
        for (const ImplementationNode& node : plugin_registration::Nodes()) {
            if (node.id != ImplementationID{0x1B9B0F}) continue;
            host::ReadStream stream(nullptr, bytes.data(), bytes.size());
            node.readWrite(prefs, &stream, node.id);
            return;
        }
        ADD_FAILURE() << "no workspace preferences registered";
    }
};

TEST_F(WorkspacePrefs, TheValuesAndTheBlockAreKeptWithTheWorkspace) {
    StartHost();
    {
        // The pointer lives in this block so that it is let go before StopHost.
        InterfacePtr<IVNCVAppPrefs> prefs = Prefs();
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetFirstValue(), 0);
        EXPECT_EQ(prefs->GetSecondValue(), 0);
        EXPECT_EQ(Data(prefs), "(none -1)");
        // A negative number and 0xFFFF show lost signs or widths: 0xFFFF held as a signed 16-bit
        // value would come back as -1.
        prefs->SetFirstValue(-5);
        prefs->SetSecondValue(0xFFFF);
        prefs->SetData("abc", 3);
        EXPECT_EQ(Data(prefs), "abc");
    }
    StopHost();
    StartHost();
    InterfacePtr<IVNCVAppPrefs> prefs = Prefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetFirstValue(), -5);
    EXPECT_EQ(prefs->GetSecondValue(), 0xFFFF);
    EXPECT_EQ(Data(prefs), "abc");
    prefs->SetData(nullptr, 0);
    EXPECT_EQ(Data(prefs), "(none -1)");
}

TEST_F(WorkspacePrefs, AStoredLengthBeyondTheDataIsRefusedBeforeAnythingIsRead) {
    StartHost();
    InterfacePtr<IVNCVAppPrefs> prefs = Prefs();
    ASSERT_TRUE(prefs);
    // The bytes are two 16-bit values, a 32-bit length, then the data. 0x000F4240 claims 1,000,000
    // bytes where two are left; 0xFFFFFFFF is -1, the stored form of no data.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // big-endian, as the host streams
        std::string data;
    } cases[] = {
        {"three bytes", {0, 1, 0, 2, 0, 0, 0, 3, 'x', 'y', 'z'}, "xyz"},
        {"no data", {0, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF}, "(none -1)"},
        {"longer than what is left", {0, 1, 0, 2, 0x00, 0x0F, 0x42, 0x40, 'x', 'y'}, "(none -1)"},
        {"negative", {0, 1, 0, 2, 0x80, 0, 0, 0, 'x'}, "(none -1)"},
        {"cut in the length", {0, 1, 0, 2, 0}, "(none -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier block is set first, so a refused length must also clear it, not just leave it
        // alone.
        prefs->SetData("old", 3);
        ReadInto(prefs, c.bytes);
        // Both values come before the length, so they are expected even when the block is refused.
        EXPECT_EQ(prefs->GetFirstValue(), 1);
        EXPECT_EQ(prefs->GetSecondValue(), 2);
        EXPECT_EQ(Data(prefs), c.data);
    }
}

}  // namespace
