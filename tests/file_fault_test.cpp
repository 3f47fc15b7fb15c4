// Every call of the file layer made to fail in turn, at every position, with
// the errors a failing disk, a full disk, a quota or a signal give and with
// short and zero counts: once, from then on, and once more on the way back.
// After each run the file holds its original bytes or its complete cleaned
// bytes and the message says which, or else the message names a copy of the
// original beside it; a named copy holds the original, and nothing else is left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <cerrno>
#endif

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brl_rewrite.h"
#include "encode_for_test.h"
#include "failure_message.h"
#include "fault_hook.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using testing::failure_of;
using testing::read_bytes;
using testing::ScopedFaultHook;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::string_literals;

// Enough ordinary Chinese prose for the detector to be sure of Big5.
const std::string kChinese =
    "點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本，"
    "轉譯員把每一頁整理好之後，才交給讀者使用。";

struct Sample {
    friend void PrintTo(const Sample& s, std::ostream* out) { *out << s.name; }
    const char* name;
    std::string bytes;
};

struct Injection {
    const char* name;
    Fault fault;
    bool lasting;   // also tried as lasting from its position on
    bool again;     // also tried once more at each later position
    bool absorbed;  // made good by calling again: the clean-up succeeds
};

constexpr Fault error(unsigned long code) { return {Fault::Kind::error, code}; }

const Injection kInjections[] = {
#ifdef _WIN32
    {"DeviceError", error(ERROR_IO_DEVICE), true, false, false},
    {"DiskFull", error(ERROR_DISK_FULL), true, true, false},
    {"QuotaExceeded", error(1295), true, false, false},  // ERROR_DISK_QUOTA_EXCEEDED, which MinGW does not define
    {"LockViolation", error(ERROR_LOCK_VIOLATION), true, false, false},
#else
    {"EIO", error(EIO), true, false, false},
    {"ENOSPC", error(ENOSPC), true, true, false},
    {"EDQUOT", error(EDQUOT), true, false, false},
    // A signal: one that never ended would never end.
    {"EINTR", error(EINTR), false, false, true},
    {"EAGAIN", error(EAGAIN), true, false, false},
#endif
    {"ShortCount", {Fault::Kind::short_count, 0}, true, false, true},
    {"ZeroCount", {Fault::Kind::zero_count, 0}, true, true, false},
};

// Whether a faulty outcome of this kind can change what the call does.
bool affects(const Fault& fault, FileCall call)
{
    return fault.kind == Fault::Kind::error || call == FileCall::read || call == FileCall::write;
}

const char* name_of(FileCall call)
{
    constexpr const char* kNames[] = {"open", "create", "status", "read", "write", "reserve",
                                      "set_length", "flush", "link", "remove", "lock",
                                      "resolve", "permissions", "rename"};
    return kNames[static_cast<int>(call)];
}

struct Outcome {
    std::string message;
    std::string bytes;                                        // the file's, afterwards
    std::vector<std::pair<std::string, std::string>> others;  // every other file's name and bytes
    std::vector<FileCall> calls;                              // the calls made, in order
};

using FaultAt = std::function<Fault(std::size_t position, FileCall call)>;

// The kind of folder the file lies in.
struct Folder {
    const char* name;
    bool unnamed_files;  // it can hold a file without a name (false: as on FAT; Linux only)
    bool flushable;      // false: it cannot be opened to be flushed, as a drop box
};

#ifdef _WIN32
constexpr unsigned long kFolderRefused = ERROR_ACCESS_DENIED;
const Folder kFolders[] = {{"folder", true, true}, {"folder that cannot be flushed", true, false}};
#else
constexpr unsigned long kFolderRefused = EACCES;
const Folder kFolders[] = {{"folder with unnamed files", true, true},
                           {"folder without unnamed files", false, true},
                           {"folder that cannot be flushed", true, false}};
#endif

// Cleans the sample as book.brl in the folder, the n-th call doing what
// fault_at says, then clears the folder of everything else. What the kind
// of folder refuses is no call of the n.
Outcome clean_with_faults(const TempDir& dir, const Sample& sample, const Folder& folder, WalkSizes sizes,
                          const FaultAt& fault_at)
{
    const auto file = dir / "book.brl";
    write_bytes(file, sample.bytes);
    Outcome outcome;
    [[maybe_unused]] bool unnamed_refused = folder.unnamed_files;
    bool named = false;
    bool flush_refused = folder.flushable;
    {
        const ScopedFaultHook hook([&](FileCall call) {
#ifndef _WIN32
            if (!unnamed_refused && call == FileCall::create) {
                unnamed_refused = true;
                return error(EOPNOTSUPP);
            }
            named = named || call == FileCall::link || call == FileCall::rename;
#else
            named = named || call == FileCall::rename;  // "link" only keeps the copy there
#endif
            // The folder is opened to be flushed once the copy has its name.
            if (named && !flush_refused && call == FileCall::open) {
                flush_refused = true;
                return error(kFolderRefused);
            }
            const Fault fault = fault_at(outcome.calls.size(), call);
            outcome.calls.push_back(call);
            return fault;
        });
        outcome.message = failure_of([&] {
            if (const CleanupOutcome cleaned = clean_and_rewrite_in(file, {}, sizes); cleaned.kept) {
                throw CleanupError(cleaned.kept->notice);
            }
        });
    }
    outcome.bytes = read_bytes(file);
    for (const std::string& name : testing::other_files(dir.path(), "book.brl")) {
        outcome.others.emplace_back(name, read_bytes(dir / name));
        std::filesystem::remove(dir / name);
    }
    return outcome;
}

void expect_nothing_lost(const Sample& sample, const std::string& cleaned, const Outcome& outcome)
{
    const std::string& message = outcome.message;
    EXPECT_THAT(message, Not(HasSubstr("被其他程式變更"))) << "no injected fault is another program's doing";
    EXPECT_LE(outcome.others.size(), 1U);
    const bool part_made = message.find("另存到一半") != std::string::npos;
    for (const auto& [name, bytes] : outcome.others) {
        EXPECT_THAT(message, HasSubstr(name)) << "a file left that the message does not name";
        if (!part_made) {
            EXPECT_EQ(bytes, sample.bytes) << name << " is not the original";
        }
    }
    if (message.empty()) {
        EXPECT_EQ(outcome.bytes, cleaned);
        EXPECT_TRUE(outcome.others.empty());
    } else if (message.find("原本的內容已另存為") != std::string::npos) {
        EXPECT_EQ(outcome.others.size(), 1U) << "the message points to a copy that is not there";
    } else if (outcome.bytes == sample.bytes) {
        EXPECT_THAT(message, HasSubstr("檔案未變更"));
    } else {
        EXPECT_EQ(outcome.bytes, cleaned) << "the file is damaged and no copy is named: " << message;
        EXPECT_THAT(message, HasSubstr("已整理並存檔"));
    }
}

std::string where(const Injection& injection, const std::vector<FileCall>& calls, std::size_t position)
{
    return std::string(injection.name) + " at call " + std::to_string(position) + " (" +
           name_of(calls[position]) + ")";
}

class FaultAtEveryCall : public ::testing::TestWithParam<Sample> {};

TEST_P(FaultAtEveryCall, LosesNothing)
{
    const Sample& sample = GetParam();
    if (sample.bytes.empty()) GTEST_SKIP() << "this system has no converter for the sample's encoding";
    const TempDir dir;
    // The cleaned bytes kept from the walk that checks the file; and, as for
    // a large file, put in a scratch file (not on Windows, which makes none),
    // or made again from the copy, in small blocks. How the new content comes
    // does not depend on the kind of folder: those take the first kind only.
    const std::pair<const char*, WalkSizes> paths[] = {
        {"kept", WalkSizes()},
#ifndef _WIN32
        {"scratch file", WalkSizes{0, 256, true}},
#endif
        {"made again", WalkSizes{0, 256, false}}};
    for (const auto& path : paths)
    for (const Folder& folder : kFolders) {
        const WalkSizes sizes = path.second;
        if (std::string_view(path.first) != "kept" && &folder != &kFolders[0]) continue;
        SCOPED_TRACE(std::string(path.first) + ", " + folder.name);
        const auto run = [&](const FaultAt& fault_at) {
            return clean_with_faults(dir, sample, folder, sizes, fault_at);
        };
        const Outcome undisturbed = run([](std::size_t, FileCall) { return Fault{}; });
        ASSERT_EQ(undisturbed.message, "");
        const std::string& cleaned = undisturbed.bytes;
        ASSERT_NE(cleaned, sample.bytes);
        const std::vector<FileCall>& calls = undisturbed.calls;

        for (const Injection& injection : kInjections) {
            for (std::size_t p = 0; p < calls.size(); ++p) {
                if (!affects(injection.fault, calls[p])) continue;
                const Outcome once = run([&](std::size_t n, FileCall) { return n == p ? injection.fault : Fault{}; });
                {
                    SCOPED_TRACE("once: " + where(injection, calls, p));
                    expect_nothing_lost(sample, cleaned, once);
                    if (injection.absorbed) {
                        EXPECT_EQ(once.message, "");
                    }
                    const bool hard_error = injection.lasting && injection.fault.kind == Fault::Kind::error;
                    if (calls[p] == FileCall::status && hard_error) {
                        EXPECT_THAT(once.message, HasSubstr("大小與修改時間"));
                    }
#ifdef _WIN32
                    // Only a lock or sharing violation reads as another program's lock.
                    if (calls[p] == FileCall::lock) {
                        EXPECT_EQ(once.message.find("鎖定") != std::string::npos,
                                  injection.fault.error == ERROR_LOCK_VIOLATION);
                    }
#endif
                }
                if (injection.lasting) {
                    SCOPED_TRACE("from then on: " + where(injection, calls, p));
                    const Outcome lasting =
                        run([&](std::size_t n, FileCall) { return n >= p ? injection.fault : Fault{}; });
                    expect_nothing_lost(sample, cleaned, lasting);
                    if (injection.absorbed) {
                        EXPECT_EQ(lasting.message, "");
                    }
                }
                if (!injection.again) continue;
                for (std::size_t q = p + 1; q < once.calls.size(); ++q) {
                    if (!affects(injection.fault, once.calls[q])) continue;
                    SCOPED_TRACE("once more at call " + std::to_string(q) + " (" + name_of(once.calls[q]) + ") after " +
                                 where(injection, calls, p));
                    expect_nothing_lost(sample, cleaned, run([&](std::size_t n, FileCall) {
                                            return n == p || n == q ? injection.fault : Fault{};
                                        }));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FaultAtEveryCall,
    ::testing::Values(Sample{"AsciiThatGrows", "p4#1\r\nabc  \r\n\r\n\r\np4#2\r\nend"},
                      Sample{"Utf8WithMarkThatShrinks", "\xEF\xBB\xBF點字書  \n\n\n\n第二行\t\t\n"},
                      Sample{"Utf16", "\xFF\xFE"s + testing::encode_as("點字書  \np4#1\n", "UTF-16LE")},
                      Sample{"Big5", testing::encode_as(kChinese + "  \n\n\np4#1\n" + kChinese, "BIG5")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
