/*
 * Checks how the text of the file list is split into lines, read as paths and merged with newly
 * chosen files. The first three suites are tables of text in and text out, compared as UTF-8. The
 * last one works on a real file in a temporary folder, because telling that two spellings lead to
 * one file can need the file system. In each suite the case's name becomes the end of the test's
 * name.
 */
#include "listing/file_list.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace velmora {
namespace {

// Turns the lines into UTF-8 so that they compare directly with the literals in the tables.
std::vector<std::string> utf8(const std::vector<wxString>& lines)
{
    std::vector<std::string> out;
    for (const wxString& line : lines) out.push_back(line.utf8_string());
    return out;
}

// GoogleTest takes only letters, digits and underscores in name, and no two cases of a suite may
// share one.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class SplitFileList : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFileList, BreaksAtEveryLineBreak)
{
    EXPECT_EQ(utf8(split_file_list(wxString::FromUTF8(GetParam().text))), GetParam().lines);
}

// Breaks separate lines rather than end them, so a break at the end leaves an empty last line and
// empty text is one empty line. CR LF counts once, but LF CR twice, with an empty line between.
// The literals are split after \x1C and its like because a hex escape takes in each hex digit that
// follows: "\x1Cd" would be one character.
INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitFileList,
    ::testing::Values(SplitCase{"lf", "a\nb", {"a", "b"}}, SplitCase{"crlf_is_one_break", "a\r\nb", {"a", "b"}},
                      SplitCase{"lone_cr", "a\rb", {"a", "b"}}, SplitCase{"lf_cr_is_two", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"cr_cr_lf", "a\r\r\nb", {"a", "", "b"}},
                      SplitCase{"vt_ff_and_separators", "a\vb\fc\x1C" "d\x1D" "e\x1E" "f", {"a", "b", "c", "d", "e", "f"}},
                      SplitCase{"next_line_and_unicode_separators", "a\u0085b\u2028c\u2029d", {"a", "b", "c", "d"}},
                      SplitCase{"unit_separator_is_no_break", "a\x1F" "b", {"a\x1F" "b"}},
                      SplitCase{"break_at_end", "a\n", {"a", ""}}, SplitCase{"empty", "", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathsCase {
    const char* name;
    std::string text;
    std::vector<std::string> paths;
};

class ListedPaths : public ::testing::TestWithParam<PathsCase> {};

TEST_P(ListedPaths, TrimsDropsBlanksAndKeepsOrderAndDuplicates)
{
    EXPECT_EQ(utf8(listed_paths(wxString::FromUTF8(GetParam().text))), GetParam().paths);
}

// Trimming covers Unicode white space such as U+3000 and U+202F but not U+200B, which stays part
// of the path. Duplicates survive here; dropping them is left to the merge.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListedPaths,
    ::testing::Values(
        PathsCase{"only_blank_lines", " \n\t\r\n\u3000\u00A0\n", {}},
        PathsCase{"spaces_around_trimmed", "  a.brl \t", {"a.brl"}},
        PathsCase{"wide_white_space_trimmed", "\u3000\u2003a.brl\u202F\u205F\u1680", {"a.brl"}},
        PathsCase{"inner_spaces_kept", " my  file.brl ", {"my  file.brl"}},
        PathsCase{"zero_width_space_is_no_white_space", "\u200Ba.brl", {"\u200Ba.brl"}},
        PathsCase{"order_and_duplicates_kept", "b.brl\n\na.brl\r\nb.brl", {"b.brl", "a.brl", "b.brl"}},
        PathsCase{"chinese_and_leading_dash", "-資料 夾/檔案.brl\u2028", {"-資料 夾/檔案.brl"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MergeCase {
    const char* name;
    std::string text;
    std::vector<std::string> chosen;
    std::string merged;
};

// A file that is not there, as the system writes its path and as a file:// address.
#ifdef _WIN32
const std::string kMissing = "C:\\d\\a.brl";
// Nothing can be looked up for a missing file, so these two must be matched to kMissing by their
// text alone.
const std::string kMissingQuoted = "\"C:\\d\\a.brl\"";
const std::string kMissingAddress = "file:///C:/d/a.brl";
#else
const std::string kMissing = "/d/a.brl";
const std::string kMissingQuoted = "\"/d/a.brl\"";
const std::string kMissingAddress = "file:///d/a.brl";
#endif

class MergeIntoFileList : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeIntoFileList, KeepsTypedLinesAppendsChosenDropsRepeats)
{
    wxArrayString chosen;
    for (const std::string& path : GetParam().chosen) chosen.push_back(wxString::FromUTF8(path));
    EXPECT_EQ(merge_into_file_list(wxString::FromUTF8(GetParam().text), chosen).utf8_string(), GetParam().merged);
}

INSTANTIATE_TEST_SUITE_P(
    Merges, MergeIntoFileList,
    ::testing::Values(
        MergeCase{"into_empty_list", "", {"/d/a.brl", "/d/b.brl"}, "/d/a.brl\n/d/b.brl"},
        MergeCase{"identical_entry_adds_nothing", "/d/a.brl\n/d/b.brl", {"/d/b.brl"}, "/d/a.brl\n/d/b.brl"},
        MergeCase{"case_differs_both_stay", "/d/A.brl", {"/d/a.brl"}, "/d/A.brl\n/d/a.brl"},
        MergeCase{"typed_spaces_kept_and_same_path_not_added", " /d/a.brl \n", {"/d/a.brl"}, " /d/a.brl "},
        MergeCase{"typed_twice_with_spaces_both_stay", "/d/a.brl\n /d/a.brl", {}, "/d/a.brl\n /d/a.brl"},
        MergeCase{"quoted_and_address_of_a_missing_file_not_added", kMissing, {kMissingQuoted, kMissingAddress},
                  kMissing},
        MergeCase{"typed_blanks_and_repeats_removed", "x\r\n\r\n  \nx\u2029y\n", {}, "x\ny"},
        MergeCase{"repeated_choice_kept_once", "x", {"/d/c.brl", "/d/c.brl", "x"}, "x\n/d/c.brl"}),
    [](const auto& info) { return std::string(info.param.name); });

// One file, spelt as users paste it or reached another way: the list keeps
// the spelling it had and adds no other.
struct SpellingCase {
    // The test looks for the name "link" to decide whether to skip, so that case cannot be renamed
    // alone.
    const char* name;
    std::string (*spell)(const std::filesystem::path& file);
};

std::string native_text(const std::filesystem::path& path)
{
    return path_entry(path).utf8_string();
}

class OneFileManySpellings : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(OneFileManySpellings, ListedOnce)
{
    const testing::TempDir dir;
    const std::filesystem::path file = dir / "book.brl";
    testing::write_bytes(file, "a\n");
    std::error_code error;
    // The error code keeps a failure from throwing: the spellings that need no link still run, and
    // just the link case is skipped.
    std::filesystem::create_symlink(file, dir / "link.brl", error);
    if (error && std::string(GetParam().name) == "link") {
        GTEST_SKIP() << "this system cannot make symbolic links (wine cannot, nor MinGW's std::filesystem)";
    }
    const wxString plain = path_entry(file);
    const wxString other = wxString::FromUTF8(GetParam().spell(file));
    // Were the two spellings equal, the merges below would pass without showing anything.
    ASSERT_NE(other, plain);

    wxArrayString chosen;
    chosen.push_back(other);
    EXPECT_EQ(merge_into_file_list(plain, chosen), plain) << "typed plain, then added";
    chosen.clear();
    chosen.push_back(plain);
    EXPECT_EQ(merge_into_file_list(other, chosen), other) << "typed so, then the plain path added";
    chosen.push_back(other);
    // Nothing is typed this time and chosen holds the plain path first, so the plain path is the
    // one that stays.
    EXPECT_EQ(merge_into_file_list(wxString(), chosen), plain) << "both added at once";
}

// Each built by appending: GCC 12 at -O3 warns, wrongly, of overlapping
// copies in a chain of string concatenations.
std::string quoted(const std::filesystem::path& file)
{
    std::string text(1, '"');
    text += native_text(file);
    text += '"';
    return text;
}

std::string with_trailing_space(const std::filesystem::path& file)
{
    std::string text = native_text(file);
    text += ' ';
    return text;
}

std::string file_address(const std::filesystem::path& file)
{
    // A generic path on Windows starts with the drive, as in C:/d, and needs the third slash
    // added; a POSIX path brings its own. Nothing is percent-encoded.
    const std::string generic = file.generic_string();
    std::string text = "file://";
    if (generic.front() != '/') text += '/';  // file:///C:/...
    text += generic;
    return text;
}

std::string through_link(const std::filesystem::path& file)
{
    // The link itself is made by the test before it calls this.
    return native_text(file.parent_path() / "link.brl");
}

std::string through_dot_folder(const std::filesystem::path& file)
{
    // Joining paths does not normalise them, so the dot stays in the text as in /d/./book.brl.
    return native_text(file.parent_path() / "." / file.filename());
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, OneFileManySpellings,
    ::testing::Values(SpellingCase{"quoted", quoted}, SpellingCase{"trailing_space", with_trailing_space},
                      SpellingCase{"file_address", file_address}, SpellingCase{"link", through_link},
                      SpellingCase{"through_dot_folder", through_dot_folder}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
