/*
 * Checks the order in which names are listed and the walk that finds .brl files under a folder.
 * The order is tested on decoded code points alone, by pairs and by sorting every permutation of a
 * small set. The walk is tested on trees built in a temporary folder, first from a table and then
 * in single tests for stopping, hidden marks, closed folders and undecodable names. Cases that
 * depend on links or on kept attributes find out first whether the system has them, and skip if
 * not.
 */
#include "listing/folder_listing.h"
#include "listing/natural_order.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "windows_api.h"
#else
#include "child_process.h"

#include <unistd.h>
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Names as the system spells them: UTF-8 here, UTF-16 on Windows.
fs::path native(const std::string& utf8)
{
    // Going through char8_t tells the path that the bytes are UTF-8, which Windows converts to
    // UTF-16; plain char would be read in the system's code page there.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const fs::path& path)
{
    // The generic form has forward slashes on Windows too, so one table of expected paths serves
    // both systems.
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

struct OrderCase {
    const char* name;
    std::string first;
    std::string second;
};

class NaturalOrder : public ::testing::TestWithParam<OrderCase> {};

// Both directions are checked, since an order that called each name smaller than the other would
// break std::sort.
TEST_P(NaturalOrder, FirstComesBeforeSecondAndNotTheOtherWay)
{
    const std::u32string first = name_code_points(native(GetParam().first));
    const std::u32string second = name_code_points(native(GetParam().second));
    EXPECT_TRUE(comes_before(first, second));
    EXPECT_FALSE(comes_before(second, first));
}

// Width, case and leading zeros matter only when the names are otherwise equal. So 第２課 comes
// before 第10課 because 2 is less than 10, and a2 before B1 although a capital B has the lower code
// point; p01 and p1 have the same value, and the leading zero then decides.
INSTANTIATE_TEST_SUITE_P(
    Names, NaturalOrder,
    ::testing::Values(OrderCase{"numbers_by_value", "第2課.brl", "第10課.brl"},
                      OrderCase{"full_width_digits_by_value", "第２課.brl", "第10課.brl"},
                      OrderCase{"number_after_text_that_agrees", "vol9-p12.brl", "vol9-p100.brl"},
                      OrderCase{"case_ignored", "a2.brl", "B1.brl"},
                      OrderCase{"full_width_case_ignored", "ａ.brl", "Ｂ.brl"},
                      OrderCase{"prefix_first", "book.brl", "book 2.brl"},
                      OrderCase{"same_but_for_case_capital_first", "Book.brl", "book.brl"},
                      OrderCase{"same_value_leading_zero_first", "p01.brl", "p1.brl"},
                      OrderCase{"ascii_before_chinese", "z.brl", "一.brl"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names that agree but for width, case or leading zeros, and digits beside
// Chinese numerals: sorted from every starting order, they come out in one.
TEST(NaturalOrder, EveryStartingOrderSortsToTheSameOrder)
{
    std::vector<std::u32string> names;
    for (const char* name : {"第１課", "第1課 複習", "第一課", "第1課", "a2", "a02", "a10", "A2"}) {
        names.push_back(name_code_points(native(name)));
    }
    // next_permutation returns false after the last permutation in ascending order, so only a
    // sorted start visits them all. This is the plain code point order, not comes_before.
    std::sort(names.begin(), names.end());  // the first permutation
    std::vector<std::u32string> expected;
    for (const char* name : {"A2", "a02", "a2", "a10", "第1課", "第１課", "第1課 複習", "第一課"}) {
        expected.push_back(name_code_points(native(name)));
    }
    int permutations = 0;
    do {
        std::vector<std::u32string> sorted = names;
        std::sort(sorted.begin(), sorted.end(), comes_before);
        // ASSERT stops at the first wrong order instead of reporting thousands.
        ASSERT_EQ(sorted, expected) << "from permutation " << permutations;
        ++permutations;
    } while (std::next_permutation(names.begin(), names.end()));
    // Eight distinct names have 8! = 40320 orders; two equal names would give fewer.
    EXPECT_EQ(permutations, 40320);
}

TEST(NaturalOrder, BytesThatAreNotUtf8StillHaveTheirPlace)
{
    // Outside a template, if constexpr still compiles both branches, so the code below has to be
    // valid on Windows as well.
    if constexpr (sizeof(fs::path::value_type) != 1) {
        GTEST_SKIP() << "Windows file names are UTF-16: every name decodes";
    } else {
        const std::u32string big5 = name_code_points(fs::path("\xA6\xDB.brl"));
        // An undecodable byte becomes 0xDC00 plus its value, so A6 gives DCA6. Valid UTF-8 never
        // decodes to these lone surrogates, so such a name cannot be confused with a decoded one.
        EXPECT_EQ(big5, (std::u32string{0xDCA6, 0xDCDB, U'.', U'b', U'r', U'l'}));
        EXPECT_TRUE(comes_before(name_code_points("z.brl"), big5));
        // std::sort requires that no name comes before itself.
        EXPECT_FALSE(comes_before(big5, big5));
    }
}

// A tree to build: files (with their folders), empty folders (ending in
// "/"), and links (name, what it leads to, relative to where it lies).
struct TreeCase {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::pair<std::string, std::string>> links;
    // Paths relative to the root with forward slashes, in the exact order the walk should give
    // them.
    std::vector<std::string> listed;
};

bool can_make_links(const fs::path& dir)
{
    std::error_code error;
    fs::create_symlink(".", dir / "probe", error);
    std::error_code ignored;
    // Removes the link and not the folder it leads to. It has an error code of its own so that the
    // answer in error is not overwritten.
    fs::remove(dir / "probe", ignored);
    return !error;
}

class FolderWalk : public ::testing::TestWithParam<TreeCase> {
protected:
    testing::TempDir dir_;
};

TEST_P(FolderWalk, ListsTheBrlFilesAsAFileManagerShowsThem)
{
    // The root lies one level down in the temporary folder, so a case can reach ../elsewhere and
    // still stay inside it. It is made first because ".." can be resolved only through a folder
    // that exists, and because a case may have no entries.
    const fs::path root = dir_ / "book";
    fs::create_directory(root);
    for (const std::string& entry : GetParam().entries) {
        const fs::path path = root / native(entry);
        if (entry.back() == '/') {
            fs::create_directories(path);
            continue;
        }
        fs::create_directories(path.parent_path());
        testing::write_bytes(path, "a\n");
    }
    if (!GetParam().links.empty() && !can_make_links(dir_.path())) {
        GTEST_SKIP() << "this system cannot make symbolic links (wine cannot, nor MinGW's std::filesystem)";
    }
    // Links come after the entries because the folder that holds a link must exist by then. The
    // target is stored as written: vol1/loop leading to ".." means the root.
    for (const auto& [link, target] : GetParam().links) fs::create_symlink(native(target), root / native(link));

    const FolderListing listing = list_brl_files(root);
    std::vector<std::string> listed;
    for (const fs::path& file : listing.files) listed.push_back(utf8(file.lexically_relative(root)));  // as reached, links not resolved
    EXPECT_EQ(listed, GetParam().listed);
    // Skipped entries and dangling links must not be reported as unreadable either.
    EXPECT_TRUE(listing.unreadable.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Trees, FolderWalk,
    ::testing::Values(
        TreeCase{"empty_folder", {}, {}, {}},
        TreeCase{"only_empty_subfolders_and_other_files", {"vol1/", "vol2/notes.txt", "cover.txt"}, {}, {}},
        TreeCase{"natural_order", {"第10課.brl", "第2課.brl", "第1課.brl"}, {}, {"第1課.brl", "第2課.brl", "第10課.brl"}},
        TreeCase{"subfolders_first_each_with_all_it_holds",
                 {"cover.brl", "vol10/a.brl", "vol2/b.brl", "vol2/part1/c.brl", "vol2/a.brl"},
                 {},
                 {"vol2/part1/c.brl", "vol2/a.brl", "vol2/b.brl", "vol10/a.brl", "cover.brl"}},
        TreeCase{"extension_in_any_case_and_nothing_else",
                 {"B.BRL", "a.Brl", "c.brl", "d.txt", "brl", "e.brl.txt", "f.brl.bak", "g.brf"},
                 {},
                 {"a.Brl", "B.BRL", "c.brl"}},
        TreeCase{"hidden_entries_and_half_made_copies_skipped",
                 {".hidden.brl", ".book.brl.part", ".book.original.brl.part", ".git/x.brl", "shown.brl"},
                 {},
                 {"shown.brl"}},
        TreeCase{"folder_named_like_a_file_is_walked", {"old.brl/inner.brl"}, {}, {"old.brl/inner.brl"}},
        TreeCase{"link_back_to_a_parent_walked_once", {"vol1/a.brl"}, {{"vol1/loop", ".."}}, {"vol1/a.brl"}},
        TreeCase{"folder_reached_by_two_names_walked_once",
                 {"vol1/a.brl"},
                 {{"alias", "vol1"}, {"zz", "vol1"}},
                 {"alias/a.brl"}},
        TreeCase{"link_to_a_listed_file_adds_nothing_and_dangling_one_skipped",
                 {"vol1/a.brl"},
                 {{"link.brl", "vol1/a.brl"}, {"gone.brl", "nowhere.brl"}},
                 {"vol1/a.brl"}},
        TreeCase{"file_listed_under_the_first_name_met", {"b.brl"}, {{"a.brl", "b.brl"}}, {"a.brl"}},
        TreeCase{"folder_link_out_of_the_dropped_folder_not_followed",
                 {"in.brl", "../elsewhere/out.brl"},
                 {{"away", "../elsewhere"}},
                 {"in.brl"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A link out of the tree is not followed, but the folder the user gave is walked even when it is
// itself a link. As a plain TEST it has no dir_ from the fixture and makes its own.
TEST(FolderWalk, DroppedFolderThatIsALinkIsWalked)
{
    const testing::TempDir dir;
    fs::create_directory(dir / "book");
    testing::write_bytes(dir / "book" / "a.brl", "a\n");
    if (!can_make_links(dir.path())) GTEST_SKIP() << "this system cannot make symbolic links";
    fs::create_directory_symlink("book", dir / "linked");
    // The files keep the name the folder was given by: linked/a.brl, not book/a.brl.
    EXPECT_EQ(list_brl_files(dir / "linked").files, std::vector<fs::path>{dir / "linked" / "a.brl"});
}

TEST(FolderWalk, StopsWhenAsked)
{
    const testing::TempDir dir;
    testing::write_bytes(dir / "a.brl", "a\n");
    WalkControl control;
    // The first walk shows that there is a file to find, so the empty result further down can only
    // come from stop.
    EXPECT_EQ(list_brl_files(dir.path(), control).files.size(), 1U);
    EXPECT_EQ(control.found, 1U);
    // Set before the walk begins, so the result does not depend on timing.
    control.stop = true;
    const FolderListing stopped = list_brl_files(dir.path(), control);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.files.empty());
}

#ifdef _WIN32
TEST(FolderWalkOnWindows, FilesMarkedHiddenAreSkipped)
{
    const testing::TempDir dir;
    testing::write_bytes(dir / "hidden.brl", "a\n");
    testing::write_bytes(dir / "shown.brl", "a\n");
    fs::create_directory(dir / "hidden folder");
    testing::write_bytes(dir / "hidden folder" / "x.brl", "a\n");
    ASSERT_TRUE(SetFileAttributesW((dir / "hidden.brl").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW((dir / "hidden folder").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // The calls above can succeed without the mark being kept, so it is read back before anything
    // is expected of it.
    if ((GetFileAttributesW((dir / "hidden.brl").c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) {
        GTEST_SKIP() << "wine keeps no hidden mark on this file system (it stores it as an extended attribute)";
    }
    // x.brl carries no mark of its own; it is left out because its folder is hidden.
    EXPECT_EQ(list_brl_files(dir.path()).files, std::vector<fs::path>{dir / "shown.brl"});
}
#else
TEST(FolderWalkOnPosix, UnreadableSubfolderIsSkippedAndNamed)
{
    const testing::TempDir dir;
    fs::create_directories(dir / "book" / "closed");
    testing::write_bytes(dir / "book" / "closed" / "x.brl", "a\n");
    testing::write_bytes(dir / "book" / "open.brl", "a\n");
    // Closed only after x.brl is written, since without rights even the owner could not create a
    // file in it.
    fs::permissions(dir / "book" / "closed", fs::perms::none);
    // Permission bits do not hold back root, so the walk has to run as an ordinary user. A child
    // process takes on that user, which leaves this one with the rights it needs afterwards. The
    // lambda's number is its only report, so each failure has its own.
    const int status = testing::in_child_process([&] {
        if (!testing::become_ordinary_user()) return 10;
        const FolderListing listing = list_brl_files(dir / "book");
        if (listing.files != std::vector<fs::path>{dir / "book" / "open.brl"}) return 11;
        return listing.unreadable == std::vector<fs::path>{dir / "book" / "closed"} ? 0 : 12;
    });
    // Comes before the check so that it happens whatever the status; without it an ordinary owner
    // could not delete what the folder holds.
    fs::permissions(dir / "book" / "closed", fs::perms::owner_all);
    EXPECT_EQ(status, 0) << "10: could not become an ordinary user; 11: files; 12: not named";
}

// A link to a folder behind one the user may not open: what it holds cannot
// be known, so the link is named rather than passed over.
TEST(FolderWalkOnPosix, LinkWhoseTargetCannotBeLookedAtIsNamed)
{
    const testing::TempDir dir;
    fs::create_directories(dir / "closed" / "inner");
    testing::write_bytes(dir / "closed" / "inner" / "x.brl", "a\n");
    // The owner keeps full rights, so nothing has to be restored later. The case rests on the
    // child being some other user, who cannot pass through closed to reach inner.
    fs::permissions(dir / "closed", fs::perms::owner_all);
    fs::create_directory(dir / "book");
    testing::write_bytes(dir / "book" / "in.brl", "a\n");
    // Resolved from book, where the link lies, so it leads to closed/inner beside it.
    fs::create_directory_symlink("../closed/inner", dir / "book" / "link");
    const int status = testing::in_child_process([&] {
        if (!testing::become_ordinary_user()) return 10;
        const FolderListing listing = list_brl_files(dir / "book");
        if (listing.files != std::vector<fs::path>{dir / "book" / "in.brl"}) return 11;
        // The link is named by its own path in the walked folder, not by its target.
        return listing.unreadable == std::vector<fs::path>{dir / "book" / "link"} ? 0 : 12;
    });
    EXPECT_EQ(status, 0) << "10: could not become an ordinary user; 11: files; 12: not named";
}

TEST(FolderWalkOnPosix, NameThatIsNotUtf8IsListedAsItsBytes)
{
    const testing::TempDir dir;
    testing::write_bytes(dir / "\xA6\xDB.brl", "a\n");
    testing::write_bytes(dir / "a.brl", "a\n");
    // a.brl comes first because U+0061 is below 0xDCA6, which stands for the other name's first
    // byte. The path must come back with the same bytes, not a replacement character.
    EXPECT_EQ(list_brl_files(dir.path()).files, (std::vector<fs::path>{dir / "a.brl", dir / "\xA6\xDB.brl"}));
}
#endif

}  // namespace
}  // namespace velmora
