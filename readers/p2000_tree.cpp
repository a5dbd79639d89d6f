/*
 * Turns the bytes of a GAEB 2000 file into text and such text into a tree of named blocks with
 * keyed values. DecodeP2000Bytes picks the character set; ParseP2000Text goes through the lines
 * once with a pointer to the innermost open block, to which new keys and blocks are added. The
 * look-ups of TP2Node then read the finished tree and give empty results for what is not there.
 * Odd lines are passed over, but a text that ends inside a block or value throws.
 */
#include "readers/p2000_tree.h"

#include "model/code_page.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "platform/text_codec.h"

namespace varnet {

// Each node taken from the list hands its children to the list before it dies, so its own
// destructor finds nothing left to do and the calls never nest deeper than that.
TP2Node::~TP2Node() {
    std::vector<std::unique_ptr<TP2Node>> pending = std::move(Children);
    while (!pending.empty()) {
        std::unique_ptr<TP2Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& c : node->Children)
            pending.push_back(std::move(c));
        // The moved-out pointers are null by now; left in place, the node's destructor would take
        // them into its own list and dereference them.
        node->Children.clear();
    }
}

std::u16string TP2Node::Val(std::u16string_view k) const {
    return std::u16string(ValView(k));
}

// The first of several equal keys wins: after "[A]1[end]" and "[A]2[end]" in one block, A reads as
// "1".
std::u16string_view TP2Node::ValView(std::u16string_view k) const {
    for (const auto& [key, value] : Keys)
        if (SameTextAscii(key, k)) return value;
    return {};
}

// Tells a key with an empty value from a missing one, which Val cannot.
bool TP2Node::Has(std::u16string_view k) const {
    for (const auto& kv : Keys)
        if (SameTextAscii(kv.first, k)) return true;
    return false;
}

const TP2Node* TP2Node::Child(std::u16string_view n) const {
    for (const auto& c : Children)
        if (SameTextAscii(c->Name, n)) return c.get();
    return nullptr;
}

const TP2Node* Child(const TP2Node* node, std::u16string_view n) {
    return node ? node->Child(n) : nullptr;
}

std::u16string TrimmedVal(const TP2Node* node, std::u16string_view key) {
    return node ? std::u16string(Trim(node->Val(key))) : std::u16string();
}

std::u16string DecodeP2000Bytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        const auto rest = bytes.subspan(3);
        return platform::Utf8ToUtf16(
            std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
    }
    // The character set is not known yet, but the key is plain ASCII and reads the same in each of
    // the encodings tried here, so a provisional decoding is enough to find it.
    const std::u16string head =
        Cp1252ToString(bytes, 0, static_cast<std::ptrdiff_t>(kP2000CharsetHeadBytes));
    if (FindAscii(head, u"[Zeichensatz]UTF") != std::u16string_view::npos)
        return platform::Utf8ToUtf16(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (FindAscii(head, u"[Zeichensatz]OEM") != std::u16string_view::npos ||
        FindAscii(head, u"[Zeichensatz]IBM") != std::u16string_view::npos)
        return DecodeCodePage(bytes, 850);
    return Cp1252ToString(bytes);
}

namespace {

// Hands out the lines of a text one at a time; a line ends at CR LF, CR or LF.
class TLineReader {
  public:
    explicit TLineReader(std::u16string_view text) : FText(text) {}
    // An empty line is handed out as an empty view; false means the text is used up. A line end at
    // the very end opens no further line: "a", CR LF, "b", CR LF gives two lines.
    bool Next(std::u16string_view& line) {
        if (FPos >= FText.size()) return false;
        std::size_t end = FPos;
        while (end < FText.size() && FText[end] != u'\r' && FText[end] != u'\n')
            ++end;
        line = FText.substr(FPos, end - FPos);
        FPos = end;
        if (FPos < FText.size()) {
            if (FText[FPos] == u'\r' && FPos + 1 < FText.size() && FText[FPos + 1] == u'\n') ++FPos;
            ++FPos;
        }
        return true;
    }

  private:
    std::u16string_view FText;
    std::size_t FPos = 0;
};

std::u16string_view LeftTrimmed(std::u16string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] < 33)
        ++i;
    return s.substr(i);
}

constexpr std::u16string_view kEnd = u"[end]";

// A file cut off in transfer still parses, but whatever followed the cut is missing from
// it: sums and positions would be wrong without a word.
[[noreturn]] void ThrowIncomplete(std::u16string_view what, std::u16string_view name) {
    std::u16string msg = u"Die Datei ist unvollst\u00E4ndig (";
    msg.append(what).append(u" \"").append(name).append(u"\" nicht abgeschlossen).");
    throw Error(msg);
}

} // namespace

std::unique_ptr<TP2Node> ParseP2000Text(std::u16string_view text) {
    // The root is the one node without a parent; the tests of cur->Parent below rely on this to
    // tell whether a block is open.
    auto root = std::make_unique<TP2Node>(std::u16string(), nullptr);
    TP2Node* cur = root.get();
    TLineReader lines(text);
    std::u16string_view raw;
    while (lines.Next(raw)) {
        const std::u16string_view line = LeftTrimmed(raw);
        if (StartsWithAscii(line, u"#begin[")) {
            // In "#begin[Position]" the bracket is found at 15 and the name is the 8 characters
            // from 7 on. Without a "]" the block still opens, nameless, so that its "#end[" does
            // not close the block around it.
            const std::size_t close = line.find(u']');
            std::u16string name = close == std::u16string_view::npos
                                      ? std::u16string()
                                      : std::u16string(line.substr(7, close - 7));
            cur->Children.push_back(std::make_unique<TP2Node>(std::move(name), cur));
            cur = cur->Children.back().get();
        } else if (StartsWithAscii(line, u"#end[")) {
            // The name is not compared: "#end[" closes whatever block is open.
            if (cur->Parent) cur = cur->Parent;
        } else if (!line.empty() && line[0] == u'[') {
            const std::size_t close = line.find(u']');
            if (close == std::u16string_view::npos) continue;
            std::u16string key(line.substr(1, close - 1));
            const std::u16string_view rest = line.substr(close + 1);
            // "[Menge]12,5[end]" leaves "12,5[end]" as rest and gives the value "12,5"; anything
            // after the "[end]" is dropped.
            const std::size_t endPos = rest.find(kEnd);
            std::u16string value;
            if (endPos != std::u16string_view::npos) {
                value = rest.substr(0, endPos);
            } else {
                // The value runs over the following lines up to the next "[end]".
                value = rest;
                std::u16string_view next;
                bool closed = false;
                // Lines starting with "#" or "[" are plain text here, since nothing but "[end]"
                // closes a value.
                while (lines.Next(next)) {
                    const std::u16string_view cont = LeftTrimmed(next);
                    const std::size_t p = cont.find(kEnd);
                    closed = p != std::u16string_view::npos;
                    // An "[end]" at the start of a line adds no line break: "[T]a", "b", "[end]"
                    // on three lines gives two lines of text, not three.
                    if (p == 0) break;
                    if (!value.empty()) value += u"\r\n";
                    value += cont.substr(0, closed ? p : cont.size());
                    if (closed) break;
                }
                if (!closed) {
                    // The innermost open block tells where the file was cut.
                    if (cur->Parent) ThrowIncomplete(u"Block", cur->Name);
                    ThrowIncomplete(u"Wert", key);
                }
            }
            cur->Keys.emplace_back(std::move(key), std::move(value));
        }
    }
    // A surplus "#end[" is ignored, a missing one is an error.
    if (cur->Parent) ThrowIncomplete(u"Block", cur->Name);
    return root;
}

} // namespace varnet
