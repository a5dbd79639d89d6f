/*
 * Judges a name by its text alone, without asking the file system: the last component is cut down
 * to its device part, put in upper case and compared with the reserved names.
 */
#include "platform/file_targets.h"

#include "platform/ascii_case.h"

#include <array>

namespace varnet::platform {

bool IsWindowsDeviceName(std::u16string_view fileName) {
    // The colon separates too, so "C:nul" is checked as "nul".
    const auto lastSeparator = fileName.find_last_of(u"/\\:");
    std::u16string_view name =
        lastSeparator == std::u16string_view::npos ? fileName : fileName.substr(lastSeparator + 1);
    // The device part ends at the first dot; spaces before it do not count.
    name = name.substr(0, name.find(u'.'));
    // "con .pdf" is "con " by now and becomes "con".
    while (!name.empty() && name.back() == u' ')
        name.remove_suffix(1);

    std::u16string upper;
    for (char16_t c : name)
        upper += AsciiUpper(c);
    static constexpr std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN",    u"AUX",
                                                                  u"NUL", u"CONIN$", u"CONOUT$"};
    for (std::u16string_view reserved : kPlain)
        if (upper == reserved) return true;
    // Only a three-letter stem with one digit can still match, so "COM10" is an ordinary name.
    if (upper.size() != 4) return false;
    const std::u16string_view stem(upper.data(), 3);
    if (stem != u"COM" && stem != u"LPT") return false;
    const char16_t digit = upper[3];
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
           digit == u'\u00B3';
}

std::string NotARegularFileMessage(const std::string& name) {
    return "Die Datei \"" + name +
           "\" kann nicht erstellt werden: Das Ziel ist keine gew\u00F6hnliche Datei (Ger\u00E4t, "
           "Pipe oder Ordner).";
}

} // namespace varnet::platform
