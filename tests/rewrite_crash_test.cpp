// A rewrite killed at random instants, its writes slowed through the fault
// seam so that the kills land inside them: every outcome is the original,
// the cleaned file, or a complete copy of the original beside the file; on a
// file system without unnamed files, also the original with a copy under its
// hidden passing name, never a part-made one under the copy's name.
#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "fault_hook.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 20;

// A child cleaning the file with every write slowed and cut short, so that
// the copy and the file are each written in many steps.
class SlowedCleanup {
public:
    SlowedCleanup(const std::filesystem::path& file, bool unnamed_files)
    {
        int ends[2];
        if (pipe(ends) != 0) throw std::runtime_error("no pipe");
        child_ = fork();
        if (child_ == 0) {
            ::close(ends[0]);
            set_fault_hook([told = ends[1], unnamed_files](FileCall call) mutable {
                // The rewrite begins with the copy: say so, once.
                if (call == FileCall::create && told >= 0) {
                    (void)!::write(told, "x", 1);
                    ::close(told);
                    told = -1;
                    // As FAT and some network shares say it.
                    if (!unnamed_files) return Fault{Fault::Kind::error, EOPNOTSUPP};
                }
                if (call != FileCall::write) return Fault{};
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
                return Fault{Fault::Kind::short_count, 0};
            });
            try {
                myDelBrlPgsl(file);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        ::close(ends[1]);
        started_ = ends[0];
    }
    ~SlowedCleanup()
    {
        if (child_ > 0) ::kill(child_, SIGKILL);
        finish();
        ::close(started_);
    }
    SlowedCleanup(const SlowedCleanup&) = delete;
    SlowedCleanup& operator=(const SlowedCleanup&) = delete;

    /// Waits until the rewrite has begun; false when the child ended first.
    bool wait_for_the_rewrite()
    {
        char byte = 0;
        return ::read(started_, &byte, 1) == 1;
    }
    void kill() { ::kill(child_, SIGKILL); }
    /// Waits for the child to end; whether it ended of itself, successfully.
    bool finish()
    {
        int status = 0;
        if (child_ > 0 && waitpid(child_, &status, 0) == child_) {
            child_ = 0;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return false;
    }

private:
    pid_t child_ = 0;
    int started_ = -1;
};

class RewriteCrash : public ::testing::TestWithParam<bool> {};

TEST_P(RewriteCrash, KillAtAnyInstantLosesNothing)
{
    const bool unnamed_files = GetParam();
    std::string original;
    for (int page = 1; original.size() < 1024 * 1024; ++page) {
        original += "p4#" + std::to_string(page) + "\n\nbraille text on the page  \n\n\n";
    }
    const TempDir dir;
    const auto file = dir / "book.brl";
    const auto copy = dir / "book.original.brl";
    const auto passing = dir / ".book.original.brl.part";

    // One undisturbed run gives the cleaned bytes and how long a slowed rewrite takes.
    write_bytes(file, original);
    Clock::duration rewrite{};
    {
        SlowedCleanup cleanup(file, unnamed_files);
        ASSERT_TRUE(cleanup.wait_for_the_rewrite());
        const auto start = Clock::now();
        ASSERT_TRUE(cleanup.finish());
        rewrite = Clock::now() - start;
    }
    const std::string cleaned = read_bytes(file);
    ASSERT_NE(cleaned, original);

    std::mt19937 random(20240611);
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(rewrite).count();
    std::uniform_int_distribution<long long> instant(0, microseconds);
    int kills_while_the_copy_lay_there = 0;
    int kills_while_the_copy_was_written = 0;
    for (int kill_number = 0; kill_number < kKills; ++kill_number) {
        SCOPED_TRACE("kill " + std::to_string(kill_number));
        write_bytes(file, original);
        {
            SlowedCleanup cleanup(file, unnamed_files);
            ASSERT_TRUE(cleanup.wait_for_the_rewrite());
            std::this_thread::sleep_for(std::chrono::microseconds(instant(random)));
            cleanup.kill();
        }
        const std::vector<std::string> others = testing::other_files(dir.path(), "book.brl");
        if (others.empty()) {
            const std::string after = read_bytes(file);
            EXPECT_TRUE(after == original || after == cleaned) << "a mix of old and new, and no copy";
        } else if (!unnamed_files && others == std::vector<std::string>{passing.filename().string()}) {
            // Killed while the copy was written: the file is not touched before it is named.
            EXPECT_TRUE(read_bytes(file) == original) << "the file changed before its copy was named";
            ++kills_while_the_copy_was_written;
            std::filesystem::remove(passing);
        } else {
            ASSERT_EQ(others, std::vector<std::string>{"book.original.brl"});
            EXPECT_TRUE(read_bytes(copy) == original) << "the copy is not the complete original";
            ++kills_while_the_copy_lay_there;
            std::filesystem::remove(copy);
        }
    }
    // Otherwise every kill missed the time the file was being overwritten, and the test showed nothing.
    EXPECT_GT(kills_while_the_copy_lay_there, 0);
    if (!unnamed_files) {
        EXPECT_GT(kills_while_the_copy_was_written, 0);
    }
}

// Killed right after room for the longer content is reserved, before the
// file's first byte is written: the file is still exactly the original, not
// the original followed by zero bytes, and its complete copy lies beside it.
TEST(RewriteCrash, KillRightAfterTheReserveLeavesTheOriginalExactly)
{
    const std::string original = "p4#1\n\nbraille text  \n";
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, original);
    const int status = testing::in_child_process([&] {
        set_fault_hook([reserved = false](FileCall call) mutable {
            if (reserved && call != FileCall::reserve) ::raise(SIGKILL);
            reserved = reserved || call == FileCall::reserve;
            return Fault{};
        });
        (void)myDelBrlPgsl(file);
        return 0;
    });
    ASSERT_EQ(status, 128 + SIGKILL) << "the rewrite did not reach the reserve";
    EXPECT_TRUE(read_bytes(file) == original) << "the file changed before its first byte was written";
    EXPECT_EQ(testing::other_files(dir.path(), "book.brl"), std::vector<std::string>{"book.original.brl"});
    EXPECT_TRUE(read_bytes(dir / "book.original.brl") == original);
}

INSTANTIATE_TEST_SUITE_P(Folders, RewriteCrash, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WithUnnamedFiles" : "WithoutUnnamedFiles");
});

}  // namespace
}  // namespace velmora
