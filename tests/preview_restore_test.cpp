// The preview of a clean-up, which leaves the file alone, and the undo of
// one, which puts the original bytes back only over what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "fault_hook.h"
#include "temp_dir.h"
#include "velmora/engine.h"

#ifdef _WIN32
#include "windows_api.h"
#else
#include <cerrno>
#endif

namespace velmora {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

#ifdef _WIN32
constexpr unsigned long kDiskFull = ERROR_DISK_FULL;
#else
constexpr unsigned long kDiskFull = ENOSPC;
#endif

// Whole seconds: file systems keep coarser times than the clock gives.
std::filesystem::file_time_type a_day_ago()
{
    // A day back is far enough that a rewrite, which would stamp the present time, cannot be
    // mistaken for an untouched file.
    return std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() -
                                                    std::chrono::hours(24));
}

TEST(Preview, SaysWhatWouldChangeAndLeavesTheFileAlone)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "a  \np4#1\n");
    // Taken once: two calls may fall on either side of a second.
    const std::filesystem::file_time_type yesterday = a_day_ago();
    std::filesystem::last_write_time(file, yesterday);

    CleanupOutcome preview;
    // Runs the preview with its file calls recorded; the lambda stores the outcome through the
    // captured reference.
    const std::vector<FileCall> calls = testing::calls_made_by([&] { preview = myPreviewBrl(file); });
    EXPECT_EQ(preview.kind, CleanupOutcome::Kind::written);
    // The two spaces after a count as one change, p4#1 is the one page line, and both LF ends
    // would become CR LF.
    EXPECT_EQ(preview.changes.trailing_white_space, 1U);
    EXPECT_EQ(preview.changes.page_lines_converted, 1U);
    EXPECT_EQ(preview.changes.line_ends_changed, 2U);
    EXPECT_EQ(preview.original, nullptr);
    EXPECT_EQ(read_bytes(file), "a  \np4#1\n");
    EXPECT_EQ(std::filesystem::last_write_time(file), yesterday);
    // Calls that would alter the file or its folder. Reading calls are not listed, as the preview
    // has to read the file.
    for (const FileCall call : {FileCall::create, FileCall::write, FileCall::reserve, FileCall::set_length,
                                FileCall::link, FileCall::remove, FileCall::rename, FileCall::permissions}) {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), call), 0) << "call " << static_cast<int>(call);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no copy beside it";

    // What the clean-up then does is what the preview said.
    const CleanupOutcome done = myDelBrlPgsl(file);
    EXPECT_EQ(done.changes, preview.changes);

    // Cleaning what was just cleaned finds nothing to do, so this must come after the real
    // clean-up.
    EXPECT_EQ(myPreviewBrl(file), CleanupOutcome::unchanged());
}

TEST(Preview, RefusesAsTheCleanUpDoes)
{
    const TempDir dir;
    const auto file = dir / "picture.brl";
    // The length is given because the text holds a NUL byte: built from the pointer alone, the
    // string would stop after ab.
    write_bytes(file, std::string("ab\0c\r\n", 6));
    std::string refused;
    try {
        myDelBrlPgsl(file);
    } catch (const CleanupError& error) {
        refused = error.what();
    }
    // Stays empty if the clean-up did not throw; stopping here keeps the comparison below
    // meaningful.
    ASSERT_FALSE(refused.empty());
    try {
        (void)myPreviewBrl(file);
        ADD_FAILURE() << "the preview did not refuse the file";
    } catch (const CleanupError& error) {
        EXPECT_EQ(error.what(), refused);
    }
    EXPECT_THROW((void)myPreviewBrl(dir / "missing.brl"), CleanupError);
}

TEST(Restore, PutsTheOriginalBackOverWhatWasWritten)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    // Twelve bytes with a trailing space, blank lines, LF ends, a tab at the end and no final line
    // break: details a restore must give back byte for byte.
    const std::string original = "p#.3 \n\n\nabc\t";
    write_bytes(file, original);
    std::size_t asked = 0;
    // The callback is told the original's size and decides whether its bytes are kept in the
    // outcome.
    const CleanupOutcome outcome = myDelBrlPgsl(file, [&](std::size_t size) {
        asked = size;
        return true;
    });
    EXPECT_EQ(asked, original.size());
    ASSERT_NE(outcome.original, nullptr);
    EXPECT_EQ(*outcome.original, original);
    ASSERT_NE(read_bytes(file), original);

    EXPECT_EQ(myRestoreBrl(file, *outcome.original), RestoreOutcome::restored);
    EXPECT_EQ(read_bytes(file), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no copy left beside it";
    // Undone already: nothing more to do.
    EXPECT_EQ(myRestoreBrl(file, original), RestoreOutcome::restored);
    EXPECT_EQ(read_bytes(file), original);
}

TEST(Restore, KeepsNothingWhenNotAsked)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "a \n");
    EXPECT_EQ(myDelBrlPgsl(file, [](std::size_t) { return false; }).original, nullptr);
    // Written afresh so that the second clean-up, with no callback, again has something to change.
    write_bytes(file, "a \n");
    EXPECT_EQ(myDelBrlPgsl(file).original, nullptr);
}

TEST(Restore, LeavesAFileChangedSinceAlone)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    const std::string original = "a \n";
    write_bytes(file, original);
    (void)myDelBrlPgsl(file);
    // The clean-up wrote a and CR LF; the added line makes the bytes differ from that, as a user's
    // later edit would.
    write_bytes(file, "a\r\nedited\r\n");
    const std::filesystem::file_time_type yesterday = a_day_ago();
    std::filesystem::last_write_time(file, yesterday);

    EXPECT_EQ(myRestoreBrl(file, original), RestoreOutcome::changed_since);
    EXPECT_EQ(read_bytes(file), "a\r\nedited\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(file), yesterday);
}

TEST(Restore, FailedWriteThrowsAndTheFileKeepsItsCleanedBytes)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    const std::string original = "a \n";
    write_bytes(file, original);
    (void)myDelBrlPgsl(file);
    {
        // Both calls fail, since a full disk may show when space is reserved or when bytes are
        // written. The inner block ends the hook before the file is read back.
        const testing::ScopedFaultHook hook([](FileCall call) {
            return call == FileCall::write || call == FileCall::reserve ? Fault{Fault::Kind::error, kDiskFull}
                                                                        : Fault{};
        });
        EXPECT_THROW((void)myRestoreBrl(file, original), CleanupError);
    }
    EXPECT_EQ(read_bytes(file), "a\r\n");
    // A file that is gone is an error, not RestoreOutcome::changed_since.
    EXPECT_THROW((void)myRestoreBrl(dir / "missing.brl", original), CleanupError);
}

}  // namespace
}  // namespace velmora
