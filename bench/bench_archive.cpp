// Loading from the archive: an archive of 3,000 files of mixed sizes (about 88 MB; the exact
// size goes out as the "MB" counter), opened, listed and read whole file by file through
// CStorageStream, against reading the same streams with libgsf directly.
// BM_ArchiveOverLibgsf runs both in turn in one process and prints the medians and their ratio.
#include <benchmark/benchmark.h>

#include <gsf/gsf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/archive.h"
#include "engine/streams.h"
#include "platform/compound_file.h"

namespace fs = std::filesystem;

namespace {

struct BenchArchive {
    std::string folder;
    std::vector<std::string> names;  // "Folder\\file" of every stream
    std::size_t totalBytes = 0;
};

// 30 folders of 100 files: half small (mini streams, 2.1 KB on average), 40 % medium (30 KB),
// 10 % large (156 KB): about 88 MB in all.
const BenchArchive& Archive() {
    static BenchArchive* archive = [] {
        auto* a = new BenchArchive;
        std::string pattern = (fs::temp_directory_path() / "vl-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) std::abort();
        a->folder = buffer.data();
        CCompoundFile file;
        if (file.Create(a->folder + "/data.dat") != S_OK) std::abort();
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
                CCompoundStream stream;
                storage.CreateStream(std::u16string(name.begin(), name.end()), stream);
                stream.Write(bytes.data(), bytes.size());
                a->names.push_back(folderName + "\\" + name);
                a->totalBytes += size;
            }
        }
        if (file.Commit() != S_OK) std::abort();
        static std::string folder = a->folder;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(folder, error);
        });
        return a;
    }();
    return *archive;
}

// One round through the game's archive: open and list it, read every file whole.
std::size_t ReadAllThroughArchive(const BenchArchive& archive, std::vector<unsigned char>& buffer) {
    ResetArchive();
    std::size_t total = 0;
    for (const auto& name : archive.names) {
        CStorageStream stream(name.c_str());
        buffer.resize(static_cast<std::size_t>(stream.FileSize()));
        total += static_cast<std::size_t>(stream.read(buffer.data(), stream.FileSize()));
    }
    return total;
}

void BM_ArchiveThroughStorageStream(benchmark::State& state) {
    const BenchArchive& archive = Archive();
    const fs::path previous = fs::current_path();
    fs::current_path(archive.folder);
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        // Open and list the archive in every round.
        const std::size_t total = ReadAllThroughArchive(archive, buffer);
        if (total != archive.totalBytes) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    ResetArchive();
    fs::current_path(previous);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.totalBytes));
    state.counters["MB"] = static_cast<double>(archive.totalBytes) / 1e6;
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

// One round with libgsf alone: open the file, read every stream whole.
std::size_t ReadAllWithGsf(const std::string& path, std::vector<unsigned char>& buffer) {
    GsfInput* input = gsf_input_mmap_new(path.c_str(), nullptr);
    if (!input) return 0;
    GsfInfile* infile = gsf_infile_msole_new(input, nullptr);
    const std::size_t total = infile ? ReadAllWithGsf(infile, buffer) : 0;
    if (infile) g_object_unref(infile);
    g_object_unref(input);
    return total;
}

void BM_ArchiveWithLibgsfDirectly(benchmark::State& state) {
    const BenchArchive& archive = Archive();
    const std::string path = archive.folder + "/data.dat";
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        const std::size_t total = ReadAllWithGsf(path, buffer);
        if (total != archive.totalBytes) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.totalBytes));
    state.counters["MB"] = static_cast<double>(archive.totalBytes) / 1e6;
}
BENCHMARK(BM_ArchiveWithLibgsfDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Both rounds in turn (the order alternating), timed one by one; the medians and the
// archive's ratio to libgsf alone.
void BM_ArchiveOverLibgsf(benchmark::State& state) {
    const BenchArchive& archive = Archive();
    const fs::path previous = fs::current_path();
    fs::current_path(archive.folder);
    const std::string path = archive.folder + "/data.dat";
    std::vector<unsigned char> buffer;
    std::vector<double> ours, gsf;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool runOurs = (k == 0) == oursFirst;
            const double t0 = WallSeconds();
            const std::size_t total =
                runOurs ? ReadAllThroughArchive(archive, buffer) : ReadAllWithGsf(path, buffer);
            (runOurs ? ours : gsf).push_back(WallSeconds() - t0);
            if (total != archive.totalBytes) state.SkipWithError("short read");
        }
        oursFirst = !oursFirst;
    }
    ResetArchive();
    fs::current_path(previous);
    const double o = Median(ours), g = Median(gsf);
    state.counters["MB"] = static_cast<double>(archive.totalBytes) / 1e6;
    state.counters["archive_ms"] = o * 1e3;
    state.counters["libgsf_ms"] = g * 1e3;
    state.counters["ratio"] = g > 0 ? o / g : 0.0;
}
BENCHMARK(BM_ArchiveOverLibgsf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
