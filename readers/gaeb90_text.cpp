#include "readers/gaeb90_text.h"

#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/text_parts.h"

namespace varnet {

std::u16string Gaeb90ShortText(const std::vector<std::u16string>& lines) {
    TRichParas paras;
    for (const auto& line : lines) {
        TRichPara p;
        p.Runs.push_back(MakeRun(line, TRunStyle{}));
        paras.push_back(std::move(p));
    }
    return ParasToPlainText(paras);
}

namespace {

// Writes the text of one complement line: the apostrophes around the value go; a blank
// separates caption and value when the value is not empty. The value may span lines. A
// bidder's complement ("31B") with an empty value is a line to write in, as in the other
// formats; an owner's empty value leaves nothing. A bidder's complement is noted with its
// label as mark, the text before the value as caption, and what stands in the value's place.
class TComplementWriter {
  public:
    explicit TComplementWriter(TBidderComplements* complements) : FComplements(complements) {}

    void Line(std::u16string_view text, std::u16string_view marker, std::u16string& out) {
        if (marker != FMarker) {
            FMarker = std::u16string(marker);
            FInValue = false;
            FValueSeen = false;
            FCaption.clear();
        }
        if (marker.empty()) {
            out += text;
            return;
        }
        for (char16_t c : text) {
            if (c == u'\'') {
                if (!FInValue) {
                    FInValue = true;
                    FValueHasText = false;
                    FBlankPending = !out.empty() && out.back() != u' ';
                    FValue.clear();
                } else {
                    FInValue = false;
                    if (!FValueHasText && ForBidder()) {
                        if (!out.empty() && out.back() != u' ') out += u' ';
                        out += ComplementBlank();
                    }
                    Note();
                    FValueSeen = true;
                }
                continue;
            }
            if (FInValue && !FValueHasText) {
                if (c == u' ') continue; // blanks before the value are the separator's job
                FValueHasText = true;
                if (FBlankPending) out += u' ';
            }
            out += c;
            if (FInValue)
                FValue += c;
            else if (!FValueSeen)
                FCaption += c;
        }
    }

  private:
    bool ForBidder() const { return !FMarker.empty() && FMarker.back() == u'B'; }

    void Note() {
        if (!ForBidder() || !FComplements) return;
        TBidderComplement noted;
        noted.Mark =
            std::u16string(Trim(std::u16string_view(FMarker).substr(0, FMarker.size() - 1)));
        noted.Caption = std::u16string(Trim(FCaption));
        noted.LeftEmpty = !FValueHasText;
        noted.PrintedBody =
            noted.LeftEmpty ? std::u16string(ComplementBlank()) : std::u16string(Trim(FValue));
        AddBidderComplement(*FComplements, std::move(noted));
    }

    TBidderComplements* FComplements;
    std::u16string FMarker;
    bool FInValue = false;
    bool FValueHasText = false;
    bool FBlankPending = false;
    bool FValueSeen = false; // the complement's value is closed: what follows is its tail
    std::u16string FCaption;
    std::u16string FValue;
};

} // namespace

TRichParas Gaeb90LongTextToParas(const std::vector<TGaeb90TextLine>& lines,
                                 TBidderComplements* bidderComplements) {
    TRichBuilder builder;
    TComplementWriter complements(bidderComplements);
    std::u16string current;
    bool open = false;
    auto flush = [&] {
        builder.AddText(current, TRunStyle{});
        builder.EndPara();
        current.clear();
        open = false;
    };
    for (const auto& line : lines) {
        if (Trim(line.Text).empty()) {
            if (open) flush();
            builder.EndPara(); // an empty line is an empty paragraph
            complements.Line(u"", line.Marker, current);
            continue;
        }
        complements.Line(line.Text, line.Marker, current);
        open = true;
        if (line.Text.size() < kGaeb90FullTextLine) flush();
    }
    if (open) flush();
    return builder.Build();
}

} // namespace varnet
