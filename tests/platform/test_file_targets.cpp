// The device names Windows reserves in every folder, which must never become a report's target.
#include "platform/file_targets.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet::platform {
namespace {

// Each name is paired with the answer IsWindowsDeviceName must give for it.
struct DeviceNameCase {
    std::u16string name;
    bool reserved;
};

// What counts is the last path component up to its first dot, without trailing blanks: "ordner/aux
// .pdf" is reserved, while in "NUL\\Bericht.pdf" the device name is just the folder.
TEST(WindowsDeviceNames, ReservedNamesInAnyFormAreRecognised) {
    const DeviceNameCase cases[] = {
        {u"NUL", true},
        {u"nul.pdf", true},
        {u"C:\\Angebote\\Con.Pdf", true},
        {u"ordner/aux .pdf", true},
        {u"LPT1.x83.pdf", true},
        {u"com\u00B9.pdf", true},
        {u"CONOUT$", true},
        {u"D:NUL", true},
        {u"COM10.pdf", false},
        {u"NULL.pdf", false},
        {u"LV_NUL.pdf", false},
        {u"NUL\\Bericht.pdf", false},
        {u"Konsole.pdf", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWindowsDeviceName(c.name), c.reserved)
            << std::string(c.name.begin(), c.name.end());
}

} // namespace
} // namespace varnet::platform
