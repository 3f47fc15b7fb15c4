// What the rewrite does when something goes wrong: it fails with a message
// that says what and why, and the file keeps every byte it had.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "encode_for_test.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;

const std::string kUtf8Chinese =
    "點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本，"
    "轉譯員把每一頁整理好之後，才交給讀者使用。\r\n";

// The message of the CleanupError that cleaning `file` throws, or "" when none is thrown.
std::string failure_of(const std::filesystem::path& file)
{
    try {
        myDelBrlPgsl(file);
    } catch (const CleanupError& error) {
        return error.what();
    }
    return "";
}

// Runs `body` in a child process, for faults that change the process itself;
// returns the child's exit status.
int in_child_process(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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
    // HZ: GB2312 with the high bits cleared between ~{ and ~}; detected, but
    // the C library has no codec for it.
    const std::string simplified = "这份文件是一本书的点字版本，转译员把每一页整理好之后，才交给读者使用。";
    const std::string gb = testing::encode_as(simplified, "GB2312");
    std::string hz;
    for (int line = 0; line < 3; ++line) {
        hz += "~{";
        for (char c : gb) hz += static_cast<char>(c & 0x7F);
        hz += "~}  \r\n";
    }

    const TempDir dir;
    const auto file = dir / "hz.brl";
    write_bytes(file, hz);
    ASSERT_EQ(myFileCode(file), "HZ-GB-2312");
    EXPECT_THAT(failure_of(file), HasSubstr("HZ-GB-2312"));
    EXPECT_EQ(read_bytes(file), hz);
}

TEST(RewriteFailure, MissingFileIsReportedAndNotCreated)
{
    const TempDir dir;
    const auto file = dir / "gone.brl";
    EXPECT_THAT(failure_of(file), HasSubstr("gone.brl"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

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
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        const std::string message = failure_of(file);
        return message.find("來寫入") != std::string::npos ? 0 : 11;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_bytes(file), bytes);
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

TEST(Rewrite, CleanFileIsNotWrittenAtAll)
{
    const TempDir dir;
    const auto file = dir / "clean.brl";
    write_bytes(file, "a\r\n\r\nb\r\n");
    const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(file, old_time);
    myDelBrlPgsl(file);
    EXPECT_EQ(std::filesystem::last_write_time(file), old_time);
}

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

}  // namespace
}  // namespace velmora
