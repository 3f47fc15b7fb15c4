// A rewrite killed at random instants, its writes slowed through the fault
// seam so that the kills land inside them: every outcome is the original,
// the cleaned file, or a complete copy of the original beside the file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "fault_hook.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 24;

// Starts a child that cleans the file with every write slowed and cut short,
// so that the copy and the file are each written in many steps.
pid_t start_slowed_cleanup(const std::filesystem::path& file)
{
    const pid_t child = fork();
    if (child == 0) {
        set_fault_hook([](FileCall call) {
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
    return child;
}

TEST(RewriteCrash, KillAtAnyInstantLosesNothing)
{
    std::string original;
    for (int page = 1; original.size() < 4 * 1024 * 1024; ++page) {
        original += "p4#" + std::to_string(page) + "\n\nbraille text on the page  \n\n\n";
    }
    const TempDir dir;
    const auto file = dir / "book.brl";
    const auto copy = dir / "book.original.brl";

    // One undisturbed run gives the cleaned bytes and how long a slowed run takes.
    write_bytes(file, original);
    const auto start = Clock::now();
    int status = 0;
    waitpid(start_slowed_cleanup(file), &status, 0);
    const auto duration = Clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string cleaned = read_bytes(file);
    ASSERT_NE(cleaned, original);

    std::mt19937 random(20240611);
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    std::uniform_int_distribution<long long> instant(0, microseconds);
    int kills_while_the_copy_lay_there = 0;
    for (int kill_number = 0; kill_number < kKills; ++kill_number) {
        write_bytes(file, original);
        const pid_t child = start_slowed_cleanup(file);
        std::this_thread::sleep_for(std::chrono::microseconds(instant(random)));
        kill(child, SIGKILL);
        waitpid(child, &status, 0);

        SCOPED_TRACE("kill " + std::to_string(kill_number));
        const std::vector<std::string> others = testing::other_files(dir.path(), "book.brl");
        if (others.empty()) {
            const std::string after = read_bytes(file);
            EXPECT_TRUE(after == original || after == cleaned) << "a mix of old and new, and no copy";
        } else {
            ASSERT_EQ(others, std::vector<std::string>{"book.original.brl"});
            EXPECT_TRUE(read_bytes(copy) == original) << "the copy is not the complete original";
            ++kills_while_the_copy_lay_there;
            std::filesystem::remove(copy);
        }
    }
    // Otherwise the kills all missed the rewrite, and the test showed nothing.
    EXPECT_GT(kills_while_the_copy_lay_there, 0);
}

}  // namespace
}  // namespace velmora
