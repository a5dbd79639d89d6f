#pragma once
// The long texts of a bill's positions turned into paragraphs on a helper thread beside the
// builder, which asks for them in order. What the helper has not begun when the builder comes
// to it, the builder converts itself; either way a text gives the paragraphs it gives on one
// thread.

#include "model/bidder_complements.h"
#include "model/rich_text.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace varnet {

class TLongTextsAhead {
  public:
    // The texts in the order they will be asked for; they must outlive this object. Starts the
    // helper; without a thread to be had, every text is converted when asked for.
    explicit TLongTextsAhead(std::vector<std::u16string_view> texts);
    ~TLongTextsAhead();
    TLongTextsAhead(const TLongTextsAhead&) = delete;
    TLongTextsAhead& operator=(const TLongTextsAhead&) = delete;

    // The paragraphs of text number `index`, which must be `text` itself (the same characters
    // at the same place) to be taken from the helper; any other is converted here.
    TRichParas Take(std::size_t index, std::u16string_view text, TBidderComplements& complements);

  private:
    enum : int { kWaiting, kTaken, kDone };
    struct TConverted {
        std::atomic<int> State{kWaiting};
        TRichParas Paras;
        TBidderComplements Complements;
        bool Failed = false; // then converted again when taken, to fail where it fails
    };

    void RunHelper();

    std::vector<std::u16string_view> FTexts;
    std::unique_ptr<TConverted[]> FConverted;
    // The builder waits here for a text the helper is converting. Not std::atomic::wait:
    // without a futex (the Windows build) GCC 12's can miss the notification and wait forever.
    std::mutex FDoneMutex;
    std::condition_variable FDone;
    std::atomic<bool> FStop{false};
    std::thread FHelper; // last: started when everything it uses is there
};

} // namespace varnet
