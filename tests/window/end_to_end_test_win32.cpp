// velmora-a.exe started for real and driven from another process, the way a
// person or a screen reader meets it: the file list set, the start button
// pressed, every message box read and answered, the files' bytes checked
// afterwards, and the names oleacc gives the controls.
//
//     window_end_to_end_tests <velmora-a.exe> [GoogleTest options]
#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <cwchar>

#include "file_drag_win32.h"
#include "temp_dir.h"
#include "window_driver_win32.h"

#include <commctrl.h>  // after <windows.h>, which the driver brings

namespace velmora {
namespace {

using robot::DropAnswer;
using robot::RunningProgram;
using robot::ShownMessage;
namespace fs = std::filesystem;

fs::path program_under_test;

const std::string kLabel = "輸入或貼上檔案路徑（一行一個）：";
const std::string kChoose = "選擇檔案";
const std::string kChooseFolder = "選擇資料夾";
const std::string kStart = "送出開始處理";
const std::string kBatchMode = "整批處理，最後列出結果";
const std::string kSeparator = " -----------------------------------#";

std::wstring wide(std::string_view utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string utf8(std::wstring_view text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

class EndToEnd : public ::testing::Test {
protected:
    RunningProgram& start()
    {
        program_.emplace(program_under_test, dir_.path());
        return *program_;
    }

    [[nodiscard]] fs::path path(std::string_view name) const { return dir_.path() / wide(name); }

    void write(std::string_view name, std::string_view bytes) const
    {
        fs::create_directories(path(name).parent_path());
        testing::write_bytes(path(name), bytes);
    }

    [[nodiscard]] std::string read(std::string_view name) const { return testing::read_bytes(path(name)); }

    // Reads the box now shown, checks its caption and text, and presses OK.
    void expect_message(const std::string& caption, const std::string& text) const
    {
        const ShownMessage shown = program_->message_box();
        EXPECT_EQ(utf8(shown.caption), caption) << utf8(shown.text);
        EXPECT_EQ(utf8(shown.text), text);
        program_->dismiss(shown);
    }

    testing::TempDir dir_;
    std::optional<RunningProgram> program_;  // ends before the directory goes
};

TEST_F(EndToEnd, ControlsAreNamedForScreenReaders)
{
    const RunningProgram& program = start();
    const robot::Accessible box = robot::accessible(program.text_box());
    EXPECT_EQ(utf8(box.name), kLabel);
    EXPECT_EQ(box.role, ROLE_SYSTEM_TEXT);
    // Wine's oleacc gives every button the generic client role, so only the
    // names are checked here.
    for (const std::string& label : {kChoose, kChooseFolder, kStart}) {
        EXPECT_EQ(utf8(robot::accessible(program.button(wide(label))).name), label);
    }
}

// The window's starting size is 700 by 450 at 96 DPI, scaled to the screen:
// 1400 by 900 at 192 DPI, at which scripts/windows/test.sh runs this again,
// naming the scale in VELMORA_TEST_DPI.
TEST_F(EndToEnd, WindowIsSizedForTheScreenScale)
{
    // Sizes as the screen has them, not as a program unaware of its scale is told them.
    const DPI_AWARENESS_CONTEXT unaware = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const RunningProgram& program = start();
    const HWND window = program.window();
    // The scale this run is for; wine's GetDpiForWindow of another process's
    // window has been seen to answer 96 while that window stood at 192.
    const char* expected = std::getenv("VELMORA_TEST_DPI");
    const UINT dpi = expected != nullptr ? static_cast<UINT>(std::stoul(expected)) : GetDpiForWindow(window);
    // The client area is what the frame's edges and caption leave at that scale.
    RECT edges{};
    AdjustWindowRectExForDpi(&edges, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, MulDiv(700, static_cast<int>(dpi), 96) - (edges.right - edges.left));
    EXPECT_EQ(client.bottom, MulDiv(450, static_cast<int>(dpi), 96) - (edges.bottom - edges.top));
    SetThreadDpiAwarenessContext(unaware);
}

TEST_F(EndToEnd, EmptyListSaysNoInput)
{
    const RunningProgram& program = start();
    for (const char* list : {"", " \r\n\t\r\n"}) {
        program.type_file_list(wide(list));
        program.press(wide(kStart));
        expect_message("錯誤", "沒有輸入檔案！\n\n請在上面的框中輸入或貼上檔案路徑，或按「選擇檔案」。");
        EXPECT_TRUE(program.no_message_box(std::chrono::seconds(1))) << "after the list \"" << list << "\"";
    }
}

TEST_F(EndToEnd, BatchCleansListedFilesAndReportsEach)
{
    write("a.brl", "abc  \n\n\np#.1\n");
    write("資料 夾\\第 一.brl", "{,' x\n");
    fs::create_directory(path("folder.brl"));
    const RunningProgram& program = start();
    // Padded with spaces and an ideographic space, a blank line, a missing
    // file, a folder, the first file again, and again as Explorer's "Copy as
    // path" gives it.
    const std::wstring typed = wide("a.brl\r\n  資料 夾\\第 一.brl \u3000\r\n\r\nnope.brl\r\nfolder.brl\r\na.brl\r\n") +
                               L"\"" + path("a.brl").wstring() + L"\"\r\n";
    program.type_file_list(typed);
    program.press(wide(kStart));

    // Each box ends with what changed in the file.
    expect_message("完成", "已處理完成：\n\na.brl\n\n變更：去除行尾空白 1 行、「p#.」改為「p4#」1 處、刪除空行 2 行、"
                           "頁碼行改為分隔線 1 行、換行改為 CR LF 2 行");
    expect_message("完成", "已處理完成：\n\n資料 夾\\第 一.brl\n\n變更：「{,' 」改為「{,'」1 處、換行改為 CR LF 1 行");
    expect_message("錯誤", "檔案不存在：\nnope.brl");
    expect_message("錯誤", "檔案不存在：\nfolder.brl");
    // The same line again: it is clean by now, and nothing is written. The
    // same file as "Copy as path" gives it is not cleaned again in this run: no box.
    expect_message("完成", "已處理完成：\n\na.brl\n\n內容原本就已整理好，檔案未變更。");
    expect_message("完成", "全部檔案處理完成！\n共 6 個：已整理 2、不需變更 2、檔案不存在 2、失敗 0、未處理 0");
    EXPECT_TRUE(program.no_message_box(std::chrono::seconds(1)));

    EXPECT_EQ(read("a.brl"), "abc\r\n" + kSeparator + "1\r\n");
    EXPECT_EQ(read("資料 夾\\第 一.brl"), "{,'x\r\n");
    EXPECT_TRUE(fs::is_directory(path("folder.brl")));
    EXPECT_FALSE(fs::exists(path("nope.brl")));
    EXPECT_EQ(program.file_list(), typed);
}

TEST_F(EndToEnd, ClosingDuringABatchEndsItAfterTheFileInHand)
{
    write("first.brl", "a  \n");
    write("after.brl", "b  \n");
    const RunningProgram& program = start();
    program.type_file_list(L"first.brl\r\nafter.brl");
    program.press(wide(kStart));
    const ShownMessage shown = program.message_box();
    EXPECT_EQ(utf8(shown.text), "已處理完成：\n\nfirst.brl\n\n變更：去除行尾空白 1 行、換行改為 CR LF 1 行");
    program.close_window();
    program.dismiss(shown);
    EXPECT_TRUE(program.ends_within(std::chrono::seconds(10)));
    EXPECT_EQ(read("first.brl"), "a\r\n");
    EXPECT_EQ(read("after.brl"), "b  \n");
}

TEST_F(EndToEnd, ChosenFileIsMergedIntoTheList)
{
    write("選 擇.brl", "a\n");
    const RunningProgram& program = start();
    program.type_file_list(L" typed \r\n\r\n typed ");
    program.press(wide(kChoose));
    program.choose_in_file_dialog(path("選 擇.brl"));
    // The box keeps its own CR LF line breaks.
    EXPECT_EQ(utf8(program.file_list()), " typed \r\n" + utf8(path("選 擇.brl").wstring()));
    EXPECT_EQ(read("選 擇.brl"), "a\n");
}

// The system's folder dialog, chosen from by keyboard as a user would type a
// path: the folder's BRL files come in as a dropped folder's do.
TEST_F(EndToEnd, ChosenFolderAddsItsBrlFiles)
{
    write("書\\vol 2\\b.brl", "a\n");
    write("書\\a.brl", "a\n");
    write("書\\notes.txt", "a\n");
    const RunningProgram& program = start();
    program.press(wide(kChooseFolder));
    program.choose_in_file_dialog(path("書"));
    robot::wait_until("the folder's files in the list", [&] { return !program.file_list().empty(); });
    EXPECT_EQ(utf8(program.file_list()),
              utf8(path("書\\vol 2\\b.brl").wstring()) + "\r\n" + utf8(path("書\\a.brl").wstring()));
}

TEST_F(EndToEnd, BatchModeShowsNoBoxAndListsTheResults)
{
    write("a.brl", "abc  \n\n\np#.1\n");
    write("clean.brl", "x\r\n");
    const RunningProgram& program = start();
    program.type_file_list(L"a.brl\r\nnope.brl\r\n clean.brl");
    EXPECT_FALSE(program.checked(wide(kBatchMode))) << "nothing is remembered between runs";
    program.press(wide(kBatchMode));
    robot::wait_until("the check box to be ticked", [&] { return program.checked(wide(kBatchMode)); });
    program.press(wide(kStart));

    // A box per file would hold the batch back: the results come only without one.
    const HWND results = program.dialog(wide("處理結果"));
    std::vector<std::string> texts;
    for (const std::wstring& text : RunningProgram::static_texts(results)) texts.push_back(utf8(text));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "共 3 個：已整理 1、不需變更 1、檔案不存在 1、失敗 0、未處理 0"),
              texts.end());
    // What a screen reader reads of the table: a row each, with its outcome and path.
    const HWND table = RunningProgram::control_with_role(results, ROLE_SYSTEM_LIST);
    std::vector<std::wstring> rows;
    if (table != nullptr) rows = robot::accessible_children(table);
    EXPECT_EQ(read("a.brl"), "abc\r\n" + kSeparator + "1\r\n");

    program.press_in(results, wide("只留下未完成的檔案"));
    EXPECT_EQ(utf8(program.file_list()), "nope.brl");
    EXPECT_TRUE(program.no_message_box(std::chrono::seconds(1)));

    if (table == nullptr) {
        GTEST_SKIP() << "wine's oleacc reports no control of the dialog with the list role, which Windows "
                        "gives its list view: read the table with a screen reader on Windows";
    }
    ASSERT_EQ(rows.size(), 3U);
    const std::pair<std::string, std::string> expected[] = {
        {"已整理", "a.brl"}, {"檔案不存在", "nope.brl"}, {"不需變更", "clean.brl"}};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string name = utf8(rows[row]);
        EXPECT_NE(name.find(expected[row].first), std::string::npos) << row << ": " << name;
        EXPECT_NE(name.find(expected[row].second), std::string::npos) << row << ": " << name;
    }
}

// The whole way a transcriber checks a batch before and after it writes:
// the preview writes nothing and says what would change, 整理這些檔案 cleans
// those files, and 還原這批檔案 gives back their bytes.
TEST_F(EndToEnd, PreviewWritesNothingAndABatchIsUndoneByteForByte)
{
    const std::string original = "abc  \n\n\np#.1\n";
    write("a.brl", original);
    write("clean.brl", "x\r\n");
    const RunningProgram& program = start();
    program.type_file_list(L"a.brl\r\nclean.brl");
    program.press(wide("預覽變更"));

    const HWND preview = program.dialog(wide("預覽結果"));
    std::vector<std::string> texts;
    for (const std::wstring& text : RunningProgram::static_texts(preview)) texts.push_back(utf8(text));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "共 2 個：會整理 1、不需變更 1、檔案不存在 0、無法整理 0、未處理 0"),
              texts.end());
    EXPECT_EQ(read("a.brl"), original) << "a preview writes nothing";
    // The details of the selected row (the first): its path and what would change in it, line by line.
    std::string details;
    for (const std::wstring& text : RunningProgram::edit_texts(preview)) details += utf8(text);
    EXPECT_NE(details.find("a.brl"), std::string::npos) << details;
    EXPECT_NE(details.find("第 4 行："), std::string::npos) << details;

    program.press_in(preview, wide("整理這些檔案"));
    const HWND results = program.dialog(wide("處理結果"));
    EXPECT_EQ(read("a.brl"), "abc\r\n" + kSeparator + "1\r\n");
    program.press_in(results, wide("還原這批檔案"));

    const HWND restored = program.dialog(wide("處理結果"));
    EXPECT_EQ(read("a.brl"), original);
    EXPECT_EQ(read("clean.brl"), "x\r\n");
    program.press_in(restored, wide("關閉"));
    EXPECT_TRUE(program.no_message_box(std::chrono::seconds(1)));
}

// The first child window of the class, or null.
HWND child_of_class(HWND parent, const wchar_t* class_name)
{
    struct Search {
        const wchar_t* class_name;
        HWND found;
    } search{class_name, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            wchar_t name[64];
            if (GetClassNameW(child, name, 64) > 0 && std::wcscmp(name, wanted->class_name) == 0) {
                wanted->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// 10,000 rows: the list view asks only for those on screen. Prints how long
// 處理結果 took to come (the batch of missing files included) and reads the
// details of the selected row as a screen reader finds its text.
TEST_F(EndToEnd, TenThousandResultsShowWithTheFirstRowInFull)
{
    std::wstring list;
    for (int i = 0; i < 10000; ++i) list += L"gone " + std::to_wstring(i) + L".brl\r\n";
    const RunningProgram& program = start();
    program.type_file_list(list);
    program.press(wide(kBatchMode));
    robot::wait_until("the check box to be ticked", [&] { return program.checked(wide(kBatchMode)); });
    const auto pressed = std::chrono::steady_clock::now();
    program.press(wide(kStart));
    const HWND results = program.dialog(wide("處理結果"), std::chrono::seconds(120));
    std::printf("10,000 missing paths: 處理結果 shown %.2f s after 送出開始處理, the batch included\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());

    const HWND table = child_of_class(results, L"SysListView32");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 10000);
    const HWND details = child_of_class(results, L"Edit");
    ASSERT_NE(details, nullptr);
    std::wstring text = robot::window_text(details);
    std::erase(text, L'\r');
    EXPECT_EQ(utf8(text), "路徑：gone 0.brl\n結果：檔案不存在\n");
    program.press_in(results, wide("關閉"));
}

// Dragged as Explorer drags: copy, move and link offered, no key held.
constexpr DWORD kEveryEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// A drop takes names, never the files: whatever the source offers, the
// answer while hovering and at the drop is "copy", so that no source deletes
// what was dragged.
void expect_answered_copy(const DropAnswer& answer)
{
    EXPECT_EQ(answer.result, DRAGDROP_S_DROP);
    EXPECT_EQ(answer.effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_FALSE(answer.hovering.empty());
    for (const DWORD hovering : answer.hovering) EXPECT_EQ(hovering, static_cast<DWORD>(DROPEFFECT_COPY));
}

TEST_F(EndToEnd, DroppedFoldersAndFilesJoinTheListAndEveryDropIsAnsweredCopy)
{
    write("書\\第10課.brl", "a\n");
    write("書\\第2課.brl", "a\n");
    write("書\\第1冊\\x.BRL", "a\n");
    write("書\\notes.txt", "a\n");
    write("書\\.hidden.brl", "a\n");
    write("more\\b.brl", "a\n");
    write("loose.brl", "a\n");
    write("other\\c.brl", "a\n");
    const RunningProgram& program = start();
    program.type_file_list(L"typed");

    // Two folders and a file, on the list.
    expect_answered_copy(
        robot::drag_files_onto(program.text_box(), {path("書"), path("more"), path("loose.brl")}, kEveryEffect));
    std::wstring expected = L"typed";
    for (const char* name : {"書\\第1冊\\x.BRL", "書\\第2課.brl", "書\\第10課.brl", "more\\b.brl", "loose.brl"}) {
        expected += L"\r\n" + path(name).wstring();
    }
    EXPECT_EQ(utf8(program.file_list()), utf8(expected));

    // A folder on a button: the whole window takes drops. One already listed adds nothing.
    expect_answered_copy(robot::drag_files_onto(program.button(wide(kStart)), {path("other"), path("more")}, kEveryEffect));
    expected += L"\r\n" + path("other\\c.brl").wstring();
    EXPECT_EQ(utf8(program.file_list()), utf8(expected));
    EXPECT_TRUE(program.no_message_box(std::chrono::milliseconds(500)));
    EXPECT_EQ(read("loose.brl"), "a\n");
}

TEST_F(EndToEnd, DroppedFolderWithoutBrlFilesAddsNothingAndSaysSo)
{
    write("empty\\notes.txt", "a\n");
    const RunningProgram& program = start();
    program.type_file_list(L"typed");
    expect_answered_copy(robot::drag_files_onto(program.text_box(), {path("empty")}, kEveryEffect));
    expect_message("提示", "資料夾「" + utf8(path("empty").wstring()) + "」裡沒有 BRL 檔案。");
    EXPECT_EQ(utf8(program.file_list()), "typed");
}

// Two real reasons a file cannot be cleaned: it is read-only, or another
// program (this one) holds it open without sharing.
enum class Obstacle { read_only, held_open };

struct FailureCase {
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    Obstacle obstacle;
    const char* refusal;  // what the reason says could not be done
};

// Puts the obstacle in the file's way for as long as it lives.
class FileObstacle {
public:
    FileObstacle(Obstacle obstacle, const fs::path& file) : file_(file)
    {
        if (obstacle == Obstacle::read_only) {
            read_only_ = SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
        } else {
            held_ = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        }
    }
    ~FileObstacle()
    {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        if (read_only_) SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    FileObstacle(const FileObstacle&) = delete;
    FileObstacle& operator=(const FileObstacle&) = delete;

    [[nodiscard]] bool in_place() const { return read_only_ || held_ != INVALID_HANDLE_VALUE; }

private:
    fs::path file_;
    bool read_only_ = false;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

// Wine run by root opens a read-only file for writing all the same.
bool read_only_is_enforced(const fs::path& scratch)
{
    testing::write_bytes(scratch, "x");
    SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_READONLY);
    const HANDLE probe = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove(scratch);
    return probe == INVALID_HANDLE_VALUE;
}

class FailureEndsTheBatch : public EndToEnd, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureEndsTheBatch, WithTheFailureBoxAndTheFileUnchanged)
{
    if (GetParam().obstacle == Obstacle::read_only && !read_only_is_enforced(path("probe"))) {
        GTEST_SKIP() << "this system lets a read-only file be opened for writing (wine running as root does)";
    }
    const std::string bytes = "a  \np#.1\n";
    write("first.brl", "a\n");
    write("stuck.brl", bytes);
    write("after.brl", "a\n");
    {
        const FileObstacle obstacle(GetParam().obstacle, path("stuck.brl"));
        ASSERT_TRUE(obstacle.in_place());
        const RunningProgram& program = start();
        program.type_file_list(L"first.brl\r\nstuck.brl\r\nafter.brl");
        program.press(wide(kStart));

        expect_message("完成", "已處理完成：\n\nfirst.brl\n\n變更：換行改為 CR LF 1 行");
        const ShownMessage failure = program.message_box();
        const std::string text = utf8(failure.text);
        const std::string start = "處理失敗：\n\nstuck.brl\n\n";
        EXPECT_EQ(utf8(failure.caption), "錯誤");
        EXPECT_EQ(text.substr(0, start.size()), start);
        EXPECT_NE(text.find(GetParam().refusal, start.size()), std::string::npos) << text;
        EXPECT_EQ(text.find("stuck.brl", start.size()), std::string::npos) << "the path is named once: " << text;
        EXPECT_TRUE(text.ends_with("\n\n清單中其後的 1 個路徑未處理。")) << text;
        program.dismiss(failure);
        EXPECT_TRUE(program.no_message_box(std::chrono::milliseconds(1500)));
        EXPECT_TRUE(program.running());
    }
    EXPECT_EQ(read("first.brl"), "a\r\n");
    EXPECT_EQ(read("stuck.brl"), bytes);
    EXPECT_EQ(read("after.brl"), "a\n");
}

INSTANTIATE_TEST_SUITE_P(Obstacles, FailureEndsTheBatch,
                         ::testing::Values(FailureCase{"ReadOnly", Obstacle::read_only,
                                                       "這個檔案設為唯讀。請在檔案的內容中取消「唯讀」"},
                                           FailureCase{"HeldOpenWithoutSharing", Obstacle::held_open,
                                                       "這個檔案正被其他程式開啟或鎖定"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora

int wmain(int argc, wchar_t** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2 && !GTEST_FLAG_GET(list_tests)) {
        std::fputs("usage: window_end_to_end_tests <velmora-a.exe> [GoogleTest options]\n", stderr);
        return 2;
    }
    if (argc == 2) velmora::program_under_test = std::filesystem::absolute(argv[1]);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
