// The price style of a link's new text: which of the style's three parts a
// price takes, the dollars/cents/all edits of the number, the currency
// symbol, and the formatting of the decimal part and the symbol.
//
// A trailing symbol goes directly behind the two decimals, in front of a
// price tail, and the formatting ranges are taken from where the decimals
// and the symbol really are, so the tail never gets the price formatting.
#include <algorithm>
#include <cstring>

#include "CreateObject.h"
#include "fonts/BarcodeFontRange.h"
#include "IBoolData.h"
#include "IRealNumberData.h"
#include "ITextAttributeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/import/RangeImport.h"
#include "docops/text/TextRanges.h"
#include "engine/text/VNCVPullStoryCallback.h"
#include "records/definitions/RecordDefinition.h"
#include "records/settings/MergeModuleMode.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsRadix(char16_t c) { return c == u'.' || c == u','; }

// Digit, digit, preceded by a radix, just before `end`.
bool HasTwoDecimals(const WideString& text, int32_t end) {
    // The length test comes first, so that no index falls below 0. For "12.99" and end 5, the
    // characters at 4 and 3 must be digits and the one at 2 a radix.
    return end >= 3 && IsDigit(text[end - 1]) && IsDigit(text[end - 2]) && IsRadix(text[end - 3]);
}

// Turns a 16.16 fixed-point number into a real one: 98304 gives 1.5.
double Fixed(int32_t value) { return static_cast<double>(value) / 65536.0; }

// Point sizes stay within what the host can set.
double ClampSize(double size) {
    // The bounds have a tiny margin, so a size that misses 2 or 720 by a rounding error passes
    // unchanged. A size of 0 becomes 2.
    if (size < 1.99999999) return 2.0;
    if (size > 720.00000001) return 720.0;
    return size;
}

// A count that runs past the end is cut there, but `from` must not lie beyond the text, or substr
// throws.
std::u16string Sub(const WideString& text, int32_t from, int32_t count) {
    return text.UTF16().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
}

// Sets a single attribute and leaves the range's other formatting as it is. An empty range, or an
// attribute that cannot be created, is passed over silently.
void Apply(ITextModel* story, int32_t start, int32_t length, ClassID cls, double number) {
    if (length <= 0) return;
    InterfacePtr<IRealNumberData> data(CreateObject2<IRealNumberData>(cls));
    if (!data) return;
    data->Set(number);
    AttributeBossList list;
    list.ApplyAttribute(data.get());
    ApplyTextAttributes(story, start, length, list);
}

void ApplyFlag(ITextModel* story, int32_t start, int32_t length, ClassID cls) {
    if (length <= 0) return;
    InterfacePtr<IBoolData> data(CreateObject2<IBoolData>(cls));
    if (!data) return;
    data->Set(true);
    AttributeBossList list;
    list.ApplyAttribute(data.get());
    ApplyTextAttributes(story, start, length, list);
}

// Gives 0 when the attribute cannot be read; a point size computed from that ends at the lower
// limit of ClampSize.
double RealInEffect(ITextModel* story, int32_t index, ClassID cls) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils) return 0;
    InterfacePtr<IRealNumberData> data(
        static_cast<IRealNumberData*>(utils->QueryAttributeInEffect(::GetUIDRef(story), index, cls, IID_IREALNUMBERDATA)));
    return data ? data->Get() : 0;
}

PMString SymbolText(const CurrencySymbol& currency) {
    PMString symbol;
    // The first byte holds the length. It is limited to the array's size, so that a wrong length
    // cannot read past the array.
    const uint8_t length = std::min<uint8_t>(currency.string[0], sizeof currency.string - 1);
    symbol.SetPlatformString(std::string_view(reinterpret_cast<const char*>(currency.string + 1), length));
    symbol.SetTranslatable(false);
    return symbol;
}

}  // namespace

// Edits the story and the local `text` in step, with `a` as the end of the price inside both. It
// needs newText as ReplaceLinkText left it, and it leaves pricePart, the tail length and the
// symbol length for FormatPriceParts.
int16_t VNCVPullStoryCallback::ApplyPriceStyle(ITextModel* story) {
    isPrice = 0;
    pricePart = 0;
    priceFormat = 0;
    priceTailLength = 0;
    trailingSymbolLength = 0;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    if (valueStatus != 0 || !priceStyle || replacing || newText.IsEmpty() ||
        !(MergeModuleMode == 1 || prefs.priceFunctionsInCorvane))
        return 0;
    WideString text = newText;
    const int32_t n = text.Length();
    // The last radix decides. In "12.99 each" it is at 2, two digits follow and then a blank, so
    // the tail is 5 long and the price ends at 5. In "12.99 ea." the last radix is the final
    // period, so no tail is found.
    if (n > 2 && prefs.textPullOption) {
        int32_t radix = -1;
        for (int32_t i = n - 1; i >= 0 && radix < 0; --i)
            if (IsRadix(text[i])) radix = i;
        if (radix >= 0 && radix + 2 < n && IsDigit(text[radix + 1]) && IsDigit(text[radix + 2]) &&
            (radix + 3 == n || !IsDigit(text[radix + 3])) && radix + 3 < n)
            priceTailLength = n - (radix + 3);
    }
    int32_t a = n - priceTailLength;  // where the price ends
    if (a < 3) return 0;
    const bool twoDecimals = HasTwoDecimals(text, a);
    if (priceStyle->checkPrice) {
        if (!twoDecimals) return 0;
        isPrice = 1;
        const bool zeroDecimals = text[a - 2] == u'0' && text[a - 1] == u'0';
        bool zeroUnits = true;
        for (int32_t i = 0; i < a - 3; ++i) zeroUnits = zeroUnits && text[i] == u'0';
        // "0.99" and ".99" take part 1, "12.00" takes part 2, and "12.99" or "0.00" take part 0.
        // Any character other than 0 ahead of the radix counts as units, so "$0.99" takes part 0.
        // Without checkPrice, part 0 is used.
        pricePart = zeroUnits && !zeroDecimals ? 1 : (!zeroUnits && zeroDecimals ? 2 : 0);
    }
    const PricePair& pair = priceStyle->pairs[pricePart];
    priceFormat = pair.price.format;
    const int32_t before = text.Length();
    if (priceFormat != 0) {
        if (!twoDecimals) return 0;
        isPrice = 1;
        switch (priceFormat) {
            case 1:  // dollars: the radix, the decimals and the tail go
                // In "12.99 each" the price ends at 5, so 8 characters from offset 2 go and "12"
                // remains.
                if (DeleteTextRange(story, linkStart + a - 3, 3 + priceTailLength) != 0) return 0;
                text = WideString(Sub(text, 0, a - 3));
                priceTailLength = 0;
                a -= 3;
                break;
            case 2:  // cents: everything before the decimals goes
                // "12.99 each" becomes "99 each"; the tail stays, and the price now ends at 2.
                if (DeleteTextRange(story, linkStart, a - 2) != 0) return 0;
                text = WideString(Sub(text, a - 2, text.Length() - (a - 2)));
                a = 2;
                break;
            case 3: {  // all: the radix is replaced (or removed)
                if (DeleteTextRange(story, linkStart + a - 3, 1) != 0) return 0;
                std::u16string t = text.UTF16();
                t.erase(static_cast<std::size_t>(a - 3), 1);
                --a;
                // Mode 0 turns "12.99" into "1299". Modes 2 and 4 put in a comma and the other
                // modes a period, again ahead of the last two digits. Modes 3 and 4 also make
                // FormatPriceParts style the radix with the decimals.
                const int16_t mode = pair.price.useRadix;
                if (mode != 0) {
                    const char16_t radix = mode == 2 || mode == 4 ? u',' : u'.';
                    int32_t at = linkStart + a - 2;
                    InsertTextWithAttrs(story, &at, PMString(std::u16string(1, radix)));
                    t.insert(static_cast<std::size_t>(a - 2), 1, radix);
                    ++a;
                }
                text = WideString(t);
                break;
            }
            default:
                // An unknown format is not taken for a price, so FormatPriceParts does nothing
                // either.
                isPrice = 0;
                return 0;
        }
    }
    const CurrencySymbol& currency = pair.currency;
    if (currency.enable && currency.string[0]) {
        const PMString symbol = SymbolText(currency);
        const std::u16string sym = WideString(symbol).UTF16();
        const int32_t symLength = static_cast<int32_t>(sym.size());
        std::u16string t = text.UTF16();
        if (!currency.insAfter) {
            // A symbol already at the start is not added again. Otherwise the first character is
            // replaced by the symbol and itself, which gives the symbol that character's
            // formatting, and the price end moves by the symbol's length.
            if (t.compare(0, sym.size(), sym) != 0 && !t.empty()) {
                PMString replacement = symbol;
                replacement.Append(static_cast<char32_t>(t[0]));
                ReplaceTextRangeWithAttrs(story, linkStart, 1, replacement, 0);
                t.insert(0, sym);
                a += symLength;
            }
        } else if (t.size() >= sym.size() && t.compare(t.size() - sym.size(), sym.size(), sym) == 0) {
            // The symbol is already there and was counted in the tail. For "12.99€" the tail drops
            // from 1 to 0 and the symbol length becomes 1, so the same character is not subtracted
            // twice later.
            trailingSymbolLength = symLength;
            priceTailLength = std::max<int32_t>(0, priceTailLength - symLength);
        } else if (a >= 1) {
            // The symbol follows the two decimals, ahead of any tail.
            PMString replacement(std::u16string(1, t[static_cast<std::size_t>(a - 1)]));
            replacement.Append(symbol);
            replacement.SetTranslatable(false);
            // Rewriting the last price character together with the symbol puts the symbol in front
            // of the tail, as in "12.99€ each". For the dollars format it follows the last digit
            // of the units.
            ReplaceTextRangeWithAttrs(story, linkStart + a - 1, 1, replacement, 0);
            t.insert(static_cast<std::size_t>(a), sym);
            trailingSymbolLength = symLength;
        }
        text = WideString(t);
    }
    newText = text;
    // One difference covers the number edits and the symbol together. The link length must be
    // updated before the tag is reapplied, because the tagged range is computed from it.
    const int32_t delta = text.Length() - before;
    ChangeLinkLength(delta);
    ReapplyLinkTag(story, linkStart, linkLength - linkEndsThread);
    return 0;
}

// Relies on the lengths and the price part set by ApplyPriceStyle for the same link. It changes
// formatting and no characters, so the offsets computed here hold to the end.
int16_t VNCVPullStoryCallback::FormatPriceParts(ITextModel* story) {
    // The bar-code keyword's symbol text, from the link's second character on.
    if (barcodeSymbolFont) ApplyFontToTextRange(story, linkStart + 1, linkLength - linkEndsThread - 1);
    const VNCVAppPrefsRec& prefs = AppPrefs();
    if (valueStatus != 0 || !priceStyle || replacing || !isPrice || newText.IsEmpty() ||
        !(MergeModuleMode == 1 || prefs.priceFunctionsInCorvane))
        return 0;
    const PricePair& pair = priceStyle->pairs[pricePart];
    const CurrencySymbol& currency = pair.currency;
    const int32_t symLength = currency.enable && currency.string[0] ? WideString(SymbolText(currency)).Length() : 0;
    const bool leading = symLength > 0 && !currency.insAfter;
    const int32_t textEnd = linkStart + linkLength - linkEndsThread;
    // Where the two decimals end: before the tail and a trailing symbol.
    const int32_t decimalsEnd = textEnd - priceTailLength - (leading ? 0 : trailingSymbolLength);
    double c = 0;
    if (pair.price.format == 3) {
        const int32_t numberStart = linkStart + (leading ? symLength : 0);
        const int16_t mode = pair.price.useRadix;
        // With the decimals ending at 105, the styled range starts at 103, or at 102 when the
        // radix is included.
        const int32_t f = decimalsEnd - 2 - (mode == 3 || mode == 4 ? 1 : 0);
        const int32_t l = decimalsEnd;
        // Size and baseline are read at the number's first character, behind a leading symbol,
        // before any part is changed.
        const double h = RealInEffect(story, numberStart, kTextAttrPointSizeBoss);
        c = RealInEffect(story, numberStart, kTextAttrBaselineShiftBoss);
        // Tracking acts on the space after a character, so it goes on the one in front of the
        // decimals, provided that one still belongs to the link.
        if (f != l && f > linkStart && pair.price.kernCents)
            Apply(story, f - 1, 1, kTextAttrTrackingBoss, Fixed(pair.price.kernCentsAmount) / 1000.0);
        if (f < l && f >= linkStart) {
            if (pair.price.specialCents) {
                // Both factors scale with the number's size: with h at 24, a first factor of 0.5
                // gives 12 points, and a second of 0.25 raises the baseline by 6 above c.
                Apply(story, f, l - f, kTextAttrPointSizeBoss, ClampSize(Fixed(pair.price.specialCentsFirst) * h));
                Apply(story, f, l - f, kTextAttrBaselineShiftBoss, Fixed(pair.price.specialCentsSecond) * h + c);
            } else {
                ApplyFlag(story, f, l - f, kTextAttrSuperscriptBoss);
                Apply(story, f, l - f, kTextAttrBaselineShiftBoss, c);
            }
            if (pair.price.underline) ApplyFlag(story, f, l - f, kTextAttrUnderlineBoss);
        }
    }
    if (symLength > 0) {
        int32_t symStart = leading ? linkStart : decimalsEnd;
        // If the symbol is not found right behind the decimals, it is taken to be at the end of
        // the link.
        if (!leading && WideString(SymbolText(currency)).UTF16() != Sub(newText, decimalsEnd - linkStart, symLength))
            symStart = textEnd - symLength;
        if (currency.superior) {
            ApplyFlag(story, symStart, symLength, kTextAttrSuperscriptBoss);
        } else if (currency.sizeSymbol) {
            // Scaled from the size captured off the old text, not from the size read above; c is 0
            // unless the format is 3.
            Apply(story, symStart, symLength, kTextAttrPointSizeBoss, ClampSize(Fixed(currency.size) * pricePointSize));
            Apply(story, symStart, symLength, kTextAttrBaselineShiftBoss, Fixed(currency.offset) * pricePointSize + c);
        }
        if (currency.kernSymbol) {
            // The gap between symbol and number is what changes: a leading symbol is tracked on
            // its last character, a trailing one on the character before it.
            const int32_t kernAt = leading ? symStart + symLength - 1 : symStart - 1;
            if (kernAt >= linkStart)
                Apply(story, kernAt, 1, kTextAttrTrackingBoss, Fixed(currency.kernAmount) / 1000.0);
        }
    }
    return 0;
}
