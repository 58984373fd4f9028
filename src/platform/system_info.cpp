#include "platform/system_info.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

constexpr std::uint64_t kFallbackPhysicalMemory = 1ull << 30;

// "MemTotal:  16318112 kB" from /proc/meminfo, in bytes; 0 when absent.
std::uint64_t MemTotalFromProc()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib) {
        std::getline(in, unit);
        if (key == "MemTotal:")
            return kib * 1024;
    }
    return 0;
}

bool IsCpuEntryName(const std::string& name)
{
    return name.size() > 3 && name.compare(0, 3, "cpu") == 0 &&
           std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::uint64_t ReadTotalPhysicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    const std::uint64_t fromProc = MemTotalFromProc();
    return fromProc != 0 ? fromProc : kFallbackPhysicalMemory;
}

} // namespace

std::uint64_t TotalPhysicalMemory()
{
    // Read once a process: the machine's memory does not change while it
    // runs, and every solve asks (its registers and its precalculated-data
    // quota), each asking costing a system call.
    static const std::uint64_t total = ReadTotalPhysicalMemory();
    return total;
}

std::uint64_t ProcessResidentMemory()
{
    // statm: total program size, then resident set, both in pages.
    std::ifstream in("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!(in >> size >> resident) || pageSize <= 0)
        return 0;
    return resident * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t LogicalProcessorCount()
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0)
        return static_cast<std::uint64_t>(online);
    const unsigned n = std::thread::hardware_concurrency();
    return n != 0 ? n : 1;
}

std::uint64_t PhysicalCoreCount()
{
    const std::uint64_t logical = LogicalProcessorCount();
    if (logical <= 1)
        return logical;
    namespace fs = std::filesystem;
    std::set<std::pair<std::string, std::string>> cores;
    std::error_code ec;
    for (fs::directory_iterator it("/sys/devices/system/cpu", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsCpuEntryName(name))
            continue;
        // cpu0 often has no "online" file: it cannot be taken offline.
        std::ifstream online(it->path() / "online");
        int isOnline = 1;
        if (online && online >> isOnline && isOnline == 0)
            continue;
        std::ifstream package(it->path() / "topology" / "physical_package_id");
        std::ifstream core(it->path() / "topology" / "core_id");
        std::string p, c;
        if (package >> p && core >> c)
            cores.emplace(p, c);
    }
    if (cores.empty())
        return logical;
    return std::min<std::uint64_t>(cores.size(), logical);
}

std::uint64_t GetProcessorCount(bool bLogical, bool bUseCache)
{
    static std::atomic<std::uint64_t> logical{0};
    static std::atomic<std::uint64_t> cores{0};
    if (!bUseCache || cores.load() == 0) {
        const std::uint64_t n = LogicalProcessorCount();
        logical.store(n);
        // A single processor is its own core; no need to read the topology.
        cores.store(n <= 1 ? n : PhysicalCoreCount());
    }
    return bLogical ? logical.load() : cores.load();
}

} // namespace platform
