// Test entry that takes the locale from the environment (the suite runs under de_DE.UTF-8),
// so that a number formatted through a locale-bound routine shows up as a failure.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    try {
        std::locale::global(std::locale(""));
    } catch (const std::exception&) {
        // The locale is not generated on this machine; the C locale still runs every test.
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
