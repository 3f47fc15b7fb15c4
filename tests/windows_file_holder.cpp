// Stands in for another program holding a file: opens it (and locks it when
// asked), says "ready" on standard output, and keeps it so until its standard
// input closes. Used by the sharing tests, which must run this in a second
// process: Windows treats a handle of one's own process differently.
//
//     windows_file_holder <no-sharing | read-sharing | shared-lock | exclusive-lock> <file>
#include "windows_api.h"

#include <cstdio>
#include <cwchar>
#include <string_view>

namespace {

struct Hold {
    std::wstring_view name;
    DWORD access;
    DWORD share;
    bool lock;
    DWORD lock_flags;
};

constexpr Hold kHolds[] = {
    {L"no-sharing", GENERIC_READ, 0, false, 0},
    {L"read-sharing", GENERIC_READ, FILE_SHARE_READ, false, 0},
    {L"shared-lock", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true, 0},
    {L"exclusive-lock", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true, LOCKFILE_EXCLUSIVE_LOCK},
};

int fail(const char* what)
{
    std::fprintf(stderr, "windows_file_holder: %s failed (error %lu)\n", what, GetLastError());
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: windows_file_holder <how> <file>\n", stderr);
        return 2;
    }
    const Hold* hold = nullptr;
    for (const Hold& candidate : kHolds) {
        if (candidate.name == argv[1]) hold = &candidate;
    }
    if (hold == nullptr) {
        std::fprintf(stderr, "windows_file_holder: unknown way to hold a file: %ls\n", argv[1]);
        return 2;
    }

    const HANDLE file = CreateFileW(argv[2], hold->access, hold->share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail("opening the file");
    OVERLAPPED range{};
    if (hold->lock && !LockFileEx(file, hold->lock_flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &range)) {
        return fail("locking the file");
    }

    // Straight to the handle: the C library's text mode would add a CR.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
    char ignored[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &read, nullptr) && read != 0) {
    }
    CloseHandle(file);  // also releases the lock
    return 0;
}
