/*
 * Checks how dropped files and folders turn into entries for the file list, what the user is told
 * about those left out, and how the same search runs in the background. expand_dropped sorts what
 * it meets into the lists of a DroppedPaths, and folders_left_out turns the lists of refused items
 * into one message. Some tests search real files in a temporary folder, while others fill a
 * DroppedPaths by hand to check wording alone. PathsWalk does the work on its own thread and
 * shares a stop flag and a running count with it through WalkControl.
 */
#include "listing/dropped_paths.h"
#include "listing/folder_walk_dialog.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

wxString entry(const fs::path& path)
{
    return path_entry(path);
}

std::vector<std::string> utf8(const wxArrayString& entries)
{
    std::vector<std::string> out;
    for (const wxString& text : entries) out.push_back(text.utf8_string());
    return out;
}

TEST(DroppedPaths, FoldersGiveTheirBrlFilesInTheirPlaceAndFilesStayAsDropped)
{
    const testing::TempDir dir;
    fs::create_directories(dir / "book" / "vol2");
    testing::write_bytes(dir / "book" / "vol2" / "b.brl", "a\n");
    testing::write_bytes(dir / "book" / "a.brl", "a\n");
    fs::create_directory(dir / "empty");
    testing::write_bytes(dir / "empty" / "notes.txt", "a\n");

    wxArrayString dropped;
    dropped.push_back(entry(dir / "loose.txt"));  // a file is taken as it is, even one that is gone
    dropped.push_back(entry(dir / "book"));
    dropped.push_back(entry(dir / "empty"));
    const DroppedPaths expanded = expand_dropped(dropped);

    // Entries keep the order of the drop, and a folder's files stand where the folder stood.
    // Within "book" the subfolder's file comes before the folder's own, so vol2/b.brl precedes
    // a.brl.
    EXPECT_EQ(utf8(expanded.entries),
              (std::vector<std::string>{entry(dir / "loose.txt").utf8_string(),
                                        entry(dir / "book" / "vol2" / "b.brl").utf8_string(),
                                        entry(dir / "book" / "a.brl").utf8_string()}));
    ASSERT_EQ(expanded.withoutBrlFiles.size(), 1U);
    EXPECT_EQ(expanded.withoutBrlFiles[0], entry(dir / "empty"));
    EXPECT_TRUE(expanded.unreadable.empty());
    EXPECT_EQ(folders_left_out(expanded).utf8_string(),
              "資料夾「" + entry(dir / "empty").utf8_string() + "」裡沒有 BRL 檔案。");
}

TEST(DroppedPaths, NothingToSayWhenEveryFolderGaveFiles)
{
    const testing::TempDir dir;
    testing::write_bytes(dir / "a.brl", "a\n");
    wxArrayString dropped;
    dropped.push_back(entry(dir.path()));
    const DroppedPaths expanded = expand_dropped(dropped);
    EXPECT_EQ(expanded.entries.size(), 1U);
    EXPECT_TRUE(folders_left_out(expanded).empty());
}

TEST(DroppedPaths, UnreadableFoldersAreNamedAfterTheEmptyOnes)
{
    // Filled by hand, so no such folders need exist. Each folder without BRL files gets its own
    // paragraph, with a blank line between paragraphs.
    DroppedPaths dropped;
    dropped.withoutBrlFiles = {"/d/empty", "/d/empty2"};
    dropped.unreadable = {"/d/closed"};
    EXPECT_EQ(folders_left_out(dropped).utf8_string(),
              "資料夾「/d/empty」裡沒有 BRL 檔案。\n\n資料夾「/d/empty2」裡沒有 BRL 檔案。\n\n"
              "無法讀取資料夾「/d/closed」，其中的 BRL 檔案沒有全部加入。請確認你有權限開啟這個資料夾，再拖放或選擇一次。");
}

// A name with a line break would be read from the list as two lines: a
// folder holding "notes" and "notes⏎x.brl" would have "notes" cleaned.
TEST(DroppedPaths, NamesHoldingALineBreakAreNeverListedButNamed)
{
#ifdef _WIN32
    const std::vector<std::string> breaks{"\u0085", "\u2028", "\u2029"};  // Windows names hold no LF or CR
#else
    const std::vector<std::string> breaks{"\n", "\r", "\v", "\u0085", "\u2028", "\u2029"};
#endif
    for (const std::string& line_break : breaks) {
        // A new directory each round, so a file named with one break cannot turn up in the search
        // for the next.
        const testing::TempDir dir;
        fs::create_directory(dir / "folder");
        testing::write_bytes(dir / "folder" / "notes", "a\n");
        // Built from char8_t because Windows reads a plain char path in the native code page,
        // which would garble the UTF-8 bytes of breaks such as U+2028.
        const fs::path odd = dir / "folder" / fs::path(std::u8string(u8"notes") + std::u8string(line_break.begin(), line_break.end()) + u8"x.brl");
        testing::write_bytes(odd, "a\n");
        testing::write_bytes(dir / "folder" / "plain.brl", "a\n");

        wxArrayString dropped;
        dropped.push_back(entry(dir / "folder"));
        dropped.push_back(entry(odd));  // the same name dropped as a file
        const DroppedPaths expanded = expand_dropped(dropped);
        EXPECT_EQ(utf8(expanded.entries), std::vector<std::string>{entry(dir / "folder" / "plain.brl").utf8_string()});
        const std::string shown = (entry(dir / "folder" / "notes") + wxString::FromUTF8("↵x.brl")).utf8_string();
        // The odd file is met twice, once inside the folder and once as a dropped file, and is
        // named both times: repeats are not merged.
        EXPECT_EQ(folders_left_out(expanded).utf8_string(), "檔名含有換行字元，無法列入清單：\n" + shown + "\n" + shown)
            << "break U+" << std::hex << static_cast<int>(static_cast<unsigned char>(line_break[0]));
    }
}

TEST(DroppedPaths, ManyNamesWithLineBreaksAreCounted)
{
    DroppedPaths dropped;
    // Twelve names, 0 to 11: the message shows those up to /d/9, then gives the total of 12, so
    // /d/10 must not appear.
    for (int i = 0; i < 12; ++i) dropped.withLineBreaks.push_back(wxString::Format("/d/%d\nx.brl", i));
    const std::string text = folders_left_out(dropped).utf8_string();
    EXPECT_NE(text.find("/d/9↵x.brl\n……共 12 個"), std::string::npos) << text;
    EXPECT_EQ(text.find("/d/10"), std::string::npos) << text;
}

// The walk runs on a thread of its own, and ends soon after it is asked to.
TEST(PathsWalk, RunsOffTheCallersThreadUntilAskedToStop)
{
    // Atomic because the walk's thread writes it while this one reads it. Declared before the
    // walk, so it is destroyed after it.
    std::atomic<bool> started{false};
    PathsWalk walk(wxArrayString(), [&started](const wxArrayString&, WalkControl& control) {
        started = true;
        DroppedPaths found;
        while (!control.stop) {
            control.found.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        found.stopped = true;
        return found;
    });
    EXPECT_FALSE(walk.finished_within(std::chrono::milliseconds(50)));
    EXPECT_TRUE(started);
    // The count is read while the search is still going, so it has to grow before any result
    // exists.
    EXPECT_GT(walk.found(), 0U);
    walk.request_stop();
    // Ten seconds is a limit, not a delay. ASSERT ends the test on a timeout, so result() is read
    // only once the walk has finished.
    ASSERT_TRUE(walk.finished_within(std::chrono::seconds(10)));
    EXPECT_TRUE(walk.result().stopped);
}

TEST(PathsWalk, GivesWhatTheFolderHolds)
{
    const testing::TempDir dir;
    testing::write_bytes(dir / "a.brl", "a\n");
    wxArrayString dropped;
    dropped.push_back(entry(dir.path()));
    // With no search function passed, the default one runs; it must find the file in the folder
    // and leave the running count equal to the number of entries.
    PathsWalk walk(dropped);
    ASSERT_TRUE(walk.finished_within(std::chrono::seconds(10)));
    EXPECT_EQ(utf8(walk.result().entries), std::vector<std::string>{entry(dir / "a.brl").utf8_string()});
    EXPECT_EQ(walk.found(), 1U);
}

}  // namespace
}  // namespace velmora
