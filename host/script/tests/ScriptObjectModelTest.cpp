// The script object model: providers on page items reached through the
// script facade, the base answer, refused claims, and undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DocumentFixture.h"
#include "FourCharCode.h"
#include "FourCharText.h"
#include "GlobalErrorCode.h"
#include "ILayoutDescription.h"
#include "HostLog.h"
#include "ICommandProcessor.h"
#include "ScriptProviders.h"
#include "IScriptFacade.h"
#include "SDKLayoutHelper.h"
#include "SessionHelpers.h"
#include "TestHost.h"
#include "TestSlugData.h"

namespace {

using hosttest::DocumentFixture;
using hosttest::Session;
using hosttest::TestHost;

// Drives the script facade against test plug-ins that each keep a block of bytes on page items and
// offer it as hexadecimal text under a four-character ID. A get reads the block straight from the
// item, while a set runs a command, so the tests can check the stored bytes, the document snapshot
// and the number of undo steps separately. Further tests cover two plug-ins claiming one ID, a
// layout description that carries the properties in and out, and the parsing of the declarations
// in the resources. The host has to be running before a document is opened or the facade is asked
// for.
constexpr ScriptID kBarcodeSlug = MakeFourCharCode("BPsd");
constexpr ScriptID kGroupSlug = MakeFourCharCode("TYsd");
// Each plug-in's data interface is its prefix plus 0x03, so the prefixes here are 0x7E1900 and
// 0x7E1A00. If they stop matching the plug-ins, Block finds no interface and answers its marker.
constexpr PMIID kBarcodeData{0x7E1903};
constexpr PMIID kGroupData{0x7E1A03};

// Item 0 is the text frame and item 1 the graphic frame; the tests address them by these indexes.
const char* const kLayout = R"({"format": "corvane-layout", "version": 1, "spreads": [{"pages": [{"size": [612, 792]}],
  "items": [{"id": "code", "type": "frame", "content": "text", "bounds": [72, 72, 272, 172]},
            {"id": "group", "type": "frame", "content": "graphic", "bounds": [72, 200, 272, 300]}]}]})";

host::HostOptions SlugPlugIns(std::initializer_list<std::string> names) {
    return hosttest::Only(hosttest::TestPlugInFolder("script"), names);
}

InterfacePtr<IScriptFacade> Facade() { return Session<IScriptFacade>(); }

int32_t UndoSteps(const DocumentFixture& doc) { return Session<ICommandProcessor>()->GetUndoStepCount(doc.DB()); }

// Reads the stored bytes directly, past the provider. An item without the interface gives the
// single byte 99, so a missing interface cannot pass for an empty block.
std::vector<uint8_t> Block(const UIDRef& item, PMIID iid) {
    InterfacePtr<ITestSlugData> data(InstantiateAs<ITestSlugData>(item, iid));
    return data ? data->GetBlock() : std::vector<uint8_t>{99};
}

// The order of the members matters: the host starts first, the document opens in it, and the
// target is taken from the document. Destruction runs the other way, so the document goes before
// the host.
class TwoProviders : public ::testing::Test {
protected:
    TestHost host{SlugPlugIns({"TestBarcodeSlug", "TestGroupSlug"})};
    DocumentFixture doc{DocumentFixture::Description{kLayout}};
    ScriptTarget code = ScriptTarget::PageItem(doc.Item(0));
};

TEST_F(TwoProviders, EachProviderAnswersItsOwnPropertyOnTheSameItem) {
    ASSERT_TRUE(host->Failures().empty()) << host->Failures().front().reason;
    ASSERT_EQ(doc.ItemCount(), 2);
    // What the resources declare, in load order.
    const auto& providers = host::script::ScriptProviders();
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0].owner, "TestBarcodeSlug");
    EXPECT_EQ(providers[0].declaration.target, kPageItemBoss);
    EXPECT_EQ(providers[0].declaration.objectClass, "pageItem");
    ASSERT_EQ(providers[0].declaration.properties.size(), 1u);
    EXPECT_EQ(providers[0].declaration.properties[0].id, kBarcodeSlug);
    // This is the key a layout description uses for the property; facade calls go by the
    // four-character ID instead.
    EXPECT_EQ(providers[0].declaration.properties[0].name, "QuadrixSlugData");

    std::string value = "untouched";
    // The marker text must be replaced by an empty one, which shows that the get succeeded and
    // wrote its output.
    EXPECT_EQ(Facade()->GetProperty(code, kBarcodeSlug, &value), kScriptResultSuccess);
    EXPECT_EQ(value, "") << "an item without a block reads as the empty text";

    // Spaces, line ends and letter case do not matter on input: "0A 0b\n" is stored as the two
    // bytes 0x0A and 0x0B.
    EXPECT_EQ(Facade()->SetProperty(code, kBarcodeSlug, "0A 0b\n"), kScriptResultSuccess);
    EXPECT_EQ(Block(doc.Item(0), kBarcodeData), (std::vector<uint8_t>{0x0A, 0x0B}));
    EXPECT_TRUE(Block(doc.Item(0), kGroupData).empty()) << "the other plug-in's block is not touched";
    // The script text carries just the bytes; the provider adds its product name when it fills the
    // command, so the name also shows which plug-in handled the set.
    InterfacePtr<ITestSlugData> data(InstantiateAs<ITestSlugData>(doc.Item(0), kBarcodeData));
    EXPECT_EQ(data->GetProduct().GetUTF8String(), "Quadrix");

    EXPECT_EQ(Facade()->SetProperty(code, kGroupSlug, "00 01 ab"), kScriptResultSuccess);
    EXPECT_EQ(Facade()->GetProperty(code, kGroupSlug, &value), kScriptResultSuccess);
    // Reading gives one fixed form, upper case without spaces, whatever form was set.
    EXPECT_EQ(value, "0001AB");
    // Read again after the group's set, to show that the two blocks on one item stay independent.
    EXPECT_EQ(Facade()->GetProperty(code, kBarcodeSlug, &value), kScriptResultSuccess);
    EXPECT_EQ(value, "0A0B");
}

TEST_F(TwoProviders, UnknownPropertiesAndMethodsGetTheBaseAnswer) {
    std::string value = "untouched";
    const auto before = hosttest::Snapshot(doc.DB());
    // No provider on the item claims this ID, so each passes the request on to its base class, and
    // the output text stays as it was.
    EXPECT_EQ(Facade()->GetProperty(code, MakeFourCharCode("XXsd"), &value), kScriptResultUnknownProperty);
    EXPECT_EQ(Facade()->SetProperty(code, MakeFourCharCode("XXsd"), "00"), kScriptResultUnknownProperty);
    EXPECT_EQ(Facade()->CallMethod(code, kBarcodeSlug), kScriptResultUnknownProperty);
    EXPECT_EQ(value, "untouched");
    // The providers sit on page items only: the document and the application
    // know none of their properties.
    EXPECT_EQ(Facade()->GetProperty(ScriptTarget::Document(doc.Doc()), kBarcodeSlug, &value),
              kScriptResultUnknownProperty);
    EXPECT_EQ(Facade()->GetProperty(ScriptTarget::Application(), kBarcodeSlug, &value), kScriptResultUnknownProperty);
    EXPECT_EQ(hosttest::Snapshot(doc.DB()), before);
    EXPECT_EQ(UndoSteps(doc), 0);
}

TEST_F(TwoProviders, AValidSetIsOneUndoStepAndAGetSetRoundTripChangesNothing) {
    // The text ends in a zero byte, which has to survive storing and reading as the fifth byte of
    // the block.
    ASSERT_EQ(Facade()->SetProperty(code, kBarcodeSlug, "DEADBEEF00"), kScriptResultSuccess);
    EXPECT_EQ(UndoSteps(doc), 1);

    std::string value;
    ASSERT_EQ(Facade()->GetProperty(code, kBarcodeSlug, &value), kScriptResultSuccess);
    EXPECT_EQ(value, "DEADBEEF00");
    const auto before = hosttest::Snapshot(doc.DB());
    // Setting the value just read leaves the document's content the same, but it still goes
    // through the command and adds a step of its own.
    ASSERT_EQ(Facade()->SetProperty(code, kBarcodeSlug, value), kScriptResultSuccess);
    EXPECT_EQ(hosttest::Snapshot(doc.DB()), before);

    // Two undos are needed: the first takes back the repeated set, the second the original one,
    // and only then is the block empty again.
    ASSERT_TRUE(Session<ICommandProcessor>()->Undo(doc.DB()));
    ASSERT_TRUE(Session<ICommandProcessor>()->Undo(doc.DB()));
    EXPECT_TRUE(Block(doc.Item(0), kBarcodeData).empty()) << "undoing the step takes the block back";
}

TEST_F(TwoProviders, InvalidDataIsRefusedAndLeavesTheItemAndTheUndoHistoryAlone) {
    // Starts from a filled block, so a refused set that cleared or replaced it would show in the
    // snapshot.
    ASSERT_EQ(Facade()->SetProperty(code, kBarcodeSlug, "0102"), kScriptResultSuccess);
    const int32_t steps = UndoSteps(doc);
    const auto before = hosttest::Snapshot(doc.DB());
    // An odd number of digits, a letter beyond F, a "0x" prefix and a dash between bytes. The
    // provider converts the text before it creates the command, so a bad text leaves no undo step.
    for (const char* bad : {"010", "01G2", "0x01", "01-02"}) {
        EXPECT_NE(Facade()->SetProperty(code, kBarcodeSlug, bad), kScriptResultSuccess) << bad;
        EXPECT_NE(Facade()->SetProperty(code, kGroupSlug, bad), kScriptResultSuccess) << bad;
    }
    EXPECT_EQ(hosttest::Snapshot(doc.DB()), before);
    EXPECT_EQ(UndoSteps(doc), steps);
    // An empty text is a valid, empty block.
    EXPECT_EQ(Facade()->SetProperty(code, kBarcodeSlug, ""), kScriptResultSuccess);
    EXPECT_TRUE(Block(doc.Item(0), kBarcodeData).empty());
}

TEST_F(TwoProviders, ATargetWhoseDocumentIsClosedOrThatIsNoPageItemFailsWithAResult) {
    std::string value = "untouched";
    // The kind of a target must fit the object it refers to; a mismatch in either direction, or a
    // null reference, is answered as no target before the property ID matters.
    EXPECT_EQ(Facade()->GetProperty(ScriptTarget::PageItem(doc.Doc()), kBarcodeSlug, &value), kScriptResultNoTarget)
        << "the document is not a page item";
    EXPECT_EQ(Facade()->GetProperty(ScriptTarget::Document(doc.Item(0)), kBarcodeSlug, &value),
              kScriptResultNoTarget);
    EXPECT_EQ(Facade()->GetProperty(ScriptTarget::PageItem(UIDRef::gNull), kBarcodeSlug, &value),
              kScriptResultNoTarget);

    // Copied while the document is open. After the close it refers to something that is gone, and
    // both get and set must answer with a result code.
    const UIDRef item = doc.Item(0);
    SDKLayoutHelper helper;
    ASSERT_EQ(helper.CloseDocument(doc.Doc(), 0), 0);
    doc.Release();
    EXPECT_EQ(Facade()->GetProperty(ScriptTarget::PageItem(item), kBarcodeSlug, &value), kScriptResultNoTarget);
    EXPECT_EQ(Facade()->SetProperty(ScriptTarget::PageItem(item), kBarcodeSlug, "00"), kScriptResultNoTarget);
    EXPECT_EQ(value, "untouched");
}

TEST(ScriptProviders, ASecondClaimOfAnIdOnTheSameClassIsRefusedAtLoadAndLogged) {
    TestHost host(SlugPlugIns({"TestBarcodeSlug", "TestGroupSlug", "TestSlugClash"}));
    // The clash costs the later plug-in its registration; the two loaded before it must not appear
    // among the failures.
    ASSERT_EQ(host->Failures().size(), 1u);
    EXPECT_EQ(host->Failures()[0].plugIn, "TestSlugClash");
    EXPECT_NE(host->Failures()[0].reason.find("'BPsd'"), std::string::npos) << host->Failures()[0].reason;
    const auto log = HostLogLines();
    // A single log line has to name both the plug-in and the claimed ID, so the two are searched
    // for together.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("TestSlugClash") != std::string::npos && line.find("'BPsd'") != std::string::npos;
    }));

    // The first claim keeps answering; the others are untouched.
    DocumentFixture doc(DocumentFixture::Description{kLayout});
    const ScriptTarget item = ScriptTarget::PageItem(doc.Item(1));
    ASSERT_EQ(Facade()->SetProperty(item, kBarcodeSlug, "01"), kScriptResultSuccess);
    InterfacePtr<ITestSlugData> data(InstantiateAs<ITestSlugData>(doc.Item(1), kBarcodeData));
    // Both claimants would accept the ID, so the product name is what proves that the first
    // plug-in handled the set.
    EXPECT_EQ(data->GetProduct().GetUTF8String(), "Quadrix");
    std::string value;
    EXPECT_EQ(Facade()->GetProperty(item, kGroupSlug, &value), kScriptResultSuccess);
}

// A layout description carries what the providers keep on its items: set
// through them as the document opens (no undo step), written back, and
// refused with its place for a property no loaded plug-in offers or a text
// the provider refuses.
TEST_F(TwoProviders, ALayoutDescriptionCarriesTheItemsScriptPropertiesBothWays) {
    InterfacePtr<ILayoutDescription> descriptions = Session<ILayoutDescription>();
    ASSERT_TRUE(descriptions);
    // Puts the given JSON on the first item; the second has no scriptProperties, so it shows what
    // an item without data gets.
    const auto layout = [](const std::string& properties) {
        return R"({"format": "corvane-layout", "version": 1, "spreads": [{"pages": [{"size": [612, 792]}],
          "items": [{"type": "frame", "content": "text", "bounds": [72, 72, 272, 172],
                     "scriptProperties": )" + properties + R"(},
                    {"type": "frame", "bounds": [72, 200, 272, 300]}]}]})";
    };
    // The mixed case "0a0B" is deliberate: the description written below must hold the provider's
    // own form, "0A0B".
    DocumentFixture opened(DocumentFixture::Description{layout(R"({"QuadrixSlugData": "0a0B", "TessarySlugData": "01"})")});
    EXPECT_EQ(Block(opened.Item(0), kBarcodeData), (std::vector<uint8_t>{0x0A, 0x0B}));
    EXPECT_EQ(Block(opened.Item(0), kGroupData), (std::vector<uint8_t>{0x01}));
    EXPECT_TRUE(Block(opened.Item(1), kBarcodeData).empty());
    EXPECT_EQ(UndoSteps(opened), 0);

    std::string written;
    ASSERT_EQ(descriptions->WriteDescriptionText(opened.Doc(), &written), 0);
    for (const char* member : {R"("scriptProperties": {)", R"("QuadrixSlugData": "0A0B")", R"("TessarySlugData": "01")"})
        EXPECT_NE(written.find(member), std::string::npos) << member << "\n" << written;
    // The first and last place found are the same, so the word occurs once, although the layout
    // has two items.
    EXPECT_EQ(written.find("scriptProperties"), written.rfind("scriptProperties")) << "an item without data has none";
    // The written text must open again and give the same bytes, which closes the round trip.
    DocumentFixture again(DocumentFixture::Description{written});
    EXPECT_EQ(Block(again.Item(0), kBarcodeData), (std::vector<uint8_t>{0x0A, 0x0B}));

    // Each message starts with the path of the faulty place. A fault in one property ends the path
    // with its name, as in the first three cases; a value that is no object at all stops at
    // scriptProperties.
    const struct {
        const char* properties;
        const char* message;
    } refused[] = {
        {R"({"NoSuchSlugData": "00"})",
         "spreads[0].items[0].scriptProperties.NoSuchSlugData: no loaded plug-in offers the script property"},
        {R"({"QuadrixSlugData": "0x01"})",
         "spreads[0].items[0].scriptProperties.QuadrixSlugData: the plug-in that offers \"QuadrixSlugData\" refuses"},
        {R"({"QuadrixSlugData": 1})", "spreads[0].items[0].scriptProperties.QuadrixSlugData: must be a text"},
        {R"(["QuadrixSlugData"])", "spreads[0].items[0].scriptProperties: must be an object"},
    };
    for (const auto& c : refused) {
        UIDRef doc;
        EXPECT_NE(descriptions->OpenDescriptionText(layout(c.properties), &doc), 0) << c.properties;
        // Keeps the error of this refused description from carrying over into the next case; the
        // message checked below is kept by the description interface and is still there.
        ClearGlobalErrorCode();
        EXPECT_NE(descriptions->GetLastErrorMessage().GetUTF8String().find(c.message), std::string::npos)
            << descriptions->GetLastErrorMessage().GetUTF8String();
    }
}

// The target is a valid page item, so the answer is an unknown property and not a missing target.
TEST(ScriptProviders, WithoutTheirPlugInsTheIdsAreUnknown) {
    TestHost host(SlugPlugIns({}));
    DocumentFixture doc(DocumentFixture::Description{kLayout});
    std::string value;
    EXPECT_EQ(Facade()->GetProperty(ScriptTarget::PageItem(doc.Item(0)), kBarcodeSlug, &value),
              kScriptResultUnknownProperty);
}

}  // namespace

namespace {

// Wraps the JSON as a resource called classes.json and reads it with the prefix 0x7E1C00. The
// resource points into the caller's text without a copy of its own here, so that text must live
// until the call returns.
bool Read(const std::string& json, std::vector<host::script::ScriptProviderDeclaration>* out, std::string* error) {
    const HostResourceFile file{"classes.json", json.data(), json.size()};
    return host::script::ReadScriptProviders(file, PluginID{0x7E1C00}, out, error);
}

TEST(ScriptProviderResources, DeclarationsReadWithTheirDefaultsAndMalformedOnesAreRefusedByName) {
    std::vector<host::script::ScriptProviderDeclaration> out;
    std::string error;
    // The first property has no name, which is allowed; the ID is what a property cannot do
    // without.
    ASSERT_TRUE(Read(R"({ "scriptProviders": [ { "class": "kSplineItemBoss", "impl": "+0x24", "name": "P",
        "properties": [ { "id": "BPsd" }, { "id": "TYsd", "name": "two" } ] } ] })", &out, &error)) << error;
    ASSERT_EQ(out.size(), 1u);
    const host::script::ScriptProviderDeclaration& p = out[0];
    EXPECT_EQ(p.target, kSplineItemBoss);
    // A number written with a plus sign is added to the plug-in's prefix: 0x7E1C00 + 0x24 =
    // 0x7E1C24.
    EXPECT_EQ(p.entry.impl, ImplementationID{0x7E1C24});
    EXPECT_EQ(p.entry.iid, PMIID{0x7E1C24}) << "the provider's interface defaults to its implementation's number";
    EXPECT_EQ(p.properties.size(), 2u);
    EXPECT_EQ(p.properties[1].id, MakeFourCharCode("TYsd"));

    // In order: a list that is an object, a provider without properties, one with an empty list of
    // them, an ID of three characters, and a class name that is not known.
    const char* const bad[] = {
        R"({ "scriptProviders": {} })",
        R"({ "scriptProviders": [ { "class": "kPageItemBoss", "impl": "+0x24" } ] })",
        R"({ "scriptProviders": [ { "class": "kPageItemBoss", "impl": "+0x24", "properties": [] } ] })",
        R"({ "scriptProviders": [ { "class": "kPageItemBoss", "impl": "+0x24", "properties": [ { "id": "BPs" } ] } ] })",
        R"({ "scriptProviders": [ { "class": "kNoSuchBoss", "impl": "+0x24", "properties": [ { "id": "BPsd" } ] } ] })",
    };
    for (const char* json : bad) {
        std::vector<host::script::ScriptProviderDeclaration> none;
        // Emptied for each case, so that the file name found below comes from this refusal and not
        // from the one before.
        error.clear();
        EXPECT_FALSE(Read(json, &none, &error)) << json;
        EXPECT_NE(error.find("classes.json"), std::string::npos) << error;
    }
}

}  // namespace
