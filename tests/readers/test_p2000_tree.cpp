// The GAEB 2000 record tree: character sets, blocks, keys and multi-line values.

#include "readers/p2000_tree.h"

#include "model/errors.h"
#include "model/text_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnet {
namespace {

// The conversion from char to an unsigned byte works modulo 256, so "\x80" arrives as 0x80 even
// where char is signed.
std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(P2000Decode, CharacterSets) {
    // The byte 0x81 shows the difference: it becomes U+0081 when read as Windows-1252 and "ü" when
    // read as OEM. A byte order mark outranks the key and is not part of the result, whereas the
    // key itself stays in the text.
    struct {
        const char* Name;
        std::string In;
        std::u16string Out;
    } cases[] = {
        {"Ansi", "[Zeichensatz]ANSI[end]\x80\xFC", u"[Zeichensatz]ANSI[end]\u20AC\u00FC"},
        {"NoKeyIs1252", "\x81\xE8", u"\u0081\u00E8"},
        {"Utf8Key", "[zeichensatz]utf8[end]\xC3\xBC", u"[zeichensatz]utf8[end]\u00FC"},
        {"OemKey", "[Zeichensatz]OEM[end]\x81\x84", u"[Zeichensatz]OEM[end]\u00FC\u00E4"},
        {"IbmKey", "[ZEICHENSATZ]IBM[end]\x94", u"[ZEICHENSATZ]IBM[end]\u00F6"},
        {"BomWinsOverIbm", "\xEF\xBB\xBF[Zeichensatz]IBM[end]\xC3\xBC",
         u"[Zeichensatz]IBM[end]\u00FC"},
        {"OtherNameIs1252", "[Zeichensatz]Latin2[end]\xE8", u"[Zeichensatz]Latin2[end]\u00E8"},
        {"Empty", "", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeP2000Bytes(Bytes(c.In)), c.Out) << c.Name;
}

// The character-set key is looked for in the first kP2000CharsetHeadBytes bytes only.
TEST(P2000Decode, KeyBeyondHeadIgnored) {
    std::string s(kP2000CharsetHeadBytes, ' ');
    // The key begins at the first byte after the head, so it goes unseen and 0x81 is read as
    // Windows-1252.
    std::string late = s + "[Zeichensatz]OEM[end]\x81";
    std::u16string text = DecodeP2000Bytes(Bytes(late));
    EXPECT_EQ(text.back(), u'\u0081');
    // "[Zeichensatz]OEM" has 16 characters, so the name ends exactly at the edge of the head and
    // "[end]" lies behind it. The name must be recognised without its end mark.
    std::string early = s.substr(0, kP2000CharsetHeadBytes - 16) + "[Zeichensatz]OEM[end]\x81";
    EXPECT_EQ(DecodeP2000Bytes(Bytes(early)).back(), u'\u00FC');
}

TEST(P2000Decode, MalformedUtf8DoesNotFail) {
    // The literal is split because "a" is a hexadecimal digit and would otherwise be taken into
    // the escape "\xBF". The bytes after it hold a broken sequence and one that stops too early.
    const std::u16string t = DecodeP2000Bytes(Bytes("\xEF\xBB\xBF"
                                                    "a\xC3\xFF\xE2\x82"));
    EXPECT_EQ(t.front(), u'a');
}

std::unique_ptr<TP2Node> Parse(std::u16string_view text) {
    return ParseP2000Text(text);
}

TEST(P2000Parse, KeysAndValues) {
    // The input mixes line breaks, several lines per value, an unclosed bracket, an empty key and
    // a repeated key. Whatever follows "[end]" on the same line is dropped, which is why "Drei"
    // does not exist.
    const auto root = Parse(u"#begin[A]\r\n"
                            u"  [Eins]  mit Blanks  [end]\r\n"
                            u"  [Zwei]erste[end][Drei]zweite[end]\r\n"
                            u"  [Vier]Zeile 1\r\n"
                            u"     Zeile 2  \r\n"
                            u"    Zeile 3[end] Rest\r\n"
                            u"  [Fuenf]\r\n"
                            u"\r\n"
                            u"    Text\r\n"
                            u"  [end]\r\n"
                            u"  [Sechs]a[END]\nb\n[end]\n"
                            u"  [ohne Klammer\n"
                            u"  []leer[end]\n"
                            u"  [Eins]doppelt[end]\n"
                            u"#end[A]\n");
    ASSERT_EQ(root->Children.size(), 1u);
    const TP2Node& a = *root->Children[0];
    EXPECT_EQ(a.Val(u"Eins"), u"  mit Blanks  ");
    EXPECT_EQ(a.Val(u"EINS"), u"  mit Blanks  "); // first of two, any case
    EXPECT_EQ(a.Val(u"Zwei"), u"erste");
    EXPECT_FALSE(a.Has(u"Drei"));
    // Further lines lose their leading blanks but keep trailing ones, and they are joined with CR
    // LF whatever the file uses. Blanks on the first line stay, as "Eins" shows.
    EXPECT_EQ(a.Val(u"Vier"), u"Zeile 1\r\nZeile 2  \r\nZeile 3");
    // Empty lines before the first text are dropped, and so is the break before a line that holds
    // just "[end]".
    EXPECT_EQ(a.Val(u"Fuenf"), u"Text");
    // The end mark is matched by letter case, unlike key and block names: "[END]" is ordinary
    // text.
    EXPECT_EQ(a.Val(u"Sechs"), u"a[END]\r\nb");
    EXPECT_TRUE(a.Has(u""));
    EXPECT_EQ(a.Val(u""), u"leer");
    // Seven with the empty key and both entries of "Eins". The repeated one stays in the list
    // although Val returns the first; "[ohne Klammer" makes no key.
    EXPECT_EQ(a.Keys.size(), 7u);
    EXPECT_EQ(a.Keys.back().second, u"doppelt");
    EXPECT_FALSE(a.Has(u"fehlt"));
    EXPECT_EQ(a.Val(u"fehlt"), u"");
}

TEST(P2000Parse, EmptyLinesInsideValueKept) {
    const auto root = Parse(u"[K]eins\n\n  zwei\n\n[end]");
    // Only the break in front of the "[end]" line goes. The empty line before it still counts, so
    // one CR LF remains at the end.
    EXPECT_EQ(root->Val(u"K"), u"eins\r\n\r\nzwei\r\n");
}

TEST(P2000Parse, BlockLinesInsideValueAreText) {
    // While a value is open, nothing but "[end]" is looked for. "#begin[X]" therefore becomes
    // text, and "Y" is the first real block.
    const auto root = Parse(u"[K]a\n#begin[X]\n[end]\n#begin[Y]\n#end[Y]");
    EXPECT_EQ(root->Val(u"K"), u"a\r\n#begin[X]");
    ASSERT_EQ(root->Children.size(), 1u);
    EXPECT_EQ(root->Children[0]->Name, u"Y");
}

TEST(P2000Parse, BlocksInFileOrder) {
    // "#end" closes the innermost block whatever name it carries, so "#end[Anders]" ends the first
    // "Kind". Surplus closing lines at the top level are ignored, which leaves "Spaet" a child of
    // the root. A "#begin" without its closing bracket opens a block with an empty name.
    const auto root = Parse(u"[Vorab]1[end]\n"
                            u"   #BEGIN[GAEB]] text after the bracket\n"
                            u" #begin[Kind]\n#end[Anders]\n"
                            u" #begin[Kind]\n [N]2[end]\n#END[x]\n"
                            u" #begin[ohne Ende\n#end[]\n"
                            u"#end[GAEB]30|94\n"
                            u"#end[GAEB]\n#end[GAEB]\n"
                            u"#begin[Spaet]\n#begin[Offen]\n[K]v[end]\n#end[]\n#end[]");
    EXPECT_EQ(root->Name, u"");
    EXPECT_EQ(root->Parent, nullptr);
    EXPECT_EQ(root->Val(u"Vorab"), u"1");
    ASSERT_EQ(root->Children.size(), 2u);
    const TP2Node& gaeb = *root->Children[0];
    EXPECT_EQ(gaeb.Name, u"GAEB"); // letter case as written
    EXPECT_EQ(gaeb.Parent, root.get());
    ASSERT_EQ(gaeb.Children.size(), 3u);
    EXPECT_EQ(gaeb.Children[1]->Val(u"n"), u"2");
    EXPECT_EQ(gaeb.Children[2]->Name, u"");
    EXPECT_EQ(root->Child(u"gaeb"), &gaeb);
    EXPECT_EQ(gaeb.Child(u"KIND"), gaeb.Children[0].get());
    EXPECT_EQ(gaeb.Child(u"fehlt"), nullptr);
    // The free function accepts null, so a path of names can be followed without a check at each
    // step.
    EXPECT_EQ(Child(Child(root.get(), u"fehlt"), u"Kind"), nullptr);
    const TP2Node* open = Child(Child(root.get(), u"Spaet"), u"Offen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Val(u"K"), u"v");
}

// A file cut off anywhere inside a block or a value is refused, naming the innermost
// open block, or the value when no block is open.
TEST(P2000Parse, CutOffTextIsRefused) {
    // In the fourth case the value "Text" has no end mark and swallows both closing lines as text,
    // so "LV" is reported as open although its closing line is there. When a value and a block are
    // both open, the block is named.
    const struct {
        std::u16string_view Text;
        const char* Message;
    } cases[] = {
        {u"#begin[GAEB]\n #begin[LV]\n  [Name]x[end]\n", "Block \"LV\""},
        {u"#begin[GAEB]\n #begin[LV]\n #end[LV]", "Block \"GAEB\""},
        {u"#begin[GAEB]\n #begin[LV]\n  [Kurztext]{\\rtf1 Aush", "Block \"LV\""},
        {u"#begin[GAEB]\n#begin[LV]\n[Text]a\nb\n#end[LV]\n#end[GAEB]\n", "Block \"LV\""},
        {u"[Kurztext]nur Anfang", "Wert \"Kurztext\""},
        {u"#begin[A]\n#end[A]\n[K]\nzwei Zeilen\nohne Ende\n", "Wert \"K\""},
        {u"#begin[ohne Klammer\n", "Block \"\""},
    };
    for (const auto& c : cases) {
        try {
            (void)Parse(c.Text);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << ToUtf8(c.Text);
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Die Datei ist unvollst\u00E4ndig (") +
                                                 c.Message + " nicht abgeschlossen).")
                << ToUtf8(c.Text);
        }
    }
    // Closed blocks and values at the very end of the text, without a final line break.
    EXPECT_NO_THROW((void)Parse(u"#begin[A]\n[K]a\n[end]\n#end[A]"));
    EXPECT_NO_THROW((void)Parse(u"[K]a[end]"));
}

TEST(P2000Parse, EmptyText) {
    // No text at all still gives a root node, so callers get no null pointer.
    const auto root = Parse(u"");
    EXPECT_TRUE(root->Keys.empty());
    EXPECT_TRUE(root->Children.empty());
}

// Nesting has no limit; freeing the tree must not recurse once per level.
TEST(P2000Parse, VeryDeepNestingIsFreed) {
    std::u16string s;
    for (int i = 0; i < 200000; ++i)
        s += u"#begin[B]\n";
    for (int i = 0; i < 200000; ++i)
        s += u"#end[B]\n";
    // 200000 levels are enough to make a parser or a destructor that calls itself once per level
    // run out of stack on usual settings.
    auto root = Parse(s);
    const TP2Node* n = root.get();
    int depth = 0;
    // Goes down in a loop for the same reason; a recursive count could overflow the stack itself.
    while (!n->Children.empty()) {
        n = n->Children[0].get();
        ++depth;
    }
    EXPECT_EQ(depth, 200000);
    // Frees the tree as a step of its own, since this is what the test is about. n points into the
    // tree and must not be used after it.
    root.reset();
}

} // namespace
} // namespace varnet
