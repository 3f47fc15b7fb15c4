// What the rewrite does when something goes wrong: it fails with a message
// that says what and why, and the file keeps every byte it had.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cerrno>
#include <sys/stat.h>

#include "child_process.h"
#endif

#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <string>

#include "encode_for_test.h"
#include "failure_message.h"
#include "fault_hook.h"
#include "files/file_io.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using testing::failure_of;
#ifndef _WIN32
using testing::in_child_process;
#endif
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;

const std::string kUtf8Chinese =
    "點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本，"
    "轉譯員把每一頁整理好之後，才交給讀者使用。\r\n";

TEST(RewriteFailure, UndecodableBytesLeaveTheFileAlone)
{
    // Big5 bytes inside UTF-8 text: the detector still says UTF-8.
    const std::string bytes = kUtf8Chinese + "ab\xA4\xA4\xA4\xE5 \r\n" + kUtf8Chinese;
    const TempDir dir;
    const auto file = dir / "mixed.brl";
    write_bytes(file, bytes);
    ASSERT_EQ(myFileCode(file), "UTF-8");

    const std::string message = failure_of(file);
    EXPECT_THAT(message, HasSubstr("UTF-8"));
    EXPECT_THAT(message, HasSubstr(std::to_string(kUtf8Chinese.size() + 2)));  // offset of the first bad byte
    EXPECT_THAT(message, HasSubstr("mixed.brl"));
    EXPECT_EQ(read_bytes(file), bytes);
}

TEST(RewriteFailure, TruncatedSequenceAtTheEndIsUndecodable)
{
    const std::string bytes = kUtf8Chinese + "a \xE9\xBB";
    const TempDir dir;
    const auto file = dir / "cut.brl";
    write_bytes(file, bytes);
    EXPECT_THAT(failure_of(file), HasSubstr(std::to_string(kUtf8Chinese.size() + 2)));
    EXPECT_EQ(read_bytes(file), bytes);
}

TEST(RewriteFailure, EncodingWithoutCodecLeavesTheFileAlone)
{
#ifdef _WIN32
    // Vietnamese in VISCII: detected, but Windows has no code page for it.
    const std::string encoding = "VISCII";
    const std::string bytes = "Vi\xAEt Nam l\xE0 m\xB5t qu\xAF" "c gia n\xA2m \xB7 c\xF1" "c \xD0\xF4ng c\xFC"
                              "a b\xE1n \xF0\xE4o \xD0\xF4ng D\xDF\xBDng.  \r\n";
#else
    // HZ: GB2312 with the high bits cleared between ~{ and ~}; detected, but
    // the C library has no codec for it.
    const std::string encoding = "HZ-GB-2312";
    const std::string simplified = "这份文件是一本书的点字版本，转译员把每一页整理好之后，才交给读者使用。";
    const std::string gb = testing::encode_as(simplified, "GB2312");
    std::string bytes;
    for (int line = 0; line < 3; ++line) {
        bytes += "~{";
        for (char c : gb) bytes += static_cast<char>(c & 0x7F);
        bytes += "~}  \r\n";
    }
#endif

    const TempDir dir;
    const auto file = dir / "no-codec.brl";
    write_bytes(file, bytes);
    ASSERT_EQ(myFileCode(file), encoding);
    EXPECT_THAT(failure_of(file), HasSubstr(encoding));
    EXPECT_EQ(read_bytes(file), bytes);
}

// Another program appending while the file is read: reading stops one byte
// past the size the file had when opened, instead of following it until
// memory runs out. Where the system holds other writers off while the file is
// read (Windows), the appending fails and the file is cleaned.
TEST(RewriteFailure, FileThatGrowsWhileReadIsRefused)
{
    const TempDir dir;
    const auto file = dir / "growing.brl";
    std::string bytes;
    while (bytes.size() < 200'000) bytes += "a line of braille  \n";
    write_bytes(file, bytes);
    int reads = 0;
    bool appended = false;
    std::string message;
    {
        const testing::ScopedFaultHook hook([&](FileCall call) {
            if (call == FileCall::read && ++reads < 1000) {
                const std::string more(64 * 1024, 'x');
                appended = testing::save_as_another_program(file, more, std::ios::app) || appended;
            }
            return Fault{};
        });
        message = failure_of(file);
    }
    if (appended) {
        EXPECT_THAT(message, HasSubstr("被其他程式變更"));
        EXPECT_LT(reads, 10);
        EXPECT_TRUE(read_bytes(file).starts_with(bytes));
    } else {
        EXPECT_EQ(message, "");
    }
}

// A video or an image listed by mistake is refused from its first block; the
// rest is never read.
TEST(RewriteFailure, BinaryFileIsRefusedAtItsFirstBlock)
{
    const TempDir dir;
    const auto file = dir / "video.brl";
    write_bytes(file, std::string("\0\0\0\x18" "ftypmp42", 12));
    std::filesystem::resize_file(file, 256 * 1024 * 1024);
    int reads = 0;
    std::string message;
    {
        const testing::ScopedFaultHook hook([&](FileCall call) {
            if (call == FileCall::read) ++reads;
            return Fault{};
        });
        message = failure_of(file);
    }
    EXPECT_THAT(message, HasSubstr("含有不是文字的內容"));
    EXPECT_THAT(message, HasSubstr("位元組位置 0 "));
    EXPECT_EQ(reads, 1);
}

// The system errors users meet, each worded as its cause and the next step,
// with the system's own words after it in brackets, said of "this file" for
// the box that names the file above it; an error users cannot act on keeps
// the system's words in their place.
struct SystemErrorCase {
    friend void PrintTo(const SystemErrorCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    FileCall call;
    int nth;               // which call of that kind fails, from 1
    unsigned long error;
    bool read_only;        // the file is marked read-only
    const char* says;      // the cause and the step
    const char* doing;     // what failed, in the brackets; none when the system's words stand in the text
};

class SystemErrorCases : public ::testing::TestWithParam<SystemErrorCase> {};

TEST_P(SystemErrorCases, SayTheCauseAndTheNextStep)
{
    const SystemErrorCase& c = GetParam();
    const TempDir dir;
    const auto file = dir / "book.brl";
    const std::string bytes = "p4#1\r\ntext  \r\n";  // grows when cleaned
    write_bytes(file, bytes);
#ifndef _WIN32
    const auto perms = std::filesystem::status(file).permissions();
#endif
    if (c.read_only) {
#ifdef _WIN32
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
#else
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
#endif
    }
    std::string message;
    std::string reason;
    {
        int seen = 0;
        const testing::ScopedFaultHook hook([&](FileCall call) {
            if (call == c.call && ++seen == c.nth) return Fault{Fault::Kind::error, c.error};
            return Fault{};
        });
        try {
            static_cast<void>(myDelBrlPgsl(file));
        } catch (const CleanupError& error) {
            message = error.what();
            reason = error.reason();
        }
    }
#ifdef _WIN32
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    std::filesystem::permissions(file, perms);
#endif

    EXPECT_THAT(message, HasSubstr("book.brl"));
    EXPECT_THAT(reason, ::testing::Not(HasSubstr("book.brl"))) << "the box names the file once, above";
    EXPECT_THAT(reason, HasSubstr(c.says));
    EXPECT_THAT(reason, HasSubstr("檔案未變更。"));
    const std::string words = describe(SystemError{c.error}).words;
    if (c.doing != nullptr) {
        EXPECT_THAT(reason, ::testing::EndsWith("（" + std::string(c.doing) + "：" + words + "）"));
    } else {
        EXPECT_THAT(reason, HasSubstr(c.says + words + "。"));
    }
    EXPECT_EQ(read_bytes(file), bytes);
}

const SystemErrorCase kSystemErrorCases[] = {
#ifdef _WIN32
        SystemErrorCase{"ReadOnlyFile", FileCall::open, 2, ERROR_ACCESS_DENIED, true,
                        "這個檔案設為唯讀。請在檔案的內容中取消「唯讀」，再按「送出開始處理」。", "無法開啟檔案來寫入"},
        SystemErrorCase{"NoPermissionToRead", FileCall::open, 1, ERROR_ACCESS_DENIED, false,
                        "您沒有讀取這個檔案的權限，或沒有開啟它所在資料夾的權限。", "無法開啟檔案來讀取"},
        SystemErrorCase{"NoPermissionToWrite", FileCall::open, 2, ERROR_ACCESS_DENIED, false,
                        "您沒有寫入這個檔案的權限", "無法開啟檔案來寫入"},
        SystemErrorCase{"OpenInAnotherProgram", FileCall::open, 1, ERROR_SHARING_VIOLATION, false,
                        "這個檔案正被其他程式開啟或鎖定（例如點字編輯軟體或 Word）。請關閉正在使用它的程式，",
                        "無法開啟檔案來讀取"},
        SystemErrorCase{"LockedByAnotherProgram", FileCall::lock, 1, ERROR_LOCK_VIOLATION, false,
                        "這個檔案正被其他程式開啟或鎖定", "檔案正被其他程式鎖定，無法寫入"},
        SystemErrorCase{"DiskFull", FileCall::reserve, 1, ERROR_DISK_FULL, false,
                        "這個檔案所在的磁碟已滿，或您的磁碟配額已用完。請刪除或搬走不需要的檔案，", "寫入檔案失敗"},
        SystemErrorCase{"QuotaLeavesNoRoomForTheCopy", FileCall::create, 1, 1295, false,
                        "所在的磁碟已滿，或您的磁碟配額已用完。請騰出至少與這個檔案一樣大的空間，",
                        "無法在檔案旁邊先另存一份原本的內容"},
        SystemErrorCase{"NetworkShareGone", FileCall::read, 1, ERROR_NETNAME_DELETED, false,
                        "這個檔案所在的磁碟、隨身碟或網路磁碟無法存取：它可能已拔除、斷線或故障。",
                        "讀取檔案時發生錯誤"},
        SystemErrorCase{"UsbStickPulledOut", FileCall::open, 2, ERROR_DEV_NOT_EXIST, false,
                        "這個檔案所在的磁碟、隨身碟或網路磁碟無法存取", "無法開啟檔案來寫入"},
        SystemErrorCase{"WriteProtectedDisk", FileCall::open, 2, ERROR_WRITE_PROTECT, false,
                        "這個檔案所在的磁碟只能讀取，不能寫入", "無法開啟檔案來寫入"},
        SystemErrorCase{"OutOfMemory", FileCall::open, 1, ERROR_NOT_ENOUGH_MEMORY, false,
                        "記憶體不足，無法處理這個檔案。請關閉其他程式後，", "無法開啟檔案來讀取"},
        SystemErrorCase{"UnknownKeepsTheSystemWords", FileCall::open, 1, ERROR_INVALID_FUNCTION, false,
                        "無法開啟這個檔案來讀取：", nullptr},
#else
        SystemErrorCase{"ReadOnlyFile", FileCall::open, 2, EACCES, true,
                        "這個檔案設為唯讀。請在檔案管理員中開啟檔案的「內容」，在「權限」分頁讓擁有者可以讀取和寫入"
                        "（或在終端機執行 chmod u+w 加上檔名），再按「送出開始處理」。",
                        "無法開啟檔案來寫入"},
        SystemErrorCase{"NoPermissionToRead", FileCall::open, 1, EACCES, false,
                        "您沒有讀取這個檔案的權限，或沒有開啟它所在資料夾的權限。", "無法開啟檔案來讀取"},
        SystemErrorCase{"NoPermissionToWrite", FileCall::open, 2, EPERM, false, "您沒有寫入這個檔案的權限",
                        "無法開啟檔案來寫入"},
        SystemErrorCase{"InUse", FileCall::open, 2, ETXTBSY, false,
                        "這個檔案正被其他程式開啟或鎖定（例如點字編輯軟體或 Word）。請關閉正在使用它的程式，",
                        "無法開啟檔案來寫入"},
        SystemErrorCase{"DiskFull", FileCall::reserve, 1, ENOSPC, false,
                        "這個檔案所在的磁碟已滿，或您的磁碟配額已用完。請刪除或搬走不需要的檔案，", "寫入檔案失敗"},
        SystemErrorCase{"QuotaLeavesNoRoomForTheCopy", FileCall::create, 1, EDQUOT, false,
                        "所在的磁碟已滿，或您的磁碟配額已用完。請騰出至少與這個檔案一樣大的空間，",
                        "無法在檔案旁邊先另存一份原本的內容"},
        SystemErrorCase{"NetworkShareGone", FileCall::read, 1, EHOSTDOWN, false,
                        "這個檔案所在的磁碟、隨身碟或網路磁碟無法存取：它可能已拔除、斷線或故障。",
                        "讀取檔案時發生錯誤"},
        SystemErrorCase{"UsbStickPulledOut", FileCall::open, 2, EIO, false,
                        "這個檔案所在的磁碟、隨身碟或網路磁碟無法存取", "無法開啟檔案來寫入"},
        SystemErrorCase{"WriteProtectedDisk", FileCall::open, 2, EROFS, false,
                        "這個檔案所在的磁碟只能讀取，不能寫入", "無法開啟檔案來寫入"},
        SystemErrorCase{"OutOfMemory", FileCall::open, 1, ENOMEM, false,
                        "記憶體不足，無法處理這個檔案。請關閉其他程式後，", "無法開啟檔案來讀取"},
        SystemErrorCase{"UnknownKeepsTheSystemWords", FileCall::open, 1, ELOOP, false, "無法開啟這個檔案來讀取：",
                        nullptr},
#endif
};

INSTANTIATE_TEST_SUITE_P(Errors, SystemErrorCases, ::testing::ValuesIn(kSystemErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RewriteFailure, MissingFileIsReportedAndNotCreated)
{
    const TempDir dir;
    const auto file = dir / "gone.brl";
    EXPECT_THAT(failure_of(file), HasSubstr("gone.brl"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

#ifndef _WIN32
// A name in a legacy encoding, as Linux allows, must not empty the message:
// the window shows only valid UTF-8. 0x81 followed by a full stop is read by
// no legacy encoding a desktop may have, so the byte is written out.
TEST(RewriteFailure, MessageIsValidUtf8WhateverTheFileName)
{
    const TempDir dir;
    const std::string message = failure_of(dir / "book\x81.brl");
    EXPECT_THAT(message, HasSubstr("book\\x81.brl"));
    EXPECT_THAT(message, HasSubstr("來讀取："));
    EXPECT_THAT(message, ::testing::Not(HasSubstr("來讀取：。")));  // the system's reason is there
}

// On a Taiwanese desktop a name in Big5 reads as the file manager shows it.
TEST(RewriteFailure, Big5NameReadsAsOnATaiwaneseDesktop)
{
    const TempDir dir;
    const char* const old = std::getenv("LC_ALL");
    const std::optional<std::string> kept = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    const std::string message = failure_of(dir / "\xC2\x49\xA6\x72.brl");  // 點字 in Big5
    if (kept) {
        setenv("LC_ALL", kept->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_THAT(message, HasSubstr("「" + (dir / "點字.brl").string() + "」"));
}
#endif

#ifdef _WIN32

TEST(RewriteFailure, FileThatCannotBeOpenedForWritingIsUnchanged)
{
    const TempDir dir;
    const auto file = dir / "read-only.brl";
    const std::string bytes = "a  \nb\n";
    write_bytes(file, bytes);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    const HANDLE probe = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this system lets a read-only file be opened for writing (wine running as root does)";
    }
    EXPECT_THAT(failure_of(file), HasSubstr("來寫入"));
    EXPECT_EQ(read_bytes(file), bytes);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the directory can go
}

// Another program holding the file: with no sharing at all, while writing it,
// reading it without letting others write, or with a lock on part of it.
// Each fails before a byte is written.
struct HeldFileCase {
    friend void PrintTo(const HeldFileCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    DWORD access;
    DWORD share;
    bool lock_range;
    const char* failure;  // what the message says could not be done
};

class HeldFileCases : public ::testing::TestWithParam<HeldFileCase> {};

TEST_P(HeldFileCases, FailBeforeWriting)
{
    const TempDir dir;
    const auto file = dir / "held.brl";
    const std::string bytes = "a  \nb\n";
    write_bytes(file, bytes);
    const HeldFileCase& held = GetParam();
    const HANDLE other = CreateFileW(file.c_str(), held.access, held.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED range{};
    if (held.lock_range) {
        ASSERT_TRUE(LockFileEx(other, 0, 0, 4, 0, &range));
    }

    const std::string message = failure_of(file);

    if (held.lock_range) UnlockFileEx(other, 0, 4, 0, &range);
    CloseHandle(other);
    EXPECT_THAT(message, HasSubstr(held.failure));
    EXPECT_THAT(message, HasSubstr("held.brl"));
    EXPECT_EQ(read_bytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HeldFileCases,
    ::testing::Values(HeldFileCase{"NoSharing", GENERIC_READ, 0, false, "來讀取"},
                      HeldFileCase{"BeingWritten", GENERIC_WRITE, FILE_SHARE_READ, false, "來讀取"},
                      HeldFileCase{"ReadWithoutSharingWrites", GENERIC_READ, FILE_SHARE_READ, false, "來寫入"},
                      HeldFileCase{"PartLocked", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true, "鎖定"}),
    [](const auto& info) { return std::string(info.param.name); });

#else

TEST(RewriteFailure, FileThatCannotBeOpenedForWritingIsUnchanged)
{
    const TempDir dir;
    const auto file = dir / "read-only.brl";
    const std::string bytes = "a  \nb\n";
    write_bytes(file, bytes);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);

    // Root writes through permission bits, so the attempt is made as an ordinary user.
    const int status = in_child_process([&] {
        if (!testing::become_ordinary_user()) return 10;
        const std::string message = failure_of(file);
        return message.find("來寫入") != std::string::npos ? 0 : 11;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_bytes(file), bytes);
}

// The address sanitizer reserves more address space than a limit can leave.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif

// The virtual memory this process uses, in bytes.
rlim_t virtual_memory_in_use()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

TEST(RewriteFailure, FileTooLargeForMemoryIsLeftAloneAndNamed)
{
#ifdef VELMORA_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit this test sets";
#endif
    std::string bytes;
    while (bytes.size() < 32 * 1024 * 1024) bytes += "a line of braille  \n";
    const TempDir dir;
    const auto file = dir / "big.brl";
    write_bytes(file, bytes);

    // Room for a little more than the process holds, far less than the file.
    const int status = in_child_process([&] {
        const rlim_t in_use = virtual_memory_in_use();
        const rlimit limit{in_use + 16 * 1024 * 1024, in_use + 16 * 1024 * 1024};
        if (in_use == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 10;
        try {
            myDelBrlPgsl(file);
        } catch (const std::bad_alloc&) {
            return 0;  // the window tells the user, with the message below
        } catch (...) {
            return 11;
        }
        return 12;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(read_bytes(file) == bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "something was left beside it";
    const std::string message = too_large_for_memory(file).what();
    EXPECT_THAT(message, HasSubstr("太大"));
    EXPECT_THAT(message, HasSubstr("big.brl"));
}

TEST(RewriteFailure, FailedWriteRestoresTheOriginalBytes)
{
    // Many short page-number lines: the cleaned file is far longer than the original.
    std::string bytes;
    for (int page = 1; page <= 2000; ++page) bytes += "p4#" + std::to_string(page) + "\r\ntext\r\n";
    const TempDir dir;
    const auto file = dir / "limited.brl";
    write_bytes(file, bytes);

    // A file-size limit between the old and the new size makes the write fail
    // part way, after the file has already been overwritten at its start.
    const int status = in_child_process([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes.size() + 1000, bytes.size() + 1000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        const std::string message = failure_of(file);
        return message.find("已還原") != std::string::npos ? 0 : 11;
    });
    EXPECT_EQ(status, 0);
    const std::string after = read_bytes(file);
    EXPECT_TRUE(after == bytes) << "the file holds " << after.size() << " bytes instead of its original "
                                << bytes.size();
}

#endif

TEST(Rewrite, CleanFileIsNotWrittenAtAll)
{
    const TempDir dir;
    const auto file = dir / "clean.brl";
    write_bytes(file, "a\r\n\r\nb\r\n");
    // Whole seconds: file systems keep coarser times than the clock gives.
    const auto old_time = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() -
                                                                  std::chrono::hours(24));
    std::filesystem::last_write_time(file, old_time);
    myDelBrlPgsl(file);
    EXPECT_EQ(std::filesystem::last_write_time(file), old_time);
}

#ifdef _WIN32

BY_HANDLE_FILE_INFORMATION file_information(const std::filesystem::path& file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    const HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << file;
    EXPECT_TRUE(GetFileInformationByHandle(handle, &information));
    CloseHandle(handle);
    return information;
}

TEST(Rewrite, SameFileKeepsAttributesAndHardLinks)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    const auto hard_link = dir / "hard.brl";
    write_bytes(file, "a \n");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    std::filesystem::create_hard_link(file, hard_link);
    const BY_HANDLE_FILE_INFORMATION before = file_information(file);

    myDelBrlPgsl(hard_link);

    const BY_HANDLE_FILE_INFORMATION after = file_information(file);
    EXPECT_EQ(read_bytes(file), "a\r\n");
    EXPECT_EQ(read_bytes(hard_link), "a\r\n");
    EXPECT_EQ(after.nFileIndexHigh, before.nFileIndexHigh);
    EXPECT_EQ(after.nFileIndexLow, before.nFileIndexLow);
    EXPECT_EQ(after.nNumberOfLinks, 2U);
    EXPECT_TRUE(after.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST(Rewrite, SymbolicLinkStaysALink)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    const auto symbolic_link = dir / "link.brl";
    write_bytes(file, "a \n");
    std::error_code error;
    std::filesystem::create_symlink(file.filename(), symbolic_link, error);
    if (error) {
        GTEST_SKIP() << "no symbolic link could be made (" << error.message()
                     << "): MinGW's std::filesystem::create_symlink is not implemented, and wine 8 makes none";
    }

    myDelBrlPgsl(symbolic_link);

    EXPECT_EQ(read_bytes(file), "a\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(symbolic_link));
}

#else

TEST(Rewrite, SameFileKeepsPermissionsLinksAndLinkTargets)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    const auto hard_link = dir / "hard.brl";
    const auto symbolic_link = dir / "link.brl";
    write_bytes(file, "a \n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    std::filesystem::create_hard_link(file, hard_link);
    std::filesystem::create_symlink(file.filename(), symbolic_link);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    myDelBrlPgsl(symbolic_link);

    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(read_bytes(file), "a\r\n");
    EXPECT_EQ(read_bytes(hard_link), "a\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(symbolic_link));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
}

#endif

}  // namespace
}  // namespace velmora
