// Loading from the archive: an 88 MB archive of 3,000 files of mixed sizes, opened, listed and
// read whole file by file through CStorageStream, against reading the same streams with
// libgsf directly. BM_ArchiveRatio runs both in turn in each round and reports the ratio of
// their times.
//
// The archive is written by a child process: building 88 MB in memory leaves this process's
// heap in a state the game never starts in (it opens data.dat first thing), which would
// weigh on whichever reader allocates more. For the same reason the allocator's thresholds are
// raised first, as the game raises them before anything else: with glibc's moving defaults,
// whether memory freed at one close is handed back to the kernel and faulted in again at the
// next open turns on the sizes of the blocks the round happened to free last.
#include <benchmark/benchmark.h>

#include <gsf/gsf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/archive.h"
#include "engine/streams.h"
#include "platform/compound_file.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

struct BenchArchive {
    std::string folder;
    std::vector<std::string> names;  // "Folder\\file" of every stream
    std::size_t totalBytes = 0;
};

// 30 folders of 100 files: half small (mini streams), 40 % medium, 10 % large; 88 MB in all.
// With `write` the file is written, otherwise only the names and sizes are worked out.
void MakeArchive(BenchArchive* a, bool write) {
    CCompoundFile file;
    if (write && file.Create(a->folder + "/data.dat") != S_OK) std::abort();
    CCompoundStorage root = file.Root();
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    std::vector<unsigned char> bytes;
    for (int f = 0; f < 30; ++f) {
        const std::string folderName = "Folder" + std::to_string(f);
        CCompoundStorage storage;
        root.CreateStorage(std::u16string(folderName.begin(), folderName.end()), storage);
        for (int i = 0; i < 100; ++i) {
            const int kind = i % 10;
            std::size_t size = 0;
            if (kind < 5)
                size = 256 + next() % 3840;  // 0.25 - 4 KB
            else if (kind < 9)
                size = 8192 + next() % 45056;  // 8 - 52 KB
            else
                size = 80000 + next() % 160000;  // 80 - 240 KB
            bytes.resize(size);
            for (auto& b : bytes) b = static_cast<unsigned char>(next());
            const std::string name = "file" + std::to_string(i) + ".bin";
            if (write) {
                CCompoundStream stream;
                storage.CreateStream(std::u16string(name.begin(), name.end()), stream);
                stream.Write(bytes.data(), bytes.size());
            }
            a->names.push_back(folderName + "\\" + name);
            a->totalBytes += size;
        }
    }
    if (write && file.Commit() != S_OK) std::abort();
}

const BenchArchive& Archive() {
    static BenchArchive* archive = [] {
        SetAllocatorThresholds();
        auto* a = new BenchArchive;
        std::string pattern = (fs::temp_directory_path() / "vl-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) std::abort();
        a->folder = buffer.data();
        const pid_t child = ::fork();
        if (child == 0) {
            BenchArchive written = *a;
            MakeArchive(&written, true);
            ::_exit(0);
        }
        int status = 1;
        if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0) std::abort();
        MakeArchive(a, false);
        static std::string folder = a->folder;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(folder, error);
        });
        return a;
    }();
    return *archive;
}

void BM_ArchiveThroughStorageStream(benchmark::State& state) {
    const BenchArchive& archive = Archive();
    const fs::path previous = fs::current_path();
    fs::current_path(archive.folder);
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        ResetArchive();  // open and list the archive in every round
        std::size_t total = 0;
        for (const auto& name : archive.names) {
            CStorageStream stream(name.c_str());
            buffer.resize(static_cast<std::size_t>(stream.FileSize()));
            total += static_cast<std::size_t>(stream.read(buffer.data(), stream.FileSize()));
        }
        if (total != archive.totalBytes) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    ResetArchive();
    fs::current_path(previous);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.totalBytes));
}
BENCHMARK(BM_ArchiveThroughStorageStream)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening and listing alone (the first lookup), to show where the time of the whole goes.
void BM_ArchiveOpenAndList(benchmark::State& state) {
    const BenchArchive& archive = Archive();
    const fs::path previous = fs::current_path();
    fs::current_path(archive.folder);
    for (auto _ : state) {
        ResetArchive();
        CStorageStream stream(archive.names.front().c_str());
        benchmark::DoNotOptimize(stream.IsOpen());
    }
    ResetArchive();
    fs::current_path(previous);
}
BENCHMARK(BM_ArchiveOpenAndList)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t ReadAllWithGsf(GsfInfile* infile, std::vector<unsigned char>& buffer) {
    std::size_t total = 0;
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i) {
        GsfInput* child = gsf_infile_child_by_index(infile, i);
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            total += ReadAllWithGsf(GSF_INFILE(child), buffer);
        } else {
            const auto size = static_cast<std::size_t>(gsf_input_size(child));
            buffer.resize(size);
            if (size > 0 && gsf_input_read(child, size, buffer.data())) total += size;
        }
        g_object_unref(child);
    }
    return total;
}

void BM_ArchiveWithLibgsfDirectly(benchmark::State& state) {
    const BenchArchive& archive = Archive();
    const std::string path = archive.folder + "/data.dat";
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        GsfInput* input = gsf_input_mmap_new(path.c_str(), nullptr);
        GsfInfile* infile = gsf_infile_msole_new(input, nullptr);
        const std::size_t total = ReadAllWithGsf(infile, buffer);
        g_object_unref(infile);
        g_object_unref(input);
        if (total != archive.totalBytes) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.totalBytes));
}
BENCHMARK(BM_ArchiveWithLibgsfDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both readers in turn in every round (so that both see the same machine), with the ratio of
// their wall times: the archive's cost over libgsf's own.
void BM_ArchiveRatio(benchmark::State& state) {
    const BenchArchive& archive = Archive();
    const fs::path previous = fs::current_path();
    fs::current_path(archive.folder);
    const std::string path = archive.folder + "/data.dat";
    std::vector<unsigned char> buffer;
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    double ours = 0, direct = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ResetArchive();
        std::size_t total = 0;
        for (const auto& name : archive.names) {
            CStorageStream stream(name.c_str());
            buffer.resize(static_cast<std::size_t>(stream.FileSize()));
            total += static_cast<std::size_t>(stream.read(buffer.data(), stream.FileSize()));
        }
        ResetArchive();
        const auto t1 = Clock::now();
        GsfInput* input = gsf_input_mmap_new(path.c_str(), nullptr);
        GsfInfile* infile = gsf_infile_msole_new(input, nullptr);
        const std::size_t totalGsf = ReadAllWithGsf(infile, buffer);
        g_object_unref(infile);
        g_object_unref(input);
        const auto t2 = Clock::now();
        if (total != archive.totalBytes || totalGsf != archive.totalBytes)
            state.SkipWithError("short read");
        const double a = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
        ours += a;
        direct += b;
        ratios.push_back(a / b);
    }
    fs::current_path(previous);
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        state.counters["ratio_median"] = ratios[ratios.size() / 2];
        state.counters["archive_ms"] = ours / double(ratios.size());
        state.counters["libgsf_ms"] = direct / double(ratios.size());
    }
}
BENCHMARK(BM_ArchiveRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
