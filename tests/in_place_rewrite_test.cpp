// The last step of a rewrite: nobody else's save is overwritten, and a
// document whose file cannot be restored survives in a copy beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "failure_message.h"
#include "file_io.h"
#include "in_place_rewrite.h"
#include "rescue_copy.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using testing::failure_of;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;

// Another program saves between our read and our write: a longer save, a
// save of the same length at another time, and a new file put in its place.
TEST(InPlaceRewrite, AnotherProgramsSaveIsNotOverwritten)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    const auto other = dir / "other.brl";
    const std::vector<std::function<void()>> saves{
        [&] { write_bytes(file, "their longer save\r\n"); },
        [&] {
            write_bytes(file, "b \n");
            std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(1));
        },
        [&] {
            write_bytes(other, "a \n");
            std::filesystem::rename(other, file);
        },
    };
    for (std::size_t i = 0; i < saves.size(); ++i) {
        write_bytes(file, "a \n");
        const FileContent read = read_file(file);
        saves[i]();
        const std::string saved = read_bytes(file);

        EXPECT_THAT(failure_of([&] { rewrite_file_in_place(file, read, "a\r\n"); }), HasSubstr("被其他程式變更"))
            << "save " << i;
        EXPECT_EQ(read_bytes(file), saved) << "save " << i;
    }
}

TEST(InPlaceRewrite, UnchangedFileIsRewritten)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "a \n");
    rewrite_file_in_place(file, read_file(file), "a\r\n");
    EXPECT_EQ(read_bytes(file), "a\r\n");
}

// A file whose writes fail a given number of times, then succeed.
class FailingFile : public OpenedFile {
public:
    FailingFile(FileIdentity identity, int failures) : identity_(identity), failures_(failures) {}
    [[nodiscard]] FileIdentity identity() const override { return identity_; }
    [[nodiscard]] std::optional<SystemErrorText> replace_content(std::string_view) override
    {
        if (failures_ == 0) return std::nullopt;
        --failures_;
        return "No space left on device";
    }

private:
    FileIdentity identity_;
    int failures_;
};

TEST(InPlaceRewrite, FailedWriteThatIsRestoredSaysSo)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "a \n");
    const FileContent read = read_file(file);
    FailingFile target(read.identity, 1);
    const std::string message = failure_of([&] { rewrite_opened_file(file, target, read, "a\r\n"); });
    EXPECT_THAT(message, HasSubstr("已還原"));
    EXPECT_THAT(message, HasSubstr("No space left on device"));
    EXPECT_FALSE(std::filesystem::exists(rescue_copy_name(file, 1)));
}

TEST(InPlaceRewrite, FailedRestoreKeepsACopyUnderAFreeName)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "the document \n");
    write_bytes(dir / "book.original.brl", "someone else's file");
    const FileContent read = read_file(file);

    for (const char* expected : {"book.original-2.brl", "book.original-3.brl"}) {
        FailingFile target(read.identity, 2);
        const std::string message = failure_of([&] { rewrite_opened_file(file, target, read, "x\r\n"); });
        EXPECT_THAT(message, HasSubstr(expected));
        EXPECT_THAT(message, HasSubstr("還原原本的內容也失敗"));
        EXPECT_EQ(read_bytes(dir / expected), "the document \n");
    }
    EXPECT_EQ(read_bytes(dir / "book.original.brl"), "someone else's file");
}

TEST(InPlaceRewrite, CopyNamesKeepTheExtension)
{
    EXPECT_EQ(rescue_copy_name("dir/book.brl", 1), std::filesystem::path("dir/book.original.brl"));
    EXPECT_EQ(rescue_copy_name("dir/book.brl", 2), std::filesystem::path("dir/book.original-2.brl"));
    EXPECT_EQ(rescue_copy_name("README", 1), std::filesystem::path("README.original"));
}

}  // namespace
}  // namespace velmora
