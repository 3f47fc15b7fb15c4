// The form of a path that Windows' file functions are given: as it stands
// while its full form is short, the \\?\ form past 260 characters, counted by
// the full form for relative paths and paths with "..".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "files/windows_path.h"

namespace velmora {
namespace {

TEST(WindowsPath, LongFormOnlyWhereTheFullFormIsLong)
{
    const testing::TempDir dir;
    const std::wstring a(50, L'a');
    const std::wstring b(50, L'b');
    const std::filesystem::path working = dir.path() / a / b / a;
    std::filesystem::create_directories(working);
    const std::filesystem::path started_in = std::filesystem::current_path();
    std::filesystem::current_path(working);
    const std::wstring here = std::filesystem::current_path().native();
    ASSERT_LT(here.size(), 230U);
    const std::wstring deep_unc =
        L"\\\\server\\share\\" + a + L"\\" + b + L"\\" + a + L"\\" + b + L"\\" + a + L"\\book.brl";

    // Short as given, long once resolved against the working folder.
    EXPECT_EQ(system_path(L"x\\..\\" + b + L"\\" + a + L"\\book.brl"),
              L"\\\\?\\" + here + L"\\" + b + L"\\" + a + L"\\book.brl");
    EXPECT_EQ(system_path(b + L"\\" + a + L"\\book.brl"), L"\\\\?\\" + here + L"\\" + b + L"\\" + a + L"\\book.brl");
    // Short once resolved: as given.
    EXPECT_EQ(system_path(L"book.brl"), L"book.brl");
    EXPECT_EQ(system_path(L"\\\\server\\share\\book.brl"), L"\\\\server\\share\\book.brl");
    // A long network path keeps its server and share.
    EXPECT_EQ(system_path(deep_unc), L"\\\\?\\UNC\\" + deep_unc.substr(2));
    // Already in the long form.
    EXPECT_EQ(system_path(L"\\\\?\\" + here + L"\\book.brl"), L"\\\\?\\" + here + L"\\book.brl");

    std::filesystem::current_path(started_in);
}

}  // namespace
}  // namespace velmora
