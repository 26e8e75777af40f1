// The output-driver registry as drivers fill it when they announce
// themselves, the preferences written after each announcement, and the
// driver job handed to a registered driver (306).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "IApplication.h"
#include "IMenuManager.h"
#include "TestHost.h"
#include "bus/ModuleCodes.h"
#include "core/prefs/AppPrefs.h"
#include "core/startup/Startup.h"
#include "core/menus/PopupDriverItems.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/run/output/DriverJobLaunch.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/bus/out/DriverRegistration.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/state/VNCVMergeState.h"
#include "records/settings/MergeModuleMode.h"

namespace {

constexpr ModuleCode kCodeA = MakeModuleCode("DrvA");

struct Announcement {
    int32_t type;
    ModuleCode code;
    std::string name;
};

// Builds the 224-byte record a driver announces itself with: type at 12, options at 16, three
// 16-bit words from 22, name from 28, code at 160. All other bytes are zero, including the status
// at the start.
std::vector<uint8_t> RegistrationRecord(const Announcement& a) {
    std::vector<uint8_t> record(224, 0);
    std::memcpy(record.data() + 12, &a.type, 4);
    const int32_t options = 7;
    // Three different values, so a slot that took the wrong word shows: regWordC has to be 3, the
    // word at offset 26.
    const int16_t words[3] = {1, 2, 3};
    std::memcpy(record.data() + 16, &options, 4);
    std::memcpy(record.data() + 22, words, 6);
    // The name is stored with its length in the byte at 28 and its text from 29, without a
    // terminator. There is room for 131 bytes before the code at 160; the longest name used here
    // has 70.
    record[28] = static_cast<uint8_t>(a.name.size());
    std::memcpy(record.data() + 29, a.name.data(), a.name.size());
    std::memcpy(record.data() + 160, &a.code, 4);
    return record;
}

// The driver types whose item the plug-in panel's popup menu holds, in the
// order of their items.
std::vector<int32_t> PopupDriverTypes() {
    static const std::pair<int32_t, uint32_t> kItems[] = {
        {11011, 0x1B9D30}, {11007, 0x1B9D31}, {11001, 0x1B9D32}, {11003, 0x1B9D33}};
    std::vector<int32_t> types;
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    // Without a menu manager the list is empty, which looks the same as a menu without driver
    // items.
    if (!menus) return types;
    const PMString popup("0x1B9B00kVNCVInternalPopupMenuNameKey", PMString::kNoTranslate);
    // The menu is only asked whether an item is there, so a type is listed at most once, in table
    // order and not in the order of registration.
    for (const auto& [type, action] : kItems)
        if (menus->HasMenuItem(popup, ActionID{action})) types.push_back(type);
    return types;
}

// Takes its own copy, so the caller's list keeps its order. It lets a test compare which items
// exist without depending on their order.
std::vector<int32_t> Sorted(std::vector<int32_t> types) {
    std::sort(types.begin(), types.end());
    return types;
}

std::string SlotName(const VNCVDriverSlot& slot) {
    // The first byte of driverName is the length and the characters start at the second, so the
    // string is built from a pointer and a count and needs no terminator.
    return std::string(reinterpret_cast<const char*>(slot.driverName + 1), slot.driverName[0]);
}

struct ExpectedSlot {
    int32_t type;
    ModuleCode code;
    std::string name;  // "*": the announced name is not checked
};

class Registry : public ::testing::Test {
protected:
    hosttest::TestHost host_{hosttest::Only(hosttest::PlugInFolder(), {})};

    Registry() {
        // The preferences, the registry, the popup items and the module mode are shared state, so
        // each test has to begin by putting all four back.
        SetDefaultAppPrefs(false);
        ResetDriverRegistry();
        RemovePopupDriverItems();
        MergeModuleMode = 0;
    }
    ~Registry() override {
        RemovePopupDriverItems();
        MergeModuleMode = 0;
    }

    // Registers as a driver does: selector 305 with its record as the reply.
    static void Announce(const Announcement& a) {
        std::vector<uint8_t> record = RegistrationRecord(a);
        // All the driver's data travels in the record that stands in the reply's place; the
        // argument record stays zero.
        ModuleArgsRecord args{};
        ModuleCallBlock block{-1018, 305, record.data(), &args};
        // The call reaches the dispatcher directly, so no driver plug-in has to be loaded for
        // these tests.
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        // The two status bytes are joined with OR, so the result is 0 only when both are 0.
        EXPECT_EQ(record[0] | record[1], 0);  // the record's status stays 0
    }

    static std::vector<uint8_t> StoredSlots() {
        IDFile file;
        GetAppPrefsFile(&file);
        std::ifstream in(file.GetPath(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file too short to hold the slots gives an empty vector. That can never equal the 840
        // bytes from memory, so the comparison fails instead of reading past the end.
        if (bytes.size() < 23468) return {};
        return std::vector<uint8_t>(bytes.begin() + 22628, bytes.begin() + 23468);
    }
    static std::vector<uint8_t> SlotsInMemory() {
        const auto* p = reinterpret_cast<const uint8_t*>(DriverRegistry());
        // The same length as the span cut from the preferences file, 23468 - 22628 = 840, so the
        // two copies can be compared byte by byte. A change to the slot layout has to be followed
        // in all three numbers.
        return std::vector<uint8_t>(p, p + 840);
    }
};

TEST_F(Registry, AfterStartUpSlotZeroHoldsThePlaceholder) {
    const VNCVDriverSlot& slot = DriverRegistry()[0];
    EXPECT_EQ(slot.driverType, 1000);
    EXPECT_EQ(slot.regWordB, 1);
    EXPECT_EQ(slot.driverCode, 0u);
    // A driver type of 0 marks a slot as free.
    for (int i = 1; i < kDriverSlotCount; ++i) EXPECT_EQ(DriverRegistry()[i].driverType, 0) << i;
}

TEST_F(Registry, AnnouncementsFillTheSlotsByType) {
    // Read before the first case runs, so the cases can expect the placeholder's name without
    // spelling it out.
    const std::string placeholder = SlotName(DriverRegistry()[0]);
    // The outcome can depend on earlier announcements. Type 2001 alone produces a 1003 slot, but
    // after 11005 has brought that entry it gets a bare slot of its own. 11011 replaces the
    // placeholder in slot 0, while the other types take the next free slot.
    struct Case {
        const char* what;
        std::vector<Announcement> announcements;
        std::vector<ExpectedSlot> slots;  // from slot 0; the rest free
        std::vector<int32_t> popupItems;
    } cases[] = {
        {"PDF driver", {{11007, kCodePDFDriver, "PDF"}}, {{1000, 0, placeholder}, {11007, kCodePDFDriver, "PDF"}}, {11007}},
        {"OPS after PDF takes slot 0",
         {{11007, kCodePDFDriver, "PDF"}, {11011, kCodeOPSDriver, "OPS"}},
         {{11011, kCodeOPSDriver, "OPS"}, {11007, kCodePDFDriver, "PDF"}},
         {11007, 11011}},
        {"VIPP driver brings the 1003 entry, a later 2001 stays bare",
         {{11005, kCodeA, "VIPP driver"}, {2001, 0, "ignored"}},
         {{1000, 0, placeholder}, {11005, kCodeA, "VIPP driver"}, {1003, 0, "Xerox VIPP (Database Mode)"}, {2001, 0, ""}},
         {}},
        {"2001 alone asks for the 1003 entry",
         {{2001, 0, "ignored"}},
         {{1000, 0, placeholder}, {1003, 0, "Xerox VIPP (Database Mode)"}},
         {}},
        {"3000 is stored as 1009",
         {{3000, kCodeA, "ignored"}},
         {{1000, 0, placeholder}, {1009, 0, "Xeikon PrintStreamer"}},
         {}},
        {"11010 registers like any driver, without a menu item",
         {{11010, kCodeA, "Driver 11010"}},
         {{1000, 0, placeholder}, {11010, kCodeA, "Driver 11010"}},
         {}},
        {"PPML and 11003 get menu items, other types none",
         {{11001, kCodePPMLDriver, "PPML"}, {11003, MakeModuleCode("Drv3"), "Own"}, {12345, kCodeA, "Other"}},
         {{1000, 0, placeholder}, {11001, kCodePPMLDriver, "PPML"}, {11003, MakeModuleCode("Drv3"), "Own"},
          {12345, kCodeA, "Other"}},
         {11001, 11003}},
        {"a name is cut to 63 characters",
         {{11007, kCodePDFDriver, std::string(70, 'n')}},
         {{1000, 0, placeholder}, {11007, kCodePDFDriver, std::string(63, 'n')}},
         {11007}},
        {"a driver that registers twice keeps one slot and one item",
         {{11007, kCodePDFDriver, "PDF"}, {11007, kCodePDFDriver, "PDF 2"}},
         {{1000, 0, placeholder}, {11007, kCodePDFDriver, "PDF 2"}},
         {11007}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the placeholder alone; slots or menu items left by the case before
        // would shift the expected positions.
        ResetDriverRegistry();
        RemovePopupDriverItems();
        for (const Announcement& a : c.announcements) {
            Announce(a);
            EXPECT_EQ(StoredSlots(), SlotsInMemory());  // written after every announcement
        }
        for (int i = 0; i < kDriverSlotCount; ++i) {
            const VNCVDriverSlot& slot = DriverRegistry()[i];
            // Slots past the end of the expected list must be free, so a case also fails when an
            // announcement takes more slots than it should.
            if (i >= static_cast<int>(c.slots.size())) {
                EXPECT_EQ(slot.driverType, 0) << "slot " << i;
                continue;
            }
            EXPECT_EQ(slot.driverType, c.slots[i].type) << "slot " << i;
            EXPECT_EQ(slot.driverCode, c.slots[i].code) << "slot " << i;
            EXPECT_EQ(SlotName(slot), c.slots[i].name) << "slot " << i;
            // Slot 0 is left out because the placeholder does not come from a record. The 1003 and
            // 1009 entries are included: they carry the options and words of the announcement that
            // caused them.
            if (i > 0 && slot.driverType != 2001) {  // a bare 2001 slot keeps nothing
                EXPECT_EQ(slot.driverOptions, 7) << "slot " << i;  // copied from the record
                EXPECT_EQ(slot.regWordC, 3) << "slot " << i;
            }
        }
        // Both sides are sorted because the cases list the types in their own order, which need
        // not be that of the menu table.
        EXPECT_EQ(Sorted(PopupDriverTypes()), Sorted(c.popupItems));
    }
}

TEST_F(Registry, AFullRegistryDropsNewDriversButAKnownOneKeepsItsSlot) {
    // Slot 0 already holds the placeholder, so one driver for each remaining slot fills the
    // registry. Types 12001 and up have no menu item, and adding i gives each driver its own code.
    for (int i = 1; i < kDriverSlotCount; ++i)
        Announce({12000 + i, MakeModuleCode("Dr0a") + static_cast<ModuleCode>(i), "D" + std::to_string(i)});
    // A snapshot of all the bytes, so the check below also catches a dropped driver that
    // overwrites part of a slot.
    const std::vector<uint8_t> full = SlotsInMemory();
    Announce({11007, kCodePDFDriver, "PDF"});  // the tenth driver
    Announce({11001, kCodePPMLDriver, "PPML"});
    EXPECT_EQ(SlotsInMemory(), full);
    // Both dropped types would normally get a menu item; a driver without a slot must not get one.
    EXPECT_TRUE(PopupDriverTypes().empty());

    Announce({12003, MakeModuleCode("Dr0a") + 3, "D3 again"});
    // Type 12003 was the third announced and so sits in slot 3. Registering again renews the name
    // there even though no slot is free.
    EXPECT_EQ(SlotName(DriverRegistry()[3]), "D3 again");
    // The placeholder counts as taken too, so the total equals the number of slots.
    int taken = 0;
    for (int i = 0; i < kDriverSlotCount; ++i) taken += DriverRegistry()[i].driverType != 0;
    EXPECT_EQ(taken, kDriverSlotCount);
}

TEST_F(Registry, InTheVendoraModeTheSlotIsStoredWithoutAMenuItem) {
    MergeModuleMode = 1;
    Announce({11007, kCodePDFDriver, "PDF"});
    // Only the menu item depends on the mode; the slot is filled as usual, in slot 1 behind the
    // placeholder.
    EXPECT_EQ(DriverRegistry()[1].driverType, 11007);
    EXPECT_TRUE(PopupDriverTypes().empty());
}

class Launch : public ::testing::Test {
protected:
    // Declared before the two control pointers, which are fetched from the running host and must
    // be released before it goes.
    bustest::BusTestHost host_{std::initializer_list<std::string>{"FakePDFDriver", "FakeOPSDriver"}};
    InterfacePtr<standin::IStandInControl> pdf = bustest::BusTestHost::Control(IID_IPDFDRIVERMODULE);
    InterfacePtr<standin::IStandInControl> ops = bustest::BusTestHost::Control(IID_IOPSDRIVERMODULE);

    Launch() {
        SetDefaultAppPrefs(false);
        ResetDriverRegistry();
        ResetMergeState();
        ClearLinkKeySet();
        BusJobFlags = BusJobFlagBytes{};
    }
    ~Launch() override {
        // Settings passed to SetDriverJobSettings stay held after the launch, so they are released
        // here, while the host still exists.
        ReleaseDriverJobSettings();
        ClearLinkKeySet();
        ResetMergeState();
        BusJobFlags = BusJobFlagBytes{};
    }
    static void Slot(int i, int32_t type, ModuleCode code) {
        // Writes only the type and the code, past the normal registration. The other fields keep
        // what the reset gave them.
        DriverRegistry()[i].driverType = type;
        DriverRegistry()[i].driverCode = code;
    }
    template <class T>
    static void Put(std::vector<uint8_t>& record, std::size_t offset, const T& value) {
        // The number of bytes written follows from the type of the value, which is why the calls
        // spell out int32_t.
        std::memcpy(record.data() + offset, &value, sizeof value);
    }
};

TEST_F(Launch, NoDriverWithACodeSendsNothing) {
    // Three ways to find no driver, all answered with -1: a slot whose code is 0, a registered
    // type without a code, and a type that has no slot at all.
    EXPECT_EQ(LaunchDriverJob(1000), -1);  // the placeholder has no code
    Slot(1, 11007, 0);
    EXPECT_EQ(LaunchDriverJob(11007), -1);
    EXPECT_EQ(LaunchDriverJob(11011), -1);
    EXPECT_TRUE(pdf->Calls().empty());
    EXPECT_TRUE(ops->Calls().empty());
}

TEST_F(Launch, TheJobRecordCarriesTheRunAtItsOffsets) {
    Slot(1, 11007, 0);  // a slot without a code does not end the search
    Slot(2, 11007, kCodePDFDriver);
    Slot(3, 11011, kCodeOPSDriver);
    VNCVMergeState& s = MergeState;
    // The database address is made up, so the launch may copy this reference into the record but
    // must not follow it.
    s.targetDocument = UIDRef(reinterpret_cast<IDataBase*>(0x1234), UID(77));
    // The expected numbers are all different, so a value put at a wrong offset is noticed. The
    // current index 4 becomes 5 in the record, and adding the 10 records gives 15; the others go
    // over unchanged.
    s.currentRecord = 4;
    s.recordCount = 10;
    s.copies = 2;
    s.duplicationMode = 3;
    s.recordIndexBase = 1;
    s.pageRangeFirstIndex = 6;
    s.pageRangeLast = 9;
    s.pageSetCount = 8;
    AppPrefs().driverMergeWholeJobFirst = 1;
    // The only one of the five flags set to 0, which ties it to the only zero byte expected among
    // 144 and 164 to 167.
    AppPrefs().driverShowProgress = 0;
    AppPrefs().driverShowStepProgress = 1;
    BusJobFlags.automation = 1;
    BusJobFlags.showAlerts = 1;
    // Three keys are added so that their number, 3, can be looked for at offset 124 of the
    // arguments.
    for (int32_t key : {1, 2, 3}) AddLinkKeyNumber(key);

    // The search passes slot 1, which has no code, and ends at slot 2. The OPS driver in slot 3
    // must not hear of the job.
    EXPECT_EQ(LaunchDriverJob(11007), 0);
    ASSERT_TRUE(ops->Calls().empty());
    auto calls = pdf->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 306);
    EXPECT_EQ(calls[0].preset, -1);
    // The expected record starts as zeros and is compared over its full length, so a stray byte
    // between the known fields fails the test too.
    std::vector<uint8_t> expected(224, 0);
    // The reference takes 16 bytes and so ends at 112, where the next field begins. Any padding
    // inside it is compared as well.
    std::memcpy(expected.data() + 96, &s.targetDocument, 16);
    Put(expected, 112, int32_t{5});   // current index + 1
    Put(expected, 116, int32_t{15});  // + the run's records
    Put(expected, 120, int32_t{2});
    Put(expected, 124, int32_t{3});
    Put(expected, 128, int32_t{1});
    Put(expected, 132, int32_t{6});
    Put(expected, 136, int32_t{9});
    Put(expected, 140, int32_t{8});
    expected[144] = 1;
    // The driver's code sits at offset 160, the same place as in the record used for registering.
    Put(expected, 160, kCodePDFDriver);
    expected[164] = 1;
    expected[165] = 1;
    expected[166] = 0;
    expected[167] = 1;
    EXPECT_EQ(calls[0].record, expected);  // without settings: null pointers and zeros at 168..215
    // The arguments are compared in full as well; the number of link keys is the only value in
    // them that is not zero.
    std::vector<uint8_t> args(2440, 0);
    Put(args, 124, int32_t{3});
    EXPECT_EQ(calls[0].args, args);

    // With the automation client's status settings.
    const IDFile status("/tmp/status.xml"), response("/tmp/response.xml");
    const PMString url("https://example.invalid/status", PMString::kNoTranslate);
    SetDriverJobSettings(&status, 10, &response, 20, &url, 30);
    // The record is expected to point at these held settings and not at the local variables passed
    // in, so the settings have to stay in place while a driver may still read them.
    const DriverJobSettings& held = CurrentDriverJobSettings();
    EXPECT_EQ(LaunchDriverJob(11011), 0);
    calls = ops->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].RecordField<ModuleCode>(160), kCodeOPSDriver);
    // Compares addresses, not contents; the next line checks that the held file has the right
    // path. Each of the three pointers takes 8 bytes and is followed by its number: 168 and 176,
    // 184 and 192, 200 and 208.
    EXPECT_EQ(calls[0].RecordField<const IDFile*>(168), held.statusFile);
    EXPECT_EQ(held.statusFile->GetPath(), "/tmp/status.xml");
    EXPECT_EQ(calls[0].RecordField<int32_t>(176), 10);
    EXPECT_EQ(calls[0].RecordField<const IDFile*>(184), held.responseFile);
    EXPECT_EQ(calls[0].RecordField<int32_t>(192), 20);
    EXPECT_EQ(calls[0].RecordField<const PMString*>(200), held.statusUrl);
    EXPECT_EQ(*held.statusUrl, url);
    EXPECT_EQ(calls[0].RecordField<int32_t>(208), 30);
}

TEST_F(Launch, TheDriversAnswerIsTheResult) {
    Slot(1, 11007, kCodePDFDriver);
    standin::ScriptedAnswer busy;
    // The driver's own result has to come back unchanged, and it differs from the -1 that stands
    // for no driver found.
    busy.result = -3;
    ASSERT_TRUE(pdf->SetAnswer(306, busy));
    EXPECT_EQ(LaunchDriverJob(11007), -3);
}

// The output driver itself, loaded beside the plug-in: on its first idle
// calls it probes the version and registers.
TEST(DriverOverTheBus, ThePDFDriverRegistersOnItsFirstIdleCalls) {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"CorvanePDF"});
    // The host runs on a virtual clock, so the test moves time forward itself and does not have to
    // wait for the idle calls.
    options.virtualClockUtcMs = 1'800'000'000'000;
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    hosttest::TestHost host(options);
    RemovePopupDriverItems();
    MergeModuleMode = 0;
    // Shows that slot 1 is still free before any idle call, so the registration seen later comes
    // from the driver itself.
    ASSERT_EQ(DriverRegistry()[1].driverType, 0);
    // The version probe and the registration need more than one idle call, so time is advanced and
    // the due tasks are run several times.
    for (int pass = 0; pass < 4; ++pass) {
        host->Clock().Advance(600);
        host->Idle().RunDue();
    }
    EXPECT_EQ(DriverRegistry()[0].driverType, 1000);
    EXPECT_EQ(DriverRegistry()[1].driverType, 11007);
    EXPECT_EQ(DriverRegistry()[1].driverCode, kCodePDFDriver);
    EXPECT_NE(SlotName(DriverRegistry()[1]), "");
    EXPECT_EQ(DriverRegistry()[2].driverType, 0);
    EXPECT_EQ(PopupDriverTypes(), std::vector<int32_t>{11007});
    // This test has no fixture to clean up after it, so it takes the menu item out itself.
    RemovePopupDriverItems();
}

TEST(LinkKeys, TheSetStaysSortedAndAGapIsFound) {
    ClearLinkKeySet();
    EXPECT_TRUE(AddLinkKeyNumber(5));
    EXPECT_TRUE(AddLinkKeyNumber(2));
    // A key already in the set is refused, so the numbers stay unique.
    EXPECT_FALSE(AddLinkKeyNumber(5));
    EXPECT_TRUE(AddLinkKeyNumber(9));
    // Zero is not accepted as a key, which keeps it free to mean that there is no entry.
    EXPECT_FALSE(AddLinkKeyNumber(0));
    // The keys were added as 5, 2, 9 and are held as 2, 5, 9. Index 1 gives 5 and index 2 gives 9,
    // while index 0 gives 0 and not the smallest key.
    EXPECT_EQ(GetSequenceTableEntry(0), 0);  // entries count from 1
    EXPECT_EQ(GetSequenceTableEntry(1), 5);
    EXPECT_EQ(GetSequenceTableEntry(2), 9);
    EXPECT_EQ(GetSequenceTableEntry(2002), 0);

    // A gap, such as the missing 5 in 3, 4, 6, is reported as -1, and the count is still filled
    // in. The keys need not begin at 1, and an empty set has no gap.
    struct Case {
        std::vector<int32_t> keys;
        int16_t gap;
        int32_t count;
    } cases[] = {
        {{3, 4, 6}, -1, 3},
        {{3, 4, 5}, 0, 3},
        {{7}, 0, 1},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        ClearLinkKeySet();
        for (int32_t key : c.keys) AddLinkKeyNumber(key);
        // Starts at -1, a count the function never has to report here, so a count that was not
        // written is noticed.
        int32_t count = -1;
        EXPECT_EQ(CheckSequenceTable(&count), c.gap) << c.keys.size();
        EXPECT_EQ(count, c.count);
    }
    ClearLinkKeySet();
    // The set holds 2002 keys, and each one up to that number must be accepted.
    for (int32_t key = 1; key <= 2002; ++key) EXPECT_TRUE(AddLinkKeyNumber(key));
    // 3000 is neither zero nor a duplicate, so only the full table can be the reason for the
    // refusal.
    EXPECT_FALSE(AddLinkKeyNumber(3000));  // full
    int32_t count = 0;
    EXPECT_EQ(CheckSequenceTable(&count), 0);
    EXPECT_EQ(count, 2002);
    // The set is shared with the other tests, so it is not left full.
    ClearLinkKeySet();
}

}  // namespace
