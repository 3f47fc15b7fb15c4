// The last step of a rewrite: a copy of the original lies beside the file
// while it is overwritten, nobody else's save is overwritten, and a document
// whose file cannot be restored survives in that copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "failure_message.h"
#include "fault_hook.h"
#include "files/file_io.h"
#include "files/in_place_rewrite.h"
#include "files/original_copy.h"
#include "temp_dir.h"
#include "velmora/engine.h"

#ifdef _WIN32
#include "windows_api.h"
#else
#include <cerrno>
#endif

namespace velmora {
namespace {

using testing::failure_of;
using testing::other_files;
using testing::read_bytes;
using testing::save_as_another_program;
using testing::ScopedFaultHook;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

#ifdef _WIN32
constexpr unsigned long kDiskFull = ERROR_DISK_FULL;
#else
constexpr unsigned long kDiskFull = ENOSPC;
#endif

const std::string kOriginal = "a \np4#1\n";
const std::string kCleaned = "a\r\n -----------------------------------#1\r\n";

// The position of the read that compares the file with what was read
// before: the first read after the copy got its name.
std::size_t compare_read(const std::vector<FileCall>& calls)
{
    const auto link = std::find(calls.begin(), calls.end(), FileCall::link);
    return static_cast<std::size_t>(std::find(link, calls.end(), FileCall::read) - calls.begin());
}

// Another program saves at each point between our read and the comparison
// just before writing: a longer save, a shorter one, and one of the same size
// at the same time, which only its bytes tell apart where times are coarse
// (FAT keeps two seconds). Its save is kept; where the system holds other
// writers off while we hold the file (Windows), its save fails and ours goes
// through. (Between that read and the first write no system lets a program
// shut another out but Windows.)
TEST(InPlaceRewrite, AnotherProgramsSaveBeforeTheWriteIsKept)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, kOriginal);
    std::vector<FileCall> calls;
    {
        const FileContent read = read_file(file);
        calls = testing::calls_made_by([&] { rewrite_file_in_place(file, read, kCleaned); });
    }
    const std::size_t last_seen = compare_read(calls);
    ASSERT_LT(last_seen, calls.size());

    struct Save {
        std::string bytes;
        bool same_time;  // their save keeps the time ours read
    };
    const std::vector<Save> saves{{"their longer save\r\n", false}, {"b\n", false}, {"b \np4#2\n", true}};
    for (const Save& save : saves) {
        for (std::size_t position = 0; position <= last_seen; ++position) {
            SCOPED_TRACE("save of " + std::to_string(save.bytes.size()) + " bytes before call " +
                         std::to_string(position));
            write_bytes(file, kOriginal);
            const FileContent read = read_file(file);
            const auto time = std::filesystem::last_write_time(file);
            std::size_t call = 0;
            bool saved = false;
            std::string message;
            {
                const ScopedFaultHook hook([&](FileCall) {
                    if (call++ == position) {
                        saved = save_as_another_program(file, save.bytes);
                        if (saved && save.same_time) std::filesystem::last_write_time(file, time);
                    }
                    return Fault{};
                });
                message = failure_of([&] { rewrite_file_in_place(file, read, kCleaned); });
            }
            if (saved) {
                EXPECT_THAT(message, HasSubstr("被其他程式變更"));
                EXPECT_EQ(read_bytes(file), save.bytes);
            } else {
                EXPECT_EQ(message, "");
                EXPECT_EQ(read_bytes(file), kCleaned);
            }
            EXPECT_THAT(other_files(dir.path(), "book.brl"), IsEmpty());
        }
    }
}

TEST(InPlaceRewrite, UnchangedFileIsRewrittenAndTheCopyRemoved)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, kOriginal);
    rewrite_file_in_place(file, read_file(file), kCleaned);
    EXPECT_EQ(read_bytes(file), kCleaned);
    EXPECT_THAT(other_files(dir.path(), "book.brl"), IsEmpty());
}

// Every write from the n-th one on fails, as on a disk that has filled up.
FaultHook writes_fail_from(int n)
{
    return [n, writes = 0](FileCall call) mutable {
        if (call == FileCall::write && ++writes >= n) return Fault{Fault::Kind::error, kDiskFull};
        return Fault{};
    };
}

TEST(InPlaceRewrite, FailedWriteThatIsRestoredSaysSo)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, kOriginal);
    const FileContent read = read_file(file);
    int writes = 0;
    std::string message;
    {
        // The copy's write goes through, the file's first write fails, putting the original back works.
        const ScopedFaultHook hook([&](FileCall call) {
            if (call == FileCall::write && ++writes == 2) return Fault{Fault::Kind::error, kDiskFull};
            return Fault{};
        });
        message = failure_of([&] { rewrite_file_in_place(file, read, kCleaned); });
    }
    EXPECT_THAT(message, HasSubstr("已還原"));
    EXPECT_EQ(read_bytes(file), kOriginal);
    EXPECT_THAT(other_files(dir.path(), "book.brl"), IsEmpty());
}

// The disk fills up after the copy is made: the file cannot be written or
// restored, and the copy, under the first free name, holds the document.
TEST(InPlaceRewrite, FailedRestoreKeepsTheCopyUnderAFreeName)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "the document \n");
    write_bytes(dir / "book.original.brl", "someone else's file");
    const FileContent read = read_file(file);

    for (const char* expected : {"book.original-2.brl", "book.original-3.brl"}) {
        const ScopedFaultHook hook(writes_fail_from(2));
        const std::string message = failure_of([&] { rewrite_file_in_place(file, read, "x\r\n"); });
        EXPECT_THAT(message, HasSubstr(expected));
        EXPECT_THAT(message, HasSubstr("還原原本的內容也失敗"));
        EXPECT_EQ(read_bytes(dir / expected), "the document \n");
    }
    EXPECT_EQ(read_bytes(dir / "book.original.brl"), "someone else's file");
    EXPECT_THAT(other_files(dir.path(), "book.brl"),
                UnorderedElementsAre("book.original.brl", "book.original-2.brl", "book.original-3.brl"));
}

// A disk already full: not even the copy can be written, so nothing is.
TEST(InPlaceRewrite, FileIsLeftAloneWhenTheCopyCannotBeMade)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, kOriginal);
    const FileContent read = read_file(file);
    const ScopedFaultHook hook(writes_fail_from(1));
    const std::string message = failure_of([&] { rewrite_file_in_place(file, read, kCleaned); });
    EXPECT_THAT(message, HasSubstr("先另存一份原本的內容"));
    EXPECT_THAT(message, HasSubstr("檔案未變更"));
    EXPECT_EQ(read_bytes(file), kOriginal);
    EXPECT_THAT(other_files(dir.path(), "book.brl"), IsEmpty());
}

// A relative path with ".." that is short as given but long once resolved
// against the folder the program runs in (Windows needs the long form past
// 260 characters), and its copy's name.
TEST(InPlaceRewrite, RelativePathThatIsLongOnceResolved)
{
    const TempDir dir;
    std::filesystem::path outer;  // the working folder, below the system's limit for one
    std::filesystem::path inner;  // the file's folder below it
    for (int level = 0; level < 3; ++level) outer /= std::string(50, static_cast<char>('a' + level));
    for (int level = 3; level < 6; ++level) inner /= std::string(50, static_cast<char>('a' + level));
    const std::filesystem::path folder = dir.path() / outer / inner;
    std::filesystem::create_directories(testing::long_form(folder));
    std::filesystem::create_directories(dir.path() / outer / "x");
    write_bytes(testing::long_form(folder / "book.brl"), kOriginal);
    const std::filesystem::path relative = std::filesystem::path("x") / ".." / inner / "book.brl";
    ASSERT_LT(relative.native().size(), 200U);
    ASSERT_GT(folder.native().size(), 300U);

    const std::filesystem::path started_in = std::filesystem::current_path();
    std::filesystem::current_path(dir.path() / outer);
    const std::string message = failure_of(relative);
    std::filesystem::current_path(started_in);

    EXPECT_EQ(message, "");
    EXPECT_EQ(read_bytes(testing::long_form(folder / "book.brl")), kCleaned);
    // By name: MinGW's directory_iterator cannot list a long \\?\ path.
    EXPECT_FALSE(std::filesystem::exists(testing::long_form(folder / "book.original.brl")));
    // One by one: a whole-tree removal of a long \\?\ path fails with MinGW's library.
    std::error_code ignored;
    std::filesystem::remove(testing::long_form(folder / "book.brl"), ignored);
    for (std::filesystem::path level = outer / inner; !level.empty(); level = level.parent_path()) {
        std::filesystem::remove(testing::long_form(dir.path() / level / "x"), ignored);
        std::filesystem::remove(testing::long_form(dir.path() / level), ignored);
    }
}

TEST(InPlaceRewrite, CopyNamesKeepTheExtension)
{
    EXPECT_EQ(original_copy_name("dir/book.brl", 1), std::filesystem::path("dir/book.original.brl"));
    EXPECT_EQ(original_copy_name("dir/book.brl", 2), std::filesystem::path("dir/book.original-2.brl"));
    EXPECT_EQ(original_copy_name("README", 1), std::filesystem::path("README.original"));
}

}  // namespace
}  // namespace velmora
