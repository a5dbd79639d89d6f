#include "readers/long_texts_ahead.h"

#include "readers/long_text.h"

#include <iterator>
#include <system_error>
#include <utility>

namespace varnet {

TLongTextsAhead::TLongTextsAhead(std::vector<std::u16string_view> texts)
    : FTexts(std::move(texts)), FConverted(std::make_unique<TConverted[]>(FTexts.size())) {
    try {
        FHelper = std::thread([this] { RunHelper(); });
    } catch (const std::system_error&) {
        // Every text is converted when asked for.
    }
}

TLongTextsAhead::~TLongTextsAhead() {
    FStop = true;
    if (FHelper.joinable()) FHelper.join();
}

// From the last text back, while the builder converts from the first on what the helper has
// not reached: they share the texts between them and meet somewhere, without waiting for each
// other but for the one text the helper may be at.
void TLongTextsAhead::RunHelper() {
    for (std::size_t i = FTexts.size(); i-- > 0 && !FStop;) {
        TConverted& converted = FConverted[i];
        int expected = kWaiting;
        // The builder has come this far already and converts this one itself.
        if (!converted.State.compare_exchange_strong(expected, kTaken)) continue;
        try {
            converted.Paras = LongTextToParas(FTexts[i], &converted.Complements);
        } catch (...) {
            converted.Failed = true;
        }
        {
            std::lock_guard lock(FDoneMutex);
            converted.State = kDone;
        }
        FDone.notify_all();
    }
}

TRichParas TLongTextsAhead::Take(std::size_t index, std::u16string_view text,
                                 TBidderComplements& complements) {
    const bool same = index < FTexts.size() && FTexts[index].data() == text.data() &&
                      FTexts[index].size() == text.size();
    if (!same) return LongTextToParas(text, &complements);
    TConverted& converted = FConverted[index];
    int expected = kWaiting;
    if (converted.State.compare_exchange_strong(expected, kTaken))
        return LongTextToParas(text, &complements);
    {
        std::unique_lock lock(FDoneMutex);
        FDone.wait(lock, [&] { return converted.State != kTaken; });
    }
    if (converted.Failed) return LongTextToParas(text, &complements);
    complements.insert(complements.end(), std::make_move_iterator(converted.Complements.begin()),
                       std::make_move_iterator(converted.Complements.end()));
    return std::move(converted.Paras);
}

} // namespace varnet
