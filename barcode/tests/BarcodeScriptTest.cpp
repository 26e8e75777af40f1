// The script property 'BPsd': a bar-code frame's whole tag block as
// hexadecimal text, read and written through the host's script facade.
#include <gtest/gtest.h>

#include <cstring>

#include "DocumentFixture.h"
#include "FourCharCode.h"
#include "HexText.h"
#include "IAdornmentList.h"
#include "IScriptFacade.h"
#include "IScriptProvider.h"
#include "InterfacePtr.h"
#include "QDXMIDs.h"
#include "QuadrixTestSupport.h"
#include "SessionHelpers.h"
#include "frametag/FrameTagData.h"
#include "tags/BarcodeChunk.h"
#include "tags/FrameBarcodeDefinition.h"

namespace {

constexpr ScriptID kBarcodeSlugProperty = MakeFourCharCode("BPsd");

class BarcodeScript : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so the host is up before the document
    // is made and outlives it. Keep `host_` ahead of `doc_`.
    BarcodeScript() : host_(quadrixtest::LinkedQuadrix()), doc_(2) {}

    static InterfacePtr<IScriptFacade> Facade() { return hosttest::Session<IScriptFacade>(); }
    // The value starts as "untouched", so an empty result proves that the provider wrote an empty
    // text and did not just leave the string alone.
    std::string Get(const UIDRef& item) {
        std::string value = "untouched";
        EXPECT_EQ(Facade()->GetProperty(ScriptTarget::PageItem(item), kBarcodeSlugProperty, &value),
                  kScriptResultSuccess);
        return value;
    }
    // Hands back the raw result, because some tests expect the call to fail.
    int32_t Set(const UIDRef& item, const std::string& value) {
        return Facade()->SetProperty(ScriptTarget::PageItem(item), kBarcodeSlugProperty, value);
    }
    static BarcodeDefinition Definition() {
        BarcodeDefinition d;
        SetDefaultBarcodeDefinition(d);
        std::strcpy(d.data, "script");
        return d;
    }

    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
};

}  // namespace

TEST_F(BarcodeScript, GetThenSetLeavesTheBlockAndTheMarker) {
    const UIDRef frame = doc_.Item(0);
    // A frame with no tag block answers with empty text and success, not with an error.
    EXPECT_EQ(Get(frame), "");
    ASSERT_EQ(StoreFrameBarcodeDefinition(frame, Definition()), 0);
    const std::vector<uint8_t> before = quadrixtest::TagBlockOf(frame);
    const std::string text = Get(frame);
    EXPECT_EQ(text, host::HexFromBytes(before));
    // The text written is upper-case digits without separators, although reading is more lenient.
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(Set(frame, text), kScriptResultSuccess);
    EXPECT_EQ(quadrixtest::TagBlockOf(frame), before);
    EXPECT_TRUE(quadrixtest::HasBarcodeMarker(frame));

    // Copied to another frame, the block makes it a bar-code frame.
    const UIDRef other = doc_.Item(1);
    // Nothing but the text is passed on. The marker on the second frame therefore comes from
    // setting the property, which looks for a definition in the new block.
    EXPECT_EQ(Set(other, text), kScriptResultSuccess);
    EXPECT_TRUE(quadrixtest::HasBarcodeMarker(other));
    BarcodeDefinition read;
    ASSERT_EQ(ReadFrameBarcodeDefinition(other, &read), 0);
    EXPECT_STREQ(read.data, "script");
}

// White space between bytes and a trailing line end are skipped, and lower-case digits count.
// These two bytes are no sound tag store, yet they are kept as given: the property checks the
// digits, not the structure.
TEST_F(BarcodeScript, SetParsesSeparatedDigitsOfEitherCase) {
    const UIDRef frame = doc_.Item(0);
    EXPECT_EQ(Set(frame, "0A 0b\n"), kScriptResultSuccess);
    EXPECT_EQ(quadrixtest::TagBlockOf(frame), (std::vector<uint8_t>{0x0A, 0x0B}));
    EXPECT_EQ(Get(frame), "0A0B");
}

TEST_F(BarcodeScript, BadTextFailsAndChangesNothing) {
    const UIDRef frame = doc_.Item(0);
    // A known block goes in first, so that "nothing changed" can be told from "cleared".
    ASSERT_EQ(Set(frame, "0102"), kScriptResultSuccess);
    // "41A" has half a byte left over. "01G2" starts with a good byte, which shows that the whole
    // text is parsed before anything is stored. The prefix in "0x01" is refused because x is no
    // digit.
    for (const char* bad : {"41A", "4G", "01G2", "0x01"}) {
        EXPECT_EQ(Set(frame, bad), kScriptResultFailure) << bad;
        EXPECT_EQ(quadrixtest::TagBlockOf(frame), (std::vector<uint8_t>{1, 2})) << bad;
    }
}

TEST_F(BarcodeScript, ABlockWithoutADefinitionTakesTheMarkerAway) {
    const UIDRef frame = doc_.Item(0);
    ASSERT_EQ(StoreFrameBarcodeDefinition(frame, Definition()), 0);
    ASSERT_TRUE(quadrixtest::HasBarcodeMarker(frame));
    // A sound store with another chunk only.
    EXPECT_EQ(Set(frame, "0000000A00000001 00000002 41414141 0102"), kScriptResultSuccess);
    // The text above reads as a header announcing 0A = 10 bytes, then a chunk of length 2, key
    // AAAA and payload 01 02: 4 + 4 + 2 = 10. The store is sound but has no definition, so the
    // marker goes.
    EXPECT_FALSE(quadrixtest::HasBarcodeMarker(frame));
    EXPECT_FALSE(HasFrameBarcodeDefinition(frame));
    // An empty text stores an empty block: every chunk is gone.
    ASSERT_EQ(StoreFrameBarcodeDefinition(frame, Definition()), 0);
    EXPECT_EQ(Set(frame, ""), kScriptResultSuccess);
    EXPECT_EQ(Get(frame), "");
    EXPECT_FALSE(quadrixtest::HasBarcodeMarker(frame));
}

TEST_F(BarcodeScript, OnlyPageItemsOfADocumentAnswer) {
    const UIDRef frame = doc_.Item(0);
    // Asks the frame's provider directly, without the facade, so that targets other than the frame
    // can be handed to it.
    InterfacePtr<IScriptProvider> provider(InstantiateAs<IScriptProvider>(frame, PMIID{0x169B24}));
    ASSERT_TRUE(provider);
    ScriptRequest request;
    request.id = kBarcodeSlugProperty;
    request.target = ScriptTarget::Document(doc_.Doc());
    // A wrong target for a known property is a failure, whereas a property not known here gives a
    // different result below.
    EXPECT_EQ(provider->HandleRequest(&request), kScriptResultFailure);
    request.target = ScriptTarget::Application();
    EXPECT_EQ(provider->HandleRequest(&request), kScriptResultFailure);
    // Other properties and methods go to the base.
    request.target = ScriptTarget::PageItem(frame);
    request.id = MakeFourCharCode("XXsd");
    EXPECT_EQ(provider->HandleRequest(&request), kScriptResultUnknownProperty);
    request.id = kBarcodeSlugProperty;
    // The right ID is not enough: the same code used as a method is passed on like a foreign one.
    request.access = ScriptRequest::kMethod;
    EXPECT_EQ(provider->HandleRequest(&request), kScriptResultUnknownProperty);
}
