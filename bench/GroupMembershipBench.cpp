// The membership scan of the "所属板块" dialog: whether one stock is listed in each of 300 block
// files of 500 ids (a stock in no group, so every id is looked at), beside reading the same
// files whole with the standard library. Budget: the scan within 1.5 times the plain reads.

#include "src/blocksets/BlockFile.h"
#include "src/blocksets/DlgInGroup.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 300;
constexpr int kIds = 500;
constexpr unsigned long kAbsent = 1999999;

std::vector<std::string>& Paths() {
    static std::vector<std::string> paths = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("group_membership_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::vector<std::string> out;
        for (int f = 0; f < kFiles; ++f) {
            const BlockFileHeader header = blocksets::MakeBlockHeader("bench", "group");
            std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
            for (int i = 0; i < kIds; ++i) {
                const uint32_t id = static_cast<uint32_t>(600000 + f * kIds + i);
                bytes.append(reinterpret_cast<const char*>(&id), 4);
            }
            const std::filesystem::path path = folder / ("g" + std::to_string(f) + ".blk");
            std::ofstream(path, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.push_back(path.string());
        }
        return out;
    }();
    return paths;
}

void BM_MembershipScan(benchmark::State& state) {
    const std::vector<std::string>& paths = Paths();
    for (auto _ : state) {
        int found = 0;
        for (const std::string& path : paths) found += CDlgInGroup::IfInGroupFile(path.c_str(), kAbsent);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_MembershipScan)->Unit(benchmark::kMillisecond);

void BM_ReadFilesWhole(benchmark::State& state) {
    const std::vector<std::string>& paths = Paths();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& path : paths) {
            std::ifstream in(path, std::ios::binary);
            const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += data.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadFilesWhole)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_MembershipScan", "BM_ReadFilesWhole", 1.5,
                                         "membership scan / whole-file reads");
    const int result = benchsupport::RunWithRatio(argc, argv, reporter);
    if (!Paths().empty()) std::filesystem::remove_all(std::filesystem::path(Paths().front()).parent_path());
    return result;
}
