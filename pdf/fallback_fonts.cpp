/*
 * Loads font files through HarfBuzz, reads their PDF descriptor values and answers which font
 * draws a character. TFallbackFonts takes the first readable copy of each file from the folder
 * list and gives its bytes to a TFallbackFace. Find asks at most two faces for a glyph and its
 * width; the font number it returns leads through Face to the same face, whose Subset makes the
 * bytes to embed. A place whose file was not found stays null, and Find skips it.
 */
#include "pdf/fallback_fonts.h"

#include "platform/file_io.h"
#include "platform/font_folders.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <cmath>
#include <stdexcept>
#include <system_error>

namespace varnet {

namespace {

struct FontFile {
    const char* Name;
    bool Italic;
};

// In the order of the font numbers: Liberation Sans by TPdfFont, then DejaVu Sans upright.
// DejaVu's slanted faces are not in fonts-dejavu-core, and the few characters only DejaVu
// has read well upright.
constexpr FontFile kFontFiles[kFallbackFontCount] = {{"LiberationSans-Regular.ttf", false},
                                                     {"LiberationSans-Bold.ttf", false},
                                                     {"LiberationSans-Italic.ttf", true},
                                                     {"LiberationSans-BoldItalic.ttf", true},
                                                     {"DejaVuSans.ttf", false},
                                                     {"DejaVuSans-Bold.ttf", false}};

bool IsBoldFace(TPdfFont font) {
    return font == pfBold || font == pfBoldItalic;
}

// The cast to int16_t restores the sign: the bytes FF 38 give 0xFF38, which becomes -200.
std::int32_t BigEndian16(const char* p) {
    return static_cast<std::int16_t>((static_cast<std::uint8_t>(p[0]) << 8) |
                                     static_cast<std::uint8_t>(p[1]));
}

// Frees a HarfBuzz object when the scope ends.
template <typename T, void (*Destroy)(T*)> class HbPtr {
  public:
    // Takes over the caller's reference. A null p is allowed, since HarfBuzz's destroy functions
    // ignore null; Subset relies on this when it throws.
    explicit HbPtr(T* p) : FPtr(p) {}
    ~HbPtr() { Destroy(FPtr); }
    // A copy would release the same reference a second time.
    HbPtr(const HbPtr&) = delete;
    HbPtr& operator=(const HbPtr&) = delete;
    T* get() const { return FPtr; }

  private:
    T* FPtr;
};
using BlobPtr = HbPtr<hb_blob_t, hb_blob_destroy>;
using FacePtr = HbPtr<hb_face_t, hb_face_destroy>;
using SubsetInputPtr = HbPtr<hb_subset_input_t, hb_subset_input_destroy>;

// The error_code overload reports a missing or inaccessible path as false instead of throwing.
// Only FileError becomes nullopt; other exceptions, such as lack of memory, pass on.
std::optional<std::vector<std::uint8_t>> ReadFont(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    try {
        return platform::ReadFileDenyWriters(platform::FromPath(file));
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

} // namespace

TFallbackFace::TFallbackFace(std::vector<std::uint8_t> bytes, bool italic)
    : Italic(italic), FBytes(std::move(bytes)) {
    // The blob points into FBytes without copying, so FBytes must not change or move while
    // HarfBuzz objects use it. It is destroyed as a member, after the destructor body has released
    // them.
    FBlob = hb_blob_create_or_fail(reinterpret_cast<const char*>(FBytes.data()),
                                   static_cast<unsigned>(FBytes.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
    // On the empty blob the face has no glyphs, so later calls still have valid objects and Glyph
    // finds nothing.
    FFace = hb_face_create(FBlob != nullptr ? FBlob : hb_blob_get_empty(), 0);
    FFont = hb_font_create(FFace);
    FUnitsPerEm = hb_face_get_upem(FFace);
    // ToThousandths divides by this, so it must be settled before the first measure is read.
    if (FUnitsPerEm == 0) FUnitsPerEm = 1000;

    char name[128] = {};
    unsigned len = sizeof name;
    hb_ot_name_get_utf8(FFace, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &len, name);
    // PDF names need no escapes for the letters, digits and hyphens PostScript names hold.
    for (const char* p = name; *p != 0; ++p)
        if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ||
            *p == '-')
            PostScriptName += *p;
    if (PostScriptName.empty()) PostScriptName = "Fallback";

    // A new hb_font_t is scaled to the face's units per em, so positions arrive in font units, as
    // ToThousandths expects.
    hb_position_t pos = 0;
    if (hb_ot_metrics_get_position(FFont, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &pos))
        Ascent = ToThousandths(pos);
    if (hb_ot_metrics_get_position(FFont, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &pos))
        Descent = ToThousandths(pos);
    // Stays in force for fonts that state no capital height.
    CapHeight = Ascent;
    if (hb_ot_metrics_get_position(FFont, HB_OT_METRICS_TAG_CAP_HEIGHT, &pos))
        CapHeight = ToThousandths(pos);

    const BlobPtr head(hb_face_reference_table(FFace, HB_TAG('h', 'e', 'a', 'd')));
    unsigned headLen = 0;
    const char* h = hb_blob_get_data(head.get(), &headLen);
    // The bounding box fills bytes 36 to 43 as four signed 16-bit numbers. A font without this
    // table gives length 0, and the box stays zero.
    if (headLen >= 44) {
        BoxLeft = ToThousandths(BigEndian16(h + 36));
        BoxBottom = ToThousandths(BigEndian16(h + 38));
        BoxRight = ToThousandths(BigEndian16(h + 40));
        BoxTop = ToThousandths(BigEndian16(h + 42));
    }
    const BlobPtr post(hb_face_reference_table(FFace, HB_TAG('p', 'o', 's', 't')));
    unsigned postLen = 0;
    const char* p = hb_blob_get_data(post.get(), &postLen);
    // The angle is a signed 16.16 fixed-point number in bytes 4 to 7. The fraction always adds
    // upwards: -12.5 is stored as -13 and 0x8000, which gives -13 + 0.5.
    if (postLen >= 8) {
        const std::int32_t whole = BigEndian16(p + 4);
        const auto fraction = static_cast<std::uint32_t>((static_cast<std::uint8_t>(p[6]) << 8) |
                                                         static_cast<std::uint8_t>(p[7]));
        ItalicAngle = whole + fraction / 65536.0;
    }
    // Shared by the threads that convert at the same time: nothing may change it any more.
    hb_face_make_immutable(FFace);
    hb_font_make_immutable(FFont);
}

TFallbackFace::~TFallbackFace() {
    hb_font_destroy(FFont);
    hb_face_destroy(FFace);
    hb_blob_destroy(FBlob);
}

// With 2048 units per em, 1138 units are 555.66 thousandths and round to 556.
int TFallbackFace::ToThousandths(std::int64_t fontUnits) const {
    return static_cast<int>(std::lround(static_cast<double>(fontUnits) * 1000.0 / FUnitsPerEm));
}

// Glyph 0 is the font's sign for a missing character, so it counts as not found and Find goes on
// to the next font. Numbers above 0xFFFF do not fit the 16-bit result.
std::optional<std::uint16_t> TFallbackFace::Glyph(char32_t c) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(FFont, c, &glyph) || glyph == 0 || glyph > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(glyph);
}

int TFallbackFace::Width(std::uint16_t glyph) const {
    return ToThousandths(hb_font_get_glyph_h_advance(FFont, glyph));
}

std::vector<std::uint8_t> TFallbackFace::Subset(const std::vector<std::uint16_t>& glyphs) const {
    const SubsetInputPtr input(hb_subset_input_create_or_fail());
    if (input.get() == nullptr) throw std::bad_alloc();
    // The set belongs to the input and must not be destroyed here. Being a set, it takes the
    // glyphs in any order and with duplicates.
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
    for (std::uint16_t g : glyphs)
        hb_set_add(glyphSet, g);
    // The PDF draws single glyphs by number: no shaping tables, so that no ligature or
    // alternate glyph joins the subset.
    hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag :
         {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
          HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('f', 'e', 'a', 't')})
        hb_set_add(drop, tag);
    // Without this flag glyphs 36 and 500 would be renumbered 1 and 2, and character codes written
    // as glyph numbers would draw the wrong ones.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    const FacePtr subset(hb_subset_or_fail(FFace, input.get()));
    if (subset.get() == nullptr)
        throw std::runtime_error("Die Schrift " + PostScriptName +
                                 " lässt sich nicht in die PDF-Datei einbetten.");
    const BlobPtr blob(hb_face_reference_blob(subset.get()));
    unsigned len = 0;
    const char* data = hb_blob_get_data(blob.get(), &len);
    // The bytes are copied into the result before blob and subset release the memory behind data.
    return {reinterpret_cast<const std::uint8_t*>(data),
            reinterpret_cast<const std::uint8_t*>(data) + len};
}

TFallbackFonts::TFallbackFonts(const std::vector<std::filesystem::path>& folders) {
    for (int k = 0; k < kFallbackFontCount; ++k) {
        // Folder order decides between several copies of a file. An unreadable copy does not end
        // the search; the next folder is tried.
        for (const auto& folder : folders) {
            if (auto bytes = ReadFont(folder / kFontFiles[k].Name)) {
                FFaces[k] =
                    std::make_unique<TFallbackFace>(std::move(*bytes), kFontFiles[k].Italic);
                break;
            }
        }
        if (!FFaces[k]) FMissing.emplace_back(kFontFiles[k].Name);
    }
}

const TFallbackFonts& TFallbackFonts::Installed() {
    // Read once and never changed afterwards; C++ makes the first use thread-safe.
    static const TFallbackFonts fonts(platform::FontFolders());
    return fonts;
}

std::optional<TFallbackGlyph> TFallbackFonts::Find(char32_t c, TPdfFont face) const {
    // The face's value is used directly as a font number, so TPdfFont and the first four entries
    // of kFontFiles must keep the same order. For pfBoldItalic the fonts tried are its own
    // Liberation face, then 5, DejaVu Sans Bold.
    const std::int32_t order[2] = {static_cast<std::int32_t>(face), IsBoldFace(face) ? 5 : 4};
    for (std::int32_t k : order) {
        const TFallbackFace* f = FFaces[k].get();
        if (f == nullptr) continue;
        if (const auto glyph = f->Glyph(c)) return TFallbackGlyph{k, *glyph, f->Width(*glyph)};
    }
    return std::nullopt;
}

const TFallbackFace* TFallbackFonts::Face(std::int32_t font) const {
    // Guards the array index; nullptr therefore means either an unknown number or a font that was
    // not found.
    if (font < 0 || font >= kFallbackFontCount) return nullptr;
    return FFaces[font].get();
}

} // namespace varnet
