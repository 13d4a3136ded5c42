// Handle count and working set of a process, for the soaks.
#include "tests/soak/process_figures.h"

#include <psapi.h>

#include <vector>

namespace {

constexpr ULONG SYSTEM_HANDLE_INFORMATION = 16;
constexpr LONG STATUS_INFO_LENGTH_MISMATCH = static_cast<LONG>(0xC0000004);

// The layout of NtQuerySystemInformation's handle table.
struct system_handle_entry {
    ULONG owner_pid;
    BYTE object_type;
    BYTE flags;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};

struct system_handle_table {
    ULONG count;
    system_handle_entry entries[1];
};

using query_system_information = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

uint32_t handles_in_system_table(DWORD process_id)
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr)
        return 0;
    auto query = reinterpret_cast<query_system_information>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
    if (query == nullptr)
        return 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ULONG needed = 0;
        LONG status = query(SYSTEM_HANDLE_INFORMATION, buffer.data(),
                            static_cast<ULONG>(buffer.size()), &needed);
        if (status == STATUS_INFO_LENGTH_MISMATCH && buffer.size() < (1u << 28)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0)
            return 0;
        break;
    }
    const auto* table = reinterpret_cast<const system_handle_table*>(buffer.data());
    uint32_t count = 0;
    for (ULONG i = 0; i < table->count; ++i)
        count += table->entries[i].owner_pid == process_id ? 1 : 0;
    return count;
}

} // namespace

uint32_t process_handle_count(HANDLE process, DWORD process_id)
{
    DWORD count = 0;
    if (GetProcessHandleCount(process, &count) && count != 0)
        return count;
    return handles_in_system_table(process_id);
}

uint32_t working_set_kib(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process, &memory, sizeof memory))
        return 0;
    return static_cast<uint32_t>(memory.WorkingSetSize / 1024);
}
