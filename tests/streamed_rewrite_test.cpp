// A file walked a block of lines at a time: blocks hold whole lines, cleaning
// in small blocks gives what one block gives, the rewrite made again from the
// copy gives what the kept output gives, and a file another program changes
// during the walk is refused and left as that program left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "brl_rewrite.h"
#include "bytes/line_blocks.h"
#include "encode_for_test.h"
#include "failure_message.h"
#include "fault_hook.h"
#include "file_cleaning.h"
#include "files/file_blocks.h"
#include "rules/substitution_table.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using namespace std::string_literals;

TEST(LineBlocks, EndOnlyAfterAWholeLine)
{
    struct Case {
        std::string bytes;
        bool file_ends;
        std::size_t end;
    };
    const Case cases[] = {
        {"", false, 0},          {"abc", false, 0},     {"ab\ncd", false, 3},  {"ab\r\n", false, 4},
        {"ab\r", false, 0},      // the CR may be the first half of CR LF
        {"ab\rcd", false, 3},    {"a\nb\rc\r", false, 4}, {"abc", true, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(whole_lines_end(c.bytes, c.file_ends), c.end) << c.bytes;
    }
}

TEST(LineBlocks, GiveEveryByteOnceInWholeLinesWhateverTheBlockSize)
{
    const std::string line_longer_than_a_block(100, 'x');
    const std::string bytes = "a\r\nb\rc\n" + line_longer_than_a_block + "\r\n\r\r\nlast";
    for (const std::size_t block : {1, 2, 3, 8, 1000}) {
        BytesInMemory file(bytes, block);
        for (int pass = 0; pass < 2; ++pass) {
            file.rewind();
            std::string joined;
            while (const std::optional<LineBlock> piece = file.next()) {
                EXPECT_EQ(piece->offset, joined.size());
                joined.append(piece->bytes);
                const bool last = joined.size() == bytes.size();
                const char end = piece->bytes.back();
                EXPECT_TRUE(last || end == '\n' || (end == '\r' && bytes[joined.size()] != '\n'))
                    << "block " << block << " cuts a line at " << joined.size();
            }
            EXPECT_EQ(joined, bytes) << "block " << block;
        }
    }
}

// The outcome as a test can compare it: the bytes, or why and where it was refused.
std::string outcome_of(const OrRefusal<CleanedBytes>& cleaned)
{
    if (const auto* refusal = std::get_if<Refusal>(&cleaned)) {
        return "refused " + std::to_string(static_cast<int>(refusal->why)) + " at " + std::to_string(refusal->offset) +
               " line " + std::to_string(refusal->line.value_or(0));
    }
    const CleanedBytes& bytes = std::get<CleanedBytes>(cleaned);
    std::string agreeing;
    for (const std::string& reading : bytes.agreeing) agreeing += reading + " ";
    return bytes.encoding + " [" + agreeing + "] " + std::string(bytes.bytes) +
           (bytes.changes.any() ? " changed" : " unchanged");
}

std::string big5(const std::string& utf8) { return testing::encode_as(utf8, "BIG5"); }

TEST(CleaningInBlocks, GivesWhatOneBlockGives)
{
    const std::string chinese = big5("點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。");
    std::string ascii_book;
    for (int page = 1; page <= 30; ++page) {
        ascii_book += "  ,a ,book line   \n\n\n" + std::string("                #") + std::to_string(page) + "\r\n\r\n";
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"ASCII pages, blank runs and white space", ascii_book},
        {"a line longer than any block", std::string(300, 'a') + "  \n" + std::string(200, 'b') + "p#.\r"},
        {"Big5 read in its bytes", ascii_book + chinese + "\r\n" + ascii_book + chinese + "  \n"},
        {"a byte that does not decode in the last block", ascii_book + chinese + "\r\n" + ascii_book + "\xFF\xFF\r\n"},
        {"a line that does not come back, last", ascii_book + chinese + "\r\n" + ascii_book + "\x80\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + ascii_book + "\xE9\xBB\x9E\n"},
        {"invalid UTF-8 after a mark, last", "\xEF\xBB\xBF" + ascii_book + "\xE9\xBB\n"},
        {"a NUL byte in the last block", ascii_book + "a\0b\n"s},
        {"UTF-16, read whole", "\xFF\xFE"s + std::string("a\0 \0\n\0", 6)},
        {"a single-byte guess among the code pages", ascii_book + "\xA7\n" + ascii_book},
    };
    const CleanupSettings settings{&build_substitutions(), 950};
    for (const Case& c : cases) {
        const std::string whole = outcome_of(clean_file_bytes(c.bytes, settings));
        for (const std::size_t block : {1, 5, 64, 200}) {
            EXPECT_EQ(outcome_of(clean_file_bytes_in_blocks(c.bytes, settings, block)), whole)
                << c.name << ", blocks of " << block;
        }
    }
}

TEST(CleaningInBlocks, RefusalInTheLastBlockNamesItsOffset)
{
    const std::string chinese = big5("點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本。");
    const std::string bytes = std::string(5000, 'a') + "\n" + chinese + "\n" + std::string(3000, 'b') + "\n\xFF\xFF\n";
    const OrRefusal<CleanedBytes> cleaned = clean_file_bytes_in_blocks(bytes, {&build_substitutions(), 950}, 64);
    ASSERT_TRUE(std::holds_alternative<Refusal>(cleaned));
    EXPECT_EQ(std::get<Refusal>(cleaned).why, Refusal::Why::undecodable);
    EXPECT_EQ(std::get<Refusal>(cleaned).offset, bytes.size() - 3);
}

// Made again from the copy in small blocks, the file is what the kept output makes of it.
TEST(StreamedRewrite, MadeAgainFromTheCopyGivesTheSameBytes)
{
    const TempDir dir;
    const std::string chinese = big5("點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本。");
    const std::vector<std::string> samples = {
        "a line   \n\n\n\n                #12\n" + std::string(500, 'x') + "\nlast",
        "  ,a line\r\n" + chinese + "   \r\n\r\n\r\n" + chinese + "\n                #3\n",
        "\xEF\xBB\xBF" + std::string(300, 'y') + "\n\n\n\xE9\xBB\x9E  \n",
    };
    for (const std::string& sample : samples) {
        write_bytes(dir / "kept.brl", sample);
        write_bytes(dir / "walked.brl", sample);
        const CleanupOutcome kept = myDelBrlPgsl(dir / "kept.brl");
        write_bytes(dir / "spilled.brl", sample);
        const CleanupOutcome walked = clean_and_rewrite_in(dir / "walked.brl", {}, WalkSizes{0, 16, false});
        const CleanupOutcome spilled = clean_and_rewrite_in(dir / "spilled.brl", {}, WalkSizes{0, 16, true});
        EXPECT_EQ(kept.kind, CleanupOutcome::Kind::written);
        EXPECT_EQ(walked, kept);
        EXPECT_EQ(spilled, kept);
        EXPECT_EQ(read_bytes(dir / "walked.brl"), read_bytes(dir / "kept.brl"));
        EXPECT_EQ(read_bytes(dir / "spilled.brl"), read_bytes(dir / "kept.brl"));
        EXPECT_EQ(testing::other_files(dir.path(), "kept.brl"), (std::vector<std::string>{"spilled.brl", "walked.brl"}));
    }
}

// What another program does to the file while the walk reads it: whether it could.
struct Change {
    const char* name;
    bool (*apply)(const std::filesystem::path& file);
    bool seen_in_the_first_walk;  // the first walk that reads to the end already tells
};

bool grow(const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    return static_cast<bool>(out << "added\n" << std::flush);
}

bool shrink(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2, error);
    return !error;
}

// A save of as many bytes, with the modification time put back: only the bytes tell.
bool save_alike(const std::filesystem::path& file)
{
    const auto modified = std::filesystem::last_write_time(file);
    std::string bytes = read_bytes(file);
    bytes[bytes.size() / 3] = bytes[bytes.size() / 3] == 'Q' ? 'R' : 'Q';
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) return false;
    out.close();
    std::filesystem::last_write_time(file, modified);
    return true;
}

TEST(StreamedRewrite, AFileChangedDuringTheWalkIsRefusedAndLeftAsChanged)
{
    const TempDir dir;
    std::string sample;
    for (int line = 0; line < 200; ++line) sample += "  ,a line of the book   \n\n\n";
    const auto file = dir / "book.brl";
    const WalkSizes small_blocks{0, 256, false};
    // The reads the walks make before the copy is made (the first creation).
    int walk_reads = 0;
    {
        write_bytes(file, sample);
        bool copying = false;
        const testing::ScopedFaultHook hook([&](FileCall call) {
            copying = copying || call == FileCall::create;
            walk_reads += !copying && call == FileCall::read ? 1 : 0;
            return Fault{};
        });
        (void)clean_and_rewrite_in(file, {}, small_blocks);
    }
    ASSERT_GT(walk_reads, 20);
    // A save of as many bytes with the time put back, before a walk has read
    // the bytes it changes, is simply what is cleaned: it shows only in a later walk.
    const Change changes[] = {{"grown", grow, true}, {"shrunk", shrink, true}, {"saved alike", save_alike, false}};
    for (const Change& change : changes) {
        for (const int at_read : {2, walk_reads * 3 / 4}) {
            if (at_read == 2 && !change.seen_in_the_first_walk) continue;
            write_bytes(file, sample);
            std::string changed;
            std::optional<bool> made;
            int reads = 0;
            std::string message;
            {
                const testing::ScopedFaultHook hook([&](FileCall call) {
                    if (call == FileCall::read && ++reads == at_read) {
                        made = change.apply(file);
                        changed = read_bytes(file);
                    }
                    return Fault{};
                });
                message = testing::failure_of([&] { (void)clean_and_rewrite_in(file, {}, small_blocks); });
            }
            SCOPED_TRACE(std::string(change.name) + " at read " + std::to_string(at_read));
            ASSERT_TRUE(made.has_value()) << "the walk read less than expected";
            EXPECT_TRUE(testing::other_files(dir.path(), "book.brl").empty());
#ifdef _WIN32
            // Windows holds other writers off while the file is read: the change
            // cannot be made, and the file is cleaned.
            EXPECT_FALSE(*made);
            EXPECT_EQ(message, "");
            EXPECT_EQ(changed, sample);
#else
            EXPECT_TRUE(*made);
            EXPECT_NE(message.find("被其他程式變更"), std::string::npos) << message;
            EXPECT_EQ(read_bytes(file), changed);
#endif
        }
    }
}

}  // namespace
}  // namespace velmora
