// Loading benchmark: reads a bill (any format) into memory the given number of times and
// prints the CPU time of each load, the number of items and the peak memory of the process,
// so that the reader's own cost shows apart from the report and the PDF.
//
// Usage: bench_xml_load <bill> [runs]
// Build in release mode (see bench_pdf_writer.cpp); bench/report_bench.py --keep DIR writes
// large bills to try it on. Figures depend on the machine; nothing here passes or fails.

#include "model/text_util.h"
#include "readers/load_document.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <vector>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::size_t CountItems(const std::vector<std::unique_ptr<varnet::TGaebItem>>& list) {
    std::size_t n = list.size();
    for (const auto& item : list)
        n += CountItems(item->Children);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: bench_xml_load <bill> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<double> seconds;
    std::size_t items = 0;
    try {
        for (int i = 0; i < runs; ++i) {
            const double start = CpuSeconds();
            const auto doc = varnet::LoadDocument(varnet::FromUtf8(argv[1]));
            seconds.push_back(CpuSeconds() - start);
            items = CountItems(doc->Items);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::sort(seconds.begin(), seconds.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu items: load CPU median %.3f s (min %.3f, max %.3f) of %d runs; "
                "peak memory %.0f MB\n",
                items, seconds[seconds.size() / 2], seconds.front(), seconds.back(), runs,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
