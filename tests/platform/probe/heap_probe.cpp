// Prepares its heap as both programs do, then prints what it finds: its process name, whether
// the environment it was started with held the huge-page setting, and its own GLIBC_TUNABLES
// and marker now.
#include "platform/heap_setup.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {
const char* Or(const char* value) {
    return value ? value : "(none)";
}
} // namespace

int main(int /*argc*/, char** argv) {
    varnet::platform::PrepareHeap(argv);
    std::ifstream startEnvironment("/proc/self/environ", std::ios::binary);
    const std::string start((std::istreambuf_iterator<char>(startEnvironment)),
                            std::istreambuf_iterator<char>());
    const bool hugePages = start.find("glibc.malloc.hugetlb=1") != std::string::npos;
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    std::cout << "name: " << name << "\n"
              << "started with huge pages: " << (hugePages ? "yes" : "no") << "\n"
              << "GLIBC_TUNABLES: " << Or(std::getenv("GLIBC_TUNABLES")) << "\n"
              << "marker: " << Or(std::getenv("VARNET_GLIBC_TUNABLES_BEFORE")) << "\n";
    return 0;
}
