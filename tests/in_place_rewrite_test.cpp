// The last step of a rewrite: a copy of the original lies beside the file
// while it is overwritten, nobody else's save is overwritten, and a document
// whose file cannot be restored survives in that copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "failure_message.h"
#include "failure_messages.h"
#include "fault_hook.h"
#include "files/file_io.h"
#include "files/in_place_rewrite.h"
#include "files/original_copy.h"
#include "temp_dir.h"
#include "velmora/engine.h"

#ifdef _WIN32
#include "windows_api.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#endif

#include <cerrno>
#include <utility>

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
using ::testing::Not;
using ::testing::UnorderedElementsAre;

#ifdef _WIN32
constexpr unsigned long kDiskFull = ERROR_DISK_FULL;
constexpr unsigned long kNotOffered = ERROR_INVALID_FUNCTION;
constexpr unsigned long kFlushFails = ERROR_WRITE_FAULT;
constexpr unsigned long kFileBusy = ERROR_SHARING_VIOLATION;

// The copy cannot be finished (it cannot be marked to go with its handle)
// nor removed: it stays, part-made, under its passing name.
FaultHook part_made_copy_stays()
{
    return [](FileCall call) { return call == FileCall::remove ? Fault{Fault::Kind::error, kFileBusy} : Fault{}; };
}
#else
constexpr unsigned long kDiskFull = ENOSPC;
constexpr unsigned long kNotOffered = EINVAL;
constexpr unsigned long kFlushFails = EIO;
constexpr unsigned long kFileBusy = EBUSY;

// The folder has no unnamed files, so the copy is begun under its passing
// name; the disk fills up, and the part-made copy cannot be removed.
FaultHook part_made_copy_stays()
{
    return [creates = 0](FileCall call) mutable {
        if (call == FileCall::create && ++creates == 1) return Fault{Fault::Kind::error, EOPNOTSUPP};
        if (call == FileCall::write) return Fault{Fault::Kind::error, kDiskFull};
        if (call == FileCall::remove) return Fault{Fault::Kind::error, kFileBusy};
        return Fault{};
    };
}
#endif

// The file as read, for a test that only needs it read.
FileContent read_file_in_test(const std::filesystem::path& file) { return std::get<FileContent>(read_file(file)); }

// What the user is told of a rewrite's failure; "" when it goes through.
std::string rewrite_failure(const std::filesystem::path& file, const FileContent& read, std::string_view replacement)
{
    const OrFailure<Rewritten> result = rewrite_file_in_place(file, read, replacement);
    if (const auto* failure = std::get_if<FileFailure>(&result)) return failure_message(file, *failure).what();
    return "";
}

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
        const FileContent read = read_file_in_test(file);
        calls = testing::calls_made_by([&] { (void)rewrite_file_in_place(file, read, kCleaned); });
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
            const FileContent read = read_file_in_test(file);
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
                message = rewrite_failure(file, read, kCleaned);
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
    EXPECT_EQ(rewrite_failure(file, read_file_in_test(file), kCleaned), "");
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
    const FileContent read = read_file_in_test(file);
    int writes = 0;
    std::string message;
    {
        // The copy's write goes through, the file's first write fails, putting the original back works.
        const ScopedFaultHook hook([&](FileCall call) {
            if (call == FileCall::write && ++writes == 2) return Fault{Fault::Kind::error, kDiskFull};
            return Fault{};
        });
        message = rewrite_failure(file, read, kCleaned);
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
    const FileContent read = read_file_in_test(file);

    for (const char* expected : {"book.original-2.brl", "book.original-3.brl"}) {
        const ScopedFaultHook hook(writes_fail_from(2));
        const std::string message = rewrite_failure(file, read, "x\r\n");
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
    const FileContent read = read_file_in_test(file);
    const ScopedFaultHook hook(writes_fail_from(1));
    const std::string message = rewrite_failure(file, read, kCleaned);
    EXPECT_THAT(message, HasSubstr("先另存一份原本的內容"));
    EXPECT_THAT(message, HasSubstr("檔案未變更"));
    EXPECT_EQ(read_bytes(file), kOriginal);
    EXPECT_THAT(other_files(dir.path(), "book.brl"), IsEmpty());
}

// A copy that cannot be removed comes back with the rewrite's result, for
// the per-file operation to word: its name, why it stays, and whether it is
// whole. Its file holds its new bytes, or its old ones.
TEST(InPlaceRewrite, CopyThatStaysComesBackWithTheResult)
{
    // Once the copy has its lasting name, it cannot be removed.
    const FaultHook removals_fail = [named = false](FileCall call) mutable {
        named = named || call == FileCall::link || call == FileCall::rename;
        return named && call == FileCall::remove ? Fault{Fault::Kind::error, kFileBusy} : Fault{};
    };
    struct Case {
        const char* name;
        FaultHook hook;
        bool saved_by_another_program;  // after our read, before the rewrite
        std::optional<FileFailure::What> failure;
        std::string copy;
        bool complete;
        std::string left_in_file;
    };
    const Case cases[] = {
        {"cleaned", removals_fail, false, std::nullopt, "book.original.brl", true, kCleaned},
        {"refused", removals_fail, true, FileFailure::What::changed_by_another_program, "book.original.brl", true,
         "their save\n"},
        {"copy_not_finished", part_made_copy_stays(), false, FileFailure::What::copy_not_made,
         ".book.original.brl.part", false, kOriginal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const auto file = dir / "book.brl";
        write_bytes(file, kOriginal);
        const FileContent read = read_file_in_test(file);
        if (c.saved_by_another_program) write_bytes(file, "their save\n");
        std::optional<OrFailure<Rewritten>> result;
        {
            const ScopedFaultHook hook(c.hook);
            result = rewrite_file_in_place(file, read, kCleaned);
        }
        std::optional<CopyLeft> left;
        if (const auto* failure = std::get_if<FileFailure>(&*result)) {
            EXPECT_EQ(failure->what, c.failure);
            left = failure->copy_left;
        } else {
            EXPECT_EQ(c.failure, std::nullopt);
            left = std::get<Rewritten>(*result);
        }
        ASSERT_TRUE(left);
        EXPECT_EQ(left->name, dir / c.copy);
        EXPECT_EQ(left->complete, c.complete);
        EXPECT_THAT(left->reason.words, Not(IsEmpty()));
        EXPECT_EQ(read_bytes(file), c.left_in_file);
        if (c.complete) {
            EXPECT_EQ(read_bytes(left->name), kOriginal);
        }
    }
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

// What goes wrong, or is missing, on the way.
enum class Trouble {
    none,
    write_fails,               // the disk fills up once the copy is written: the copy stays
    folder_flush_unsupported,  // the folder cannot be flushed once the copy is named (kNotOffered)
    folder_flush_fails,        // flushing that folder fails for a reason of its own (kFlushFails)
    rename_unsupported,        // no rename that refuses to replace (EINVAL), as on NFS
    rename_and_link_unsupported,  // nor hard links (EPERM), as on shared folders of virtual machines
    dies_before_naming,        // the program ends once the copy is written, before it is named
};

// A copy made where the file really lies and under a name that fits, on
// every kind of file system. Paths are relative to the test's folder.
struct CopyCase {
    friend void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string file;           // the document
    std::string listed;         // the path cleaned: the document, or a symbolic link to it
    std::string read_only;      // a folder an ordinary user may not write in, or ""
    bool unnamed_files;         // whether the file system has files without a name (Linux)
    Trouble trouble;
    std::string taken;          // a copy's name someone else's file already has, or ""
    std::string says;           // a part of the message; "" when the file is cleaned
    std::string kept;           // the copy that stays, holding the original; "" for none
    std::string left;           // the copy left under its passing name; "" for none
    const char* not_on_windows; // why the case does not apply there, or nullptr
    std::string unlistable = "";  // a folder the user may write in but not list (-wx), or ""
};

struct Died {};  // the program's end, at an instant the fault seam chooses

#ifdef _WIN32
constexpr bool kUnnamedFilesCanBeRefused = false;  // Windows writes every copy under a passing name
#else
constexpr bool kUnnamedFilesCanBeRefused = true;
constexpr unsigned long kNoUnnamedFiles = EOPNOTSUPP;
#endif

FaultHook faults_for(const CopyCase& c)
{
    return [trouble = c.trouble, unnamed_refused = c.unnamed_files || !kUnnamedFilesCanBeRefused, writes = 0,
            last = FileCall::open, named = false](FileCall call) mutable {
        const FileCall before = std::exchange(last, call);
        if (call == FileCall::rename || call == FileCall::link) named = true;
#ifndef _WIN32
        if (!unnamed_refused && call == FileCall::create) {
            unnamed_refused = true;
            return Fault{Fault::Kind::error, kNoUnnamedFiles};
        }
#endif
        // The folder's flush: the first flush once the copy is given its name.
        const bool folder_flush = call == FileCall::flush && std::exchange(named, false);
        // A rename that would refuse to replace; a plain one follows a check that the name is free.
        const bool rename_without_replacing = call == FileCall::rename && before != FileCall::resolve;
        switch (trouble) {
        case Trouble::none: break;
        case Trouble::write_fails:
            if (call == FileCall::write && ++writes >= 2) return Fault{Fault::Kind::error, kDiskFull};
            break;
        case Trouble::folder_flush_unsupported:
            if (folder_flush) return Fault{Fault::Kind::error, kNotOffered};
            break;
        case Trouble::folder_flush_fails:
            if (folder_flush) return Fault{Fault::Kind::error, kFlushFails};
            break;
        case Trouble::rename_unsupported:
            if (rename_without_replacing) return Fault{Fault::Kind::error, EINVAL};
            break;
        case Trouble::rename_and_link_unsupported:
            if (rename_without_replacing) return Fault{Fault::Kind::error, EINVAL};
            if (call == FileCall::link) return Fault{Fault::Kind::error, EPERM};
            break;
        case Trouble::dies_before_naming:
            if (call == FileCall::rename) throw Died{};
            break;
        }
        return Fault{};
    };
}

// Every file in the folder and below it, links included, by relative path.
std::vector<std::string> files_below(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Without throwing: MinGW's library cannot look up a long name by its short form.
        std::error_code ignored;
        if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) {
            files.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    return files;
}

#ifdef _WIN32
bool hidden(const std::filesystem::path& file)
{
    const DWORD attributes = GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}
#else
// The copy puts back the file's content without changing its owner or permissions.
void expect_made_like(const std::filesystem::path& copy, const std::filesystem::path& file)
{
    struct stat made {};
    struct stat model {};
    ASSERT_EQ(stat(copy.c_str(), &made), 0);
    ASSERT_EQ(stat(file.c_str(), &model), 0);
    EXPECT_EQ(made.st_mode & 0777, model.st_mode & 0777);
    EXPECT_EQ(made.st_uid, model.st_uid);
    EXPECT_EQ(made.st_gid, model.st_gid);
}

// Cleans the path as an ordinary user, for whom permission bits hold: "" when
// it is cleaned.
std::string failure_as_ordinary_user(const std::filesystem::path& listed)
{
    const int status = testing::in_child_process([&] {
        if (!testing::become_ordinary_user()) return 10;
        return testing::failure_of(listed).empty() ? 0 : 11;
    });
    return status == 0 ? "" : "refused as an ordinary user, status " + std::to_string(status);
}

// Root hands the document and its folder to the ordinary user: the copy's
// owner then shows, and that user may clean it.
void hand_to_ordinary_user(const std::filesystem::path& file)
{
    if (geteuid() != 0) return;
    ASSERT_EQ(chown(file.c_str(), testing::kOrdinaryUser, testing::kOrdinaryGroup), 0);
    ASSERT_EQ(chown(file.parent_path().c_str(), testing::kOrdinaryUser, testing::kOrdinaryGroup), 0);
}
#endif

class CopyCases : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyCases, CopyLiesBesideTheRealFileUnderANameThatFits)
{
    const CopyCase& c = GetParam();
#ifdef _WIN32
    if (c.not_on_windows) GTEST_SKIP() << c.not_on_windows;
#endif
    const TempDir dir;
    const auto at = [&](const std::string& relative) { return testing::long_form(dir / relative); };
    std::filesystem::create_directories(at(c.file).parent_path());
    std::filesystem::create_directories(at(c.listed).parent_path());
    write_bytes(at(c.file), kOriginal);
    if (!c.taken.empty()) write_bytes(at(c.taken), "someone else's file");
    if (c.listed != c.file) {
        std::error_code error;
        std::filesystem::create_symlink(
            std::filesystem::path(c.file).lexically_relative(std::filesystem::path(c.listed).parent_path()),
            dir / c.listed, error);
        if (error) {
            GTEST_SKIP() << "no symbolic link could be made (" << error.message()
                         << "): MinGW's std::filesystem::create_symlink is not implemented, and wine 8 makes none";
        }
    }
#ifndef _WIN32
    std::filesystem::permissions(dir / c.file, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write |
                                                   std::filesystem::perms::group_read);
    hand_to_ordinary_user(dir / c.file);
    if (!c.read_only.empty()) {
        std::filesystem::permissions(dir / c.read_only, std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec |
                                                            std::filesystem::perms::others_read |
                                                            std::filesystem::perms::others_exec);
    }
    if (!c.unlistable.empty()) {
        using std::filesystem::perms;
        std::filesystem::permissions(dir / c.unlistable, perms::owner_write | perms::owner_exec |
                                                             perms::group_write | perms::group_exec |
                                                             perms::others_write | perms::others_exec);
    }
#endif

    std::string message;
    bool died = false;
    {
        const ScopedFaultHook hook(faults_for(c));
        try {
#ifndef _WIN32
            if (!c.read_only.empty() || !c.unlistable.empty()) {
                message = failure_as_ordinary_user(dir / c.listed);
            } else
#endif
            {
                message = failure_of(at(c.listed));
            }
        } catch (const Died&) {
            died = true;
        }
    }
    for (const std::string* folder : {&c.read_only, &c.unlistable}) {
        if (!folder->empty()) std::filesystem::permissions(dir / *folder, std::filesystem::perms::owner_all);
    }

    EXPECT_EQ(died, c.trouble == Trouble::dies_before_naming);
    if (c.says.empty()) {
        EXPECT_EQ(message, "");
    } else {
        EXPECT_THAT(message, HasSubstr(c.says));
    }
    // Where a copy is kept, the file may be damaged: that is why it is kept.
    if (c.kept.empty()) {
        EXPECT_EQ(read_bytes(at(c.file)), c.says.empty() && !died ? kCleaned : kOriginal);
    }

    std::vector<std::string> expected{c.file};
    for (const std::string* other : {&c.listed, &c.taken, &c.kept, &c.left}) {
        if (!other->empty() && *other != c.file) expected.push_back(*other);
    }
    EXPECT_THAT(files_below(dir.path()), ::testing::UnorderedElementsAreArray(expected));
    if (!c.taken.empty()) {
        EXPECT_EQ(read_bytes(at(c.taken)), "someone else's file");
    }
    if (!c.left.empty()) {
        EXPECT_EQ(read_bytes(at(c.left)), kOriginal);
#ifdef _WIN32
        EXPECT_TRUE(hidden(at(c.left))) << "a copy under its passing name is hidden";
#endif
    }
    if (!c.kept.empty()) {
        EXPECT_EQ(read_bytes(at(c.kept)), kOriginal);
        EXPECT_THAT(message, HasSubstr(c.kept)) << "the message names the copy by where it lies";
#ifndef _WIN32
        expect_made_like(dir / c.kept, dir / c.file);
#else
        EXPECT_FALSE(hidden(at(c.kept))) << "a copy with its name is found where the message says";
#endif
    }
}

std::vector<CopyCase> copy_cases()
{
    const std::string restore_failed = "還原原本的內容也失敗";
    const std::string near_limit(249, 'a');  // with ".brl", 253 bytes
    const char* no_such_rename = "Windows always has a rename that refuses to replace (MoveFileExW)";
    const char* every_copy_passes = "Windows writes every copy under a passing name";
    const char* no_mode_bits = "Windows folders have no permission bits to make one that cannot be listed";
    const char* no_byte_names = "names on Windows are UTF-16: none is made of Big5 bytes";
    std::string big5_near_limit;  // with ".brl", 254 bytes
    for (int i = 0; i < 125; ++i) big5_near_limit += "\xA4\xA4";
    return {
        {"LinkIntoAnotherFolder", "real/book.brl", "links/book.brl", "", true, Trouble::write_fails, "",
         restore_failed, "real/book.original.brl", "", nullptr},
        {"LinkInAFolderTheUserMayNotWriteIn", "writable/book.brl", "read-only/book.brl", "read-only", true,
         Trouble::none, "", "", "", "", nullptr},
        {"NameNearTheLimitIsCutAndTakesNoName", near_limit + ".brl", near_limit + ".brl", "", false,
         Trouble::write_fails, std::string(242, 'a') + ".original.brl", restore_failed,
         std::string(240, 'a') + ".original-2.brl", "", nullptr},
        {"NoNameFitsBesideALongExtension", "b." + std::string(253, 'x'), "b." + std::string(253, 'x'), "", true,
         Trouble::none, "", "檔名太長", "", "", nullptr},
        // The 6 units of a passing name count only where one is used.
        {"LongExtensionWithUnnamedFiles", "a." + std::string(242, 'e'), "a." + std::string(242, 'e'), "", true,
         Trouble::write_fails, "", restore_failed, "a.original." + std::string(242, 'e'), "", every_copy_passes},
        {"LongExtensionLeavesNoRoomForAPassingName", "a." + std::string(242, 'e'), "a." + std::string(242, 'e'),
         "", false, Trouble::none, "", "檔名太長", "", "", nullptr},
        // 中 is A4 A4 in Big5, a byte UTF-8 would take for a continuation:
        // the stem is cut at its budget, not walked back to nothing.
        {"Big5NameNearTheLimit", big5_near_limit + ".brl", big5_near_limit + ".brl", "", false,
         Trouble::dies_before_naming, "", "", "", "." + big5_near_limit.substr(0, 236) + ".original.brl.part",
         no_byte_names},
        {"FolderThatCannotBeFlushed", "book.brl", "book.brl", "", false, Trouble::folder_flush_unsupported, "", "",
         "", "", nullptr},
        {"FolderFlushThatFailsRefusesWithItsReason", "book.brl", "book.brl", "", false,
         Trouble::folder_flush_fails, "", "先另存一份原本的內容：" + describe(SystemError{kFlushFails}).words, "", "",
         nullptr},
        {"RenameThatCannotRefuseToReplace", "book.brl", "book.brl", "", false, Trouble::rename_unsupported,
         "book.original.brl", "", "", "", no_such_rename},
        {"NeitherSuchARenameNorHardLinks", "book.brl", "book.brl", "", false, Trouble::rename_and_link_unsupported,
         "book.original.brl", "", "", "", no_such_rename},
        {"EndBeforeTheCopyIsNamedLeavesOnlyAPassingName", "book.brl", "book.brl", "", false,
         Trouble::dies_before_naming, "", "", "", ".book.original.brl.part", nullptr},
        // A drop box: the folder is opened only as far as the calls need, and
        // one that cannot be opened to be flushed is one whose flush is not offered.
        {"FolderTheUserMayWriteInButNotList", "drop/book.brl", "drop/book.brl", "", true, Trouble::none, "", "",
         "", "", no_mode_bits, "drop"},
        {"FolderTheUserMayWriteInButNotListWithoutUnnamedFiles", "drop/book.brl", "drop/book.brl", "", false,
         Trouble::none, "", "", "", "", no_mode_bits, "drop"},
    };
}

// The link is changed by another program just after the file was opened:
// the copy still lies beside the file that was opened, and is overwritten.
TEST(InPlaceRewrite, CopyLiesBesideTheOpenedFileThoughItsLinkChangesMeanwhile)
{
    const TempDir dir;
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directories(dir / "other");
    std::filesystem::create_directories(dir / "links");
    write_bytes(dir / "real/book.brl", kOriginal);
    write_bytes(dir / "other/book.brl", "another file");
    const auto link = dir / "links/book.brl";
    std::error_code error;
    std::filesystem::create_symlink("../real/book.brl", link, error);
    if (error) {
        GTEST_SKIP() << "no symbolic link could be made (" << error.message()
                     << "): MinGW's std::filesystem::create_symlink is not implemented, and wine 8 makes none";
    }
    int opens = 0;
    int writes = 0;
    bool changed = false;
    std::string message;
    {
        // The file is opened twice: to be read, then to be rewritten. Once the
        // second is done, the link is made to lead elsewhere; the write then
        // fails, so that the copy stays where it was made.
        const ScopedFaultHook hook([&](FileCall call) {
            if (call == FileCall::open) {
                ++opens;
            } else if (opens == 2 && !changed) {
                changed = true;
                std::filesystem::remove(link);
                std::filesystem::create_symlink("../other/book.brl", link);
            }
            if (call == FileCall::write && ++writes >= 2) return Fault{Fault::Kind::error, kDiskFull};
            return Fault{};
        });
        message = failure_of(link);
    }
    ASSERT_TRUE(changed);
    EXPECT_THAT(message, HasSubstr("book.original.brl"));
    EXPECT_EQ(read_bytes(dir / "real/book.original.brl"), kOriginal);
    EXPECT_THAT(files_below(dir / "other"), UnorderedElementsAre("book.brl"));
    EXPECT_EQ(read_bytes(dir / "other/book.brl"), "another file");
}

#ifndef _WIN32
// Where the file's group cannot be given to the copy (its cleaner is not in
// it), the copy stays in the cleaner's own group, which gets none of the
// file's group bits: a nobody:daemon 0640 file's copy is nobody:nogroup 0600.
TEST(InPlaceRewrite, CopyThatCannotHaveTheFileGroupGetsNoGroupBits)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root can give the file a group its cleaner is not in";
    constexpr gid_t kDaemonGroup = 1;
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, kOriginal);
    ASSERT_EQ(chown(dir.path().c_str(), testing::kOrdinaryUser, testing::kOrdinaryGroup), 0);
    ASSERT_EQ(chown(file.c_str(), testing::kOrdinaryUser, kDaemonGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const int status = testing::in_child_process([&] {
        if (!testing::become_ordinary_user()) return 10;
        int writes = 0;
        // The write fails after the copy is made, so that the copy stays to be looked at.
        const ScopedFaultHook hook([&](FileCall call) {
            if (call == FileCall::write && ++writes >= 2) return Fault{Fault::Kind::error, kDiskFull};
            return Fault{};
        });
        return testing::failure_of(file).find("還原原本的內容也失敗") != std::string::npos ? 0 : 11;
    });
    ASSERT_EQ(status, 0);
    struct stat copy {};
    ASSERT_EQ(stat((dir / "book.original.brl").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_uid, testing::kOrdinaryUser);
    EXPECT_EQ(copy.st_gid, testing::kOrdinaryGroup);
    EXPECT_EQ(copy.st_mode & 0777, 0600u);
}
#endif

INSTANTIATE_TEST_SUITE_P(FileSystems, CopyCases, ::testing::ValuesIn(copy_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The rewrite ends (the program is ended, the power fails) right after room
// for the longer content was reserved: where the system reserves room past
// the end, the file is still exactly its original; where it can only make
// the file longer, the original is followed by zero bytes, and the copy
// beside it is complete either way.
TEST(InPlaceRewrite, EndRightAfterTheReserve)
{
    struct Case {
        const char* name;
        bool room_kept_past_the_end;
        std::string left_in_file;
    };
    const Case cases[] = {
        {"LeavesTheOriginalExactly", true, kOriginal},
        {"WhereRoomCannotBeKeptPastTheEndLeavesZeroBytesAfterIt", false,
         kOriginal + std::string(kCleaned.size() - kOriginal.size(), '\0')},
    };
    ASSERT_GT(kCleaned.size(), kOriginal.size()) << "only a longer content needs room first";
    bool room_past_the_end_offered = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const auto file = dir / "book.brl";
        write_bytes(file, kOriginal);
        const FileContent read = read_file_in_test(file);
        int reserves = 0;
        bool died = false;
        {
            const ScopedFaultHook hook([&](FileCall call) {
                if (call == FileCall::reserve) {
                    if (++reserves == 1 && !c.room_kept_past_the_end) return Fault{Fault::Kind::error, kNotOffered};
                    return Fault{};
                }
                if (reserves > 0) throw Died{};
                return Fault{};
            });
            try {
                (void)rewrite_file_in_place(file, read, kCleaned);
            } catch (const Died&) {
                died = true;
            }
        }
        ASSERT_TRUE(died);
        EXPECT_EQ(read_bytes(dir / "book.original.brl"), kOriginal);
        if (c.room_kept_past_the_end && reserves == 2) {
            room_past_the_end_offered = false;  // the system itself refused it, as it may
            continue;
        }
        EXPECT_EQ(reserves, c.room_kept_past_the_end ? 1 : 2);
        EXPECT_EQ(read_bytes(file), c.left_in_file);
    }
    if (!room_past_the_end_offered) {
        GTEST_SKIP() << "this file system reserves no room past a file's end (wine 8 does not implement it)";
    }
}

// Where the copy's folder cannot be flushed once the copy has its name, a
// flush that writes the name all the same comes before the file's first
// byte is overwritten: a power cut then cannot take the name back.
TEST(InPlaceRewrite, CopyNameOutlastsAPowerCutWhereTheFolderCannotBeFlushed)
{
#ifdef _WIN32
    constexpr unsigned long kFolderRefused = ERROR_ACCESS_DENIED;
    const bool kFolderKinds[] = {true};
#else
    constexpr unsigned long kFolderRefused = EACCES;  // a drop box: written in, never listed
    const bool kFolderKinds[] = {true, false};
#endif
    struct Refused {
        const char* name;
        FileCall call;  // the first of its kind once the copy has its name
        unsigned long error;
    };
    const Refused refusals[] = {
        {"FolderCannotBeOpenedToBeFlushed", FileCall::open, kFolderRefused},
        {"FolderFlushNotOffered", FileCall::flush, kNotOffered},
    };
    for (const bool unnamed_files : kFolderKinds) {
        for (const Refused& refused : refusals) {
            SCOPED_TRACE(std::string(refused.name) + (unnamed_files ? "" : ", without unnamed files"));
            const TempDir dir;
            const auto file = dir / "book.brl";
            write_bytes(file, kOriginal);
            const FileContent read = read_file_in_test(file);
            std::vector<FileCall> calls;
            std::vector<bool> let_through;
            std::string message;
            {
                const ScopedFaultHook hook([&, named = false, unnamed_refused = unnamed_files,
                                            refusing = true](FileCall call) mutable {
                    Fault fault;
#ifndef _WIN32
                    if (!unnamed_refused && call == FileCall::create) {
                        unnamed_refused = true;
                        fault = Fault{Fault::Kind::error, EOPNOTSUPP};
                    }
#endif
                    if (named && refusing && call == refused.call) {
                        refusing = false;
                        fault = Fault{Fault::Kind::error, refused.error};
                    }
                    // A copy is named by a link (an unnamed file) or a rename
                    // (a passing name); on Windows "link" only keeps it.
                    named = named || call == FileCall::rename || (kUnnamedFilesCanBeRefused && call == FileCall::link);
                    calls.push_back(call);
                    let_through.push_back(fault.kind == Fault::Kind::none);
                    return fault;
                });
                message = rewrite_failure(file, read, kCleaned);
            }
            EXPECT_EQ(message, "");
            EXPECT_EQ(read_bytes(file), kCleaned);
            EXPECT_THAT(other_files(dir.path(), "book.brl"), IsEmpty());

            const auto first = [&](FileCall kind, std::size_t from) {
                return static_cast<std::size_t>(std::find(calls.begin() + static_cast<std::ptrdiff_t>(from),
                                                          calls.end(), kind) -
                                                calls.begin());
            };
            const std::size_t reserve = first(FileCall::reserve, 0);
            ASSERT_LT(reserve, calls.size());
            std::size_t naming = calls.size();
            for (std::size_t i = 0; i < reserve; ++i) {
                if (calls[i] == FileCall::rename || (kUnnamedFilesCanBeRefused && calls[i] == FileCall::link)) naming = i;
            }
            ASSERT_LT(naming, reserve) << "the copy is named before room is made in the file";
            const std::size_t refusal = first(refused.call, naming);
            ASSERT_LT(refusal, reserve);
            EXPECT_FALSE(let_through[refusal]);
            const std::size_t first_overwrite = first(FileCall::write, reserve);
            bool flushed = false;
            for (std::size_t i = refusal + 1; i < first_overwrite; ++i) {
                flushed = flushed || (calls[i] == FileCall::flush && let_through[i]);
            }
            EXPECT_TRUE(flushed) << "no flush between the refused one and the first overwritten byte";
        }
    }
}

TEST(InPlaceRewrite, CopyNamesKeepTheExtension)
{
    EXPECT_EQ(original_copy_name("dir/book.brl", 1), std::filesystem::path("dir/book.original.brl"));
    EXPECT_EQ(original_copy_name("dir/book.brl", 2), std::filesystem::path("dir/book.original-2.brl"));
    EXPECT_EQ(original_copy_name("README", 1), std::filesystem::path("README.original"));
}

// A stem cut to fit loses whole characters only: 點 is three bytes in UTF-8.
TEST(InPlaceRewrite, CutStemKeepsWholeCharacters)
{
    const std::filesystem::path file(u8"點點點.brl");
    const std::size_t added = std::filesystem::path(".original.brl").native().size();
    const std::size_t one = std::filesystem::path(u8"點").native().size();
    EXPECT_EQ(original_copy_name(file, 1, added + 2 * one + one - 1),
              std::filesystem::path(u8"點點.original.brl"));
    EXPECT_EQ(original_copy_name(file, 1, added), std::nullopt);
}

#ifndef _WIN32
// A stem that is no UTF-8 (Big5 中中中, whose bytes UTF-8 would take for
// continuations) has no characters to keep whole: it is cut at the budget.
TEST(InPlaceRewrite, StemThatIsNotUtf8IsCutAtItsBudget)
{
    const std::filesystem::path file("\xA4\xA4\xA4\xA4\xA4\xA4.brl");
    const std::size_t added = std::string(".original.brl").size();
    EXPECT_EQ(original_copy_name(file, 1, added + 5), std::filesystem::path("\xA4\xA4\xA4\xA4\xA4.original.brl"));
    EXPECT_EQ(original_copy_name(file, 1, added + 1), std::filesystem::path("\xA4.original.brl"));
}
#endif

}  // namespace
}  // namespace velmora
