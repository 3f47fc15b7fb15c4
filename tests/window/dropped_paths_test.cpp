#include "listing/dropped_paths.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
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
    DroppedPaths dropped;
    dropped.withoutBrlFiles = {"/d/empty", "/d/empty2"};
    dropped.unreadable = {"/d/closed"};
    EXPECT_EQ(folders_left_out(dropped).utf8_string(),
              "資料夾「/d/empty」裡沒有 BRL 檔案。\n\n資料夾「/d/empty2」裡沒有 BRL 檔案。\n\n"
              "無法讀取資料夾「/d/closed」，其中的 BRL 檔案沒有全部加入。請確認你有權限開啟這個資料夾，再拖放一次。");
}


}  // namespace
}  // namespace velmora
