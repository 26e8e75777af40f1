// Price styles on pulled link text: which part a price takes, the dollars,
// cents and all edits, the currency symbol (never twice, and a trailing one
// ahead of a price tail), the decimal and symbol formatting with its size
// limits, and texts too short to be prices.
#include <gtest/gtest.h>

#include "IBoolData.h"
#include "IRealNumberData.h"
#include "ITextAttributeUtils.h"
#include "TextPullSupport.h"

namespace {

using pulltest::TextPull;
using recordtest::P;
using recordtest::Set;

template <class T>
InterfacePtr<T> InEffect(const UIDRef& story, int32_t index, ClassID cls, PMIID iid) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    return InterfacePtr<T>(static_cast<T*>(utils->QueryAttributeInEffect(story, index, cls, iid)));
}
double SizeAt(const UIDRef& story, int32_t index) {
    auto size = InEffect<IRealNumberData>(story, index, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA);
    return size ? size->Get() : 0;
}
bool SuperscriptAt(const UIDRef& story, int32_t index) {
    auto on = InEffect<IBoolData>(story, index, kTextAttrSuperscriptBoss, IID_IBOOLDATA);
    return on && on->Get();
}

class PriceStyle : public TextPull {
protected:
    PriceStyle() { AppPrefs().priceFunctionsInCorvane = 1; }

    // Pulls `value` through a link with the style made by `edit`.
    template <class Edit>
    std::string Price(const std::string& value, Edit edit) {
        UseData("k1," + value + ",1\r\n");
        StyleRecord style{};
        InitNewStyleRecord(&style);
        edit(style);
        EXPECT_EQ(PutStyleRecordIn(LoadedRecordDefinitionSets, Definition(), P("Money"), &style, 0), 0);
        Open(u"[XXXX]");
        PMString keys[4];
        FillTagDataKeyNames(keys, 0);
        dbLinkRec link{};
        datatagtest::SetPStr(link.key, "k");
        datatagtest::SetPStr(link.extractionRecord, "City");
        datatagtest::SetPStr(link.styleRecord, "Money");
        void* block = nullptr;
        EXPECT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        EXPECT_EQ(manager->ApplyDataTag(Model().get(), keys, block, 1, 4), 0);
        Pull();
        EXPECT_EQ(EngineStatus, 0);
        const std::string text = Utf8();
        return text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
    }
    static void Symbol(CurrencySymbol& currency, const std::string& text, uint8_t after) {
        currency.enable = 1;
        Set(currency.string, text);
        currency.insAfter = after;
    }
};

TEST_F(PriceStyle, ThePartAndFormatDecideTheNumbersText) {
    struct Case {
        int line;
        std::string value;
        uint8_t checkPrice;
        int16_t part, format, radix;
        std::string expected;
    } cases[] = {
        {__LINE__, "1.00", 1, 2, 1, 0, "1"},       // decimals "00": price part 2, dollars
        {__LINE__, "0.99", 1, 1, 2, 0, "99"},      // units all zeros: price part 1 (cents here)
        {__LINE__, "0.99", 1, 0, 2, 0, "0.99"},    // ... so price part 0's cents never applies
        {__LINE__, "12.34", 1, 0, 2, 0, "34"},     // cents
        {__LINE__, "12.34", 0, 0, 2, 0, "34"},     // no price check: price part 0
        {__LINE__, "12.34", 1, 0, 3, 2, "12,34"},  // all, radix ","
        {__LINE__, "12.34", 1, 0, 3, 4, "12,34"},  // all, radix "," counted with the decimals
        {__LINE__, "12.34", 1, 0, 3, 0, "1234"},   // all without a radix mode
        {__LINE__, "12.3", 1, 0, 1, 0, "12.3"},    // one decimal: no price
        {__LINE__, "12", 0, 0, 1, 0, "12"},        // fewer than three characters
        {__LINE__, ".5", 0, 0, 3, 0, ".5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string got = Price(c.value, [&](StyleRecord& s) {
            s.checkPrice = c.checkPrice;
            s.pairs[c.part].price.format = c.format;
            s.pairs[c.part].price.useRadix = c.radix;
        });
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PriceStyle, TheCurrencySymbolIsAddedOnceAndATrailingOneGoesBeforeTheTail) {
    AppPrefs().textPullOption = 1;  // prices may have a tail
    EXPECT_EQ(Price("12.34", [](StyleRecord& s) { Symbol(s.pairs[0].currency, "$", 0); }), "$12.34");
    EXPECT_EQ(Price("$12.34", [](StyleRecord& s) { Symbol(s.pairs[0].currency, "$", 0); }), "$12.34");
    EXPECT_EQ(Price("12.34", [](StyleRecord& s) { Symbol(s.pairs[0].currency, "E", 1); }), "12.34E");
    EXPECT_EQ(Price("12.34E", [](StyleRecord& s) { Symbol(s.pairs[0].currency, "E", 1); }), "12.34E");

    // A trailing symbol with a tail sits behind the decimals, and only the
    // symbol gets the symbol's formatting, never the tail.
    EXPECT_EQ(Price("12.34 each", [](StyleRecord& s) {
                  s.checkPrice = 1;
                  Symbol(s.pairs[0].currency, "E", 1);
                  s.pairs[0].currency.superior = 1;
              }),
              "12.34E each");
    EXPECT_TRUE(SuperscriptAt(story_, 6));  // "[12.34" then "E"
    for (int32_t i = 7; i < 12; ++i) EXPECT_FALSE(SuperscriptAt(story_, i)) << i;
    EXPECT_FALSE(SuperscriptAt(story_, 5));

    // Dollars drop the tail with the decimals.
    EXPECT_EQ(Price("12.34 each", [](StyleRecord& s) { s.pairs[0].price.format = 1; }), "12");
}

TEST_F(PriceStyle, DecimalSizesStayBetweenTwoAnd720Points) {
    struct Case {
        int32_t factor;
        double expected;
    } cases[] = {
        {0x8000, 6.0},         // half of the 12-point digit
        {0x0100, 2.0},         // far below two points
        {100 * 0x10000, 720.0},  // far above 720
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(Price("12.34", [&](StyleRecord& s) {
                      s.pairs[0].price.format = 3;
                      s.pairs[0].price.useRadix = 1;
                      s.pairs[0].price.specialCents = 1;
                      s.pairs[0].price.specialCentsFirst = c.factor;
                  }),
                  "12.34");
        EXPECT_EQ(SizeAt(story_, 1), 12.0);  // the units keep their size
        EXPECT_EQ(SizeAt(story_, 4), c.expected);
        EXPECT_EQ(SizeAt(story_, 5), c.expected);
    }
    // Without special cents the decimals are superscript.
    Price("12.34", [](StyleRecord& s) { s.pairs[0].price.format = 3; s.pairs[0].price.useRadix = 1; });
    EXPECT_FALSE(SuperscriptAt(story_, 2));
    EXPECT_TRUE(SuperscriptAt(story_, 4));
    EXPECT_TRUE(SuperscriptAt(story_, 5));
}

}  // namespace
