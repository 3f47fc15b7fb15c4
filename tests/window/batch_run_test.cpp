#include "batch/batch_run.h"
#include "listing/file_list.h"
#include "fault_hook.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr unsigned long kPermissionDenied = ERROR_ACCESS_DENIED;
constexpr unsigned long kShareGone = ERROR_BAD_NETPATH;
#else
constexpr unsigned long kPermissionDenied = EACCES;
constexpr unsigned long kShareGone = EIO;
#endif

// Records what the run shows and cleans, one line per step. Throws when
// asked to clean the file named `failing`; a file named kept.brl keeps its
// copy and one named clean.brl is clean already; once `close_during` is shown
// or cleaned the window is being closed (or 停止 pressed); once a file is
// cleaned, every later look-up fails with `lookup_error`.
class RecordingPorts : public BatchPorts {
public:
    std::vector<std::string> steps;
    std::vector<fs::path> cleaned;
    std::string failing;
    std::string out_of_memory;
    std::string close_during;
    unsigned long lookup_error = 0;

    void show(const Message& message) override
    {
        steps.push_back("show " + message.text.utf8_string() + " | " + message.caption.utf8_string() +
                        (message.icon == MessageIcon::error ? " | error" : " | information"));
        if (message.text.utf8_string() == close_during) closing_ = true;
    }

    CleanupOutcome clean(const ListedFile& file) override
    {
        steps.push_back("clean " + file.shown.utf8_string());
        cleaned.push_back(file.path);
        if (lookup_error != 0) lookups_fail_ = true;
        if (file.shown.utf8_string() == close_during) closing_ = true;
        if (file.shown.utf8_string() == failing) throw CleanupError("disk full");
        if (file.shown.utf8_string() == out_of_memory) throw std::bad_alloc();
        if (file.path.filename() == "kept.brl") {
            return CleanupOutcome::written(KeptCopy{"kept.original.brl", "NOTICE kept.original.brl"});
        }
        if (file.path.filename() == "clean.brl") return CleanupOutcome::unchanged();
        return CleanupOutcome::written(std::nullopt);
    }

    void starting(std::size_t number, std::size_t count, const wxString& listed) override
    {
        steps.push_back("start " + std::to_string(number) + "/" + std::to_string(count) + " " +
                        listed.utf8_string());
    }

    [[nodiscard]] bool stop_requested() const override { return closing_; }

    // The file layer's view: look-ups fail once the first file is cleaned.
    [[nodiscard]] Fault fault(FileCall call) const
    {
        if (lookups_fail_ && call == FileCall::status) return {Fault::Kind::error, lookup_error};
        return {};
    }

private:
    bool closing_ = false;
    bool lookups_fail_ = false;
};

// Makes a symbolic link; the reason when this system cannot, else "".
#ifdef _WIN32
std::string make_symlink(const fs::path& target, const fs::path& link)
{
    // std::filesystem of MinGW has no create_symlink. Windows makes links
    // without privileges in developer mode; wine 8 says it made one but makes none.
    const bool made = CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD error = GetLastError();
    if (GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) return "";
    return made ? "CreateSymbolicLinkW reported success but made no link (wine 8 does that)"
                : "CreateSymbolicLinkW failed with error " + std::to_string(error);
}
#else
std::string make_symlink(const fs::path& target, const fs::path& link)
{
    std::error_code error;
    fs::create_symlink(target, link, error);
    return error ? error.message() : "";
}
#endif

const std::string kNoInput = "show 沒有輸入檔案！\n\n請在上面的框中輸入或貼上檔案路徑，或按「選擇檔案」。 | 錯誤 | error";
// The closing box, with the counts: cleaned, already clean, missing.
std::string all_done(int cleaned, int unchanged = 0, int missing = 0)
{
    return "show 全部檔案處理完成！\n共 " + std::to_string(cleaned + unchanged + missing) + " 個：已整理 " +
           std::to_string(cleaned) + "、不需變更 " + std::to_string(unchanged) + "、檔案不存在 " +
           std::to_string(missing) + "、失敗 0、未處理 0 | 完成 | information";
}

std::string done(const std::string& path)
{
    return "show 已處理完成：\n\n" + path + " | 完成 | information";
}

std::string missing(const std::string& path)
{
    return "show 檔案不存在：\n" + path + " | 錯誤 | error";
}

// Runs in a directory holding a.brl, kept.brl, clean.brl, notes.txt, "-資料 夾.brl", a
// folder, a link to a.brl and a link to nowhere; relative paths resolve there.
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
        // char8_t names: a plain string would be read in the ANSI code page on Windows.
        for (const char8_t* name : {u8"a.brl", u8"kept.brl", u8"clean.brl", u8"notes.txt", u8"-資料 夾.brl"}) {
            testing::write_bytes(fs::path(name), "x\r\n");
        }
        fs::create_directory("folder.brl");
        no_links_ = make_symlink("a.brl", "link.brl");
        if (no_links_.empty()) no_links_ = make_symlink("gone.brl", "dangling.brl");
    }
    void TearDown() override { fs::current_path(previous_); }

    std::vector<std::string> run(const std::string& list)
    {
        const testing::ScopedFaultHook hook([this](FileCall call) { return ports_.fault(call); });
        run_batch(wxString::FromUTF8(in_folder(list)), ports_, in_hand_, paths_after_);
        return ports_.steps;
    }

    // "$DIR/" stands for the folder and "$URL/" for its file:// address.
    [[nodiscard]] std::string in_folder(std::string text) const
    {
        const fs::path folder = dir_.path() / "";
        replace_all(text, "$DIR/", as_string(folder.u8string()));
        // Windows addresses put a slash before the drive: file:///C:/…
        const std::string generic = as_string(folder.generic_u8string());
        replace_all(text, "$URL/", (generic.starts_with("/") ? "file://" : "file:///") + generic);
        return text;
    }

    static std::string as_string(const std::u8string& utf8) { return {utf8.begin(), utf8.end()}; }

    static void replace_all(std::string& text, const std::string& from, const std::string& to)
    {
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }

    testing::TempDir dir_;
    fs::path previous_;
    RecordingPorts ports_;
    ListedFile in_hand_;
    std::size_t paths_after_ = 0;
    std::string no_links_;  // why the links are missing, if they are
};

struct RunCase {
    const char* name;
    const char* list;                // $DIR/ and $URL/ as in_folder() takes them
    std::vector<std::string> steps;  // the same
    bool needs_links = false;
    const char* close_during = "";     // the window is closed while this text shows
    unsigned long lookup_error = 0;    // every look-up after the first clean fails with it
    const char* failure = nullptr;     // how the failure that ends the run begins
    const char* in_hand = nullptr;     // the entry it names
};

class BatchRunCases : public BatchRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(BatchRunCases, ShowsEachStepInOrder)
{
    const RunCase& c = GetParam();
    if (c.needs_links && !no_links_.empty()) {
        GTEST_SKIP() << "this system cannot create symbolic links: " << no_links_;
    }
    ports_.close_during = in_folder(c.close_during);
    ports_.lookup_error = c.lookup_error;
    std::string failure;
    try {
        run(c.list);
    } catch (const CleanupError& error) {
        failure = error.what();
    }
    std::vector<std::string> expected;
    for (const std::string& step : c.steps) expected.push_back(in_folder(step));
    EXPECT_EQ(ports_.steps, expected);
    if (c.failure == nullptr) {
        EXPECT_EQ(failure, "");
    } else {
        EXPECT_EQ(failure.substr(0, std::string(c.failure).size()), c.failure) << failure;
        EXPECT_EQ(in_hand_.shown.utf8_string(), c.in_hand);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BatchRunCases,
    ::testing::Values(
        RunCase{"empty", "", {kNoInput}},
        RunCase{"only_blank_lines", " \n\t\r\n\u3000", {kNoInput}},
        RunCase{"trimmed_path_cleaned_and_shown", "  a.brl\t", {"clean a.brl", done("a.brl"), all_done(1)}},
        RunCase{"duplicate_cleaned_twice",
                "a.brl\na.brl",
                {"clean a.brl", done("a.brl"), "clean a.brl", done("a.brl"), all_done(2)}},
        RunCase{"missing_and_folder_go_on",
                "gone.brl\nfolder.brl\na.brl",
                {missing("gone.brl"), missing("folder.brl"), "clean a.brl", done("a.brl"), all_done(1, 0, 2)}},
        RunCase{"dangling_link_goes_on_link_followed",
                "dangling.brl\nlink.brl",
                {missing("dangling.brl"), "clean link.brl", done("link.brl"), all_done(1, 0, 1)},
                true},
        RunCase{"any_extension", "notes.txt", {"clean notes.txt", done("notes.txt"), all_done(1)}},
        RunCase{"chinese_spaces_leading_dash",
                "-資料 夾.brl",
                {"clean -資料 夾.brl", done("-資料 夾.brl"), all_done(1)}},
        RunCase{"through_a_file_is_missing", "a.brl/b.brl", {missing("a.brl/b.brl"), all_done(0, 0, 1)}},
        // Explorer's "Copy as path"; the message names the file cleaned.
        RunCase{"quoted_path",
                "\"-資料 夾.brl\"\n \"$DIR/a.brl\" ",
                {"clean -資料 夾.brl", done("-資料 夾.brl"), "clean $DIR/a.brl", done("$DIR/a.brl"), all_done(2)}},
        RunCase{"quoted_missing_shown_as_typed", "\"gone.brl\"\n\"\"", {missing("\"gone.brl\""), missing("\"\""), all_done(0, 0, 2)}},
        RunCase{"file_address_with_percent_escapes",
                "$URL/-%E8%B3%87%E6%96%99%20%E5%A4%BE.brl",
                {"clean $DIR/-資料 夾.brl", done("$DIR/-資料 夾.brl"), all_done(1)}},
        RunCase{"file_address_as_typed_unescaped",
                "$URL/-資料 夾.brl",
                {"clean $DIR/-資料 夾.brl", done("$DIR/-資料 夾.brl"), all_done(1)}},
        RunCase{"file_address_missing_shown_as_typed", "$URL/gone%20.brl", {missing("$URL/gone%20.brl"), all_done(0, 0, 1)}},
        RunCase{"copy_left_is_done_and_goes_on",
                "kept.brl\na.brl",
                {"clean kept.brl", "show 已處理完成：\n\nkept.brl\n\nNOTICE kept.original.brl | 完成 | information",
                 "clean a.brl", done("a.brl"), all_done(2)}},
        RunCase{"already_clean_says_nothing_was_written",
                "clean.brl\ngone.brl\na.brl",
                {"clean clean.brl",
                 "show 已處理完成：\n\nclean.brl\n\n內容原本就已整理好，檔案未變更。 | 完成 | information",
                 missing("gone.brl"), "clean a.brl", done("a.brl"), all_done(1, 1, 1)}},
        RunCase{.name = "permission_denied_stops",
                .list = "a.brl\nnotes.txt\na.brl",
                .steps = {"clean a.brl", done("a.brl")},
                .lookup_error = kPermissionDenied,
                .failure = "您沒有讀取檔案「notes.txt」的權限，或沒有開啟它所在資料夾的權限。",
                .in_hand = "notes.txt"},
        RunCase{.name = "share_gone_stops",
                .list = "a.brl\n\"gone.brl\"",
                .steps = {"clean a.brl", done("a.brl")},
                .lookup_error = kShareGone,
                .failure = "檔案「\"gone.brl\"」所在的磁碟、隨身碟或網路磁碟無法存取：它可能已拔除、斷線或故障。",
                .in_hand = "\"gone.brl\""},
        // The window can only be closed while a message box waits.
        RunCase{.name = "close_while_a_box_shows",
                .list = "gone.brl\na.brl\nnotes.txt",
                .steps = {missing("gone.brl"), "clean a.brl", done("a.brl")},
                .close_during = "已處理完成：\n\na.brl"},
        RunCase{.name = "close_while_missing_shows",
                .list = "gone.brl\na.brl",
                .steps = {missing("gone.brl")},
                .close_during = "檔案不存在：\ngone.brl"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchRun, FailureEndsTheRunWithoutFurtherMessages)
{
    ports_.failing = "notes.txt";
    EXPECT_THROW(run("a.brl\nnotes.txt\n\ngone.brl\na.brl"), CleanupError);
    EXPECT_EQ(ports_.steps, (std::vector<std::string>{"clean a.brl", done("a.brl"), "clean notes.txt"}));
    EXPECT_EQ(in_hand_.shown, "notes.txt");
    EXPECT_EQ(paths_after_, 2U) << "the blank line is no path";
}

#ifndef _WIN32
TEST_F(BatchRun, NameWithQuotesIsTakenAsItStands)
{
    testing::write_bytes("\"a.brl\"", "x\r\n");
    EXPECT_EQ(run("\"a.brl\""), (std::vector<std::string>{"clean \"a.brl\"", done("\"a.brl\""), all_done(1)}));
}

// Runs `body` in a child process, which may give up root's privileges.
int in_child_process(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(BatchRun, FolderThatMayNotBeEnteredStopsTheBatch)
{
    fs::create_directory("locked");
    testing::write_bytes("locked/b.brl", "x\r\n");
    fs::permissions("locked", fs::perms::none);
    // Root enters any folder, so the look-up is made as an ordinary user.
    const int status = in_child_process([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        try {
            run("locked/b.brl\na.brl");
        } catch (const CleanupError& error) {
            const std::string message = error.what();
            const bool worded = message.starts_with("您沒有讀取檔案「locked/b.brl」的權限") &&
                                message.ends_with("（無法開啟檔案來讀取：Permission denied）");
            return worded && ports_.steps.empty() ? 0 : 11;
        }
        return 12;
    });
    fs::permissions("locked", fs::perms::owner_all);
    EXPECT_EQ(status, 0);
}
#endif

TEST_F(BatchRun, PathReachesTheEngineIntact)
{
    run(" -資料 夾.brl ");
    ASSERT_EQ(ports_.cleaned.size(), 1U);
    EXPECT_TRUE(ports_.cleaned[0] == fs::path(u8"-資料 夾.brl")) << ports_.cleaned[0];
    EXPECT_TRUE(fs::equivalent(ports_.cleaned[0], dir_.path() / u8"-資料 夾.brl"));
}

// The batch mode: nothing shown, every path recorded, a failure goes on.
struct RecordCase {
    const char* name;
    const char* list;
    std::vector<std::string> steps;    // what was started and cleaned
    std::vector<std::string> results;  // outcome as the table reads it, then the path shown
    const char* failing = "";
    const char* out_of_memory = "";
    const char* stop_during = "";   // 停止 is pressed while this file is cleaned
    unsigned long lookup_error = 0;  // every look-up after the first clean fails with it
};

class BatchRecordCases : public BatchRun, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(BatchRecordCases, RecordsEachPathInOrder)
{
    const RecordCase& c = GetParam();
    ports_.failing = c.failing;
    ports_.out_of_memory = c.out_of_memory;
    ports_.close_during = c.stop_during;
    ports_.lookup_error = c.lookup_error;
    std::vector<PathResult> results;
    {
        const testing::ScopedFaultHook hook([this](FileCall call) { return ports_.fault(call); });
        results = run_batch_recording(listed_paths(wxString::FromUTF8(c.list)), ports_);
    }
    EXPECT_EQ(ports_.steps, c.steps);
    ASSERT_EQ(results.size(), c.results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const std::string recorded = results[i].shown.utf8_string() + " | " + outcome_text(results[i]).utf8_string();
        std::string expected = c.results[i];
        // The system words the reason of a look-up that fails: only its start is ours.
        if (expected.ends_with("…")) {
            expected.resize(expected.size() - std::string("…").size());
            EXPECT_TRUE(recorded.starts_with(expected)) << recorded;
        } else {
            EXPECT_EQ(recorded, expected);
        }
        EXPECT_EQ(results[i].listed, listed_paths(wxString::FromUTF8(c.list))[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BatchRecordCases,
    ::testing::Values(
        RecordCase{"every_outcome_in_order",
                   "a.brl\n clean.brl \ngone.brl\nfolder.brl\nkept.brl\n\"a.brl\"\na.brl",
                   {"start 1/7 a.brl", "clean a.brl", "start 2/7 clean.brl", "clean clean.brl",
                    "start 3/7 gone.brl", "start 4/7 folder.brl", "start 5/7 kept.brl", "clean kept.brl",
                    "start 6/7 \"a.brl\"", "start 7/7 a.brl", "clean a.brl"},
                   // The same file in quotes is not cleaned again; the same line again is, as listed.
                   {"a.brl | 已整理", "clean.brl | 不需變更", "gone.brl | 檔案不存在", "folder.brl | 檔案不存在",
                    "kept.brl | 已整理，原本內容的副本留在：kept.original.brl", "a.brl | 不需變更", "a.brl | 已整理"}},
        RecordCase{.name = "failure_goes_on",
                   .list = "notes.txt\na.brl",
                   .steps = {"start 1/2 notes.txt", "clean notes.txt", "start 2/2 a.brl", "clean a.brl"},
                   .results = {"notes.txt | 失敗：disk full", "a.brl | 已整理"},
                   .failing = "notes.txt"},
        RecordCase{.name = "file_too_large_for_memory_goes_on",
                   .list = "notes.txt\na.brl",
                   .steps = {"start 1/2 notes.txt", "clean notes.txt", "start 2/2 a.brl", "clean a.brl"},
                   .results = {"notes.txt | 失敗：" + std::string(too_large_for_memory("notes.txt").batch_reason()),
                               "a.brl | 已整理"},
                   .out_of_memory = "notes.txt"},
        RecordCase{.name = "stop_after_the_file_in_hand",
                   .list = "a.brl\nnotes.txt\ngone.brl\na.brl",
                   .steps = {"start 1/4 a.brl", "clean a.brl", "start 2/4 notes.txt", "clean notes.txt"},
                   .results = {"a.brl | 已整理", "notes.txt | 已整理", "gone.brl | 未處理", "a.brl | 未處理"},
                   .stop_during = "notes.txt"},
        RecordCase{.name = "stop_during_the_last_file_leaves_nothing_unprocessed",
                   .list = "a.brl\nnotes.txt",
                   .steps = {"start 1/2 a.brl", "clean a.brl", "start 2/2 notes.txt", "clean notes.txt"},
                   .results = {"a.brl | 已整理", "notes.txt | 已整理"},
                   .stop_during = "notes.txt"},
        RecordCase{.name = "unreachable_path_is_a_failure_and_goes_on",
                   .list = "a.brl\nnotes.txt\ngone.brl",
                   .steps = {"start 1/3 a.brl", "clean a.brl", "start 2/3 notes.txt", "start 3/3 gone.brl"},
                   // Said of "this file": the table names the file beside it.
                   .results = {"a.brl | 已整理", "notes.txt | 失敗：您沒有讀取這個檔案的權限…",
                               "gone.brl | 失敗：您沒有讀取這個檔案的權限…"},
                   .lookup_error = kPermissionDenied},
        RecordCase{"empty_list_records_nothing", " \n", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One file under every spelling a list can hold: cleaned once in a run,
// each later spelling a row that names the first; a line repeated as it
// stands is cleaned again, as listed.
TEST_F(BatchRun, FileReachedAgainUnderAnotherSpellingIsCleanedOnce)
{
    std::string list = "a.brl\n\"a.brl\"\n$URL/a.brl\n$DIR/a.brl\n a.brl ";
    if (no_links_.empty()) list += "\nlink.brl";
    const std::vector<wxString> paths = listed_paths(wxString::FromUTF8(in_folder(list)));
    const std::vector<PathResult> results = run_batch_recording(paths, ports_);

    ASSERT_EQ(results.size(), paths.size());
    EXPECT_EQ(ports_.cleaned, (std::vector<fs::path>(2, "a.brl")));
    for (std::size_t row : {0U, 4U}) EXPECT_EQ(results[row].outcome, PathOutcome::cleaned) << row;
    for (std::size_t row = 1; row < results.size(); ++row) {
        if (row == 4) continue;
        EXPECT_EQ(results[row].outcome, PathOutcome::unchanged) << row;
        EXPECT_EQ(results[row].detail.utf8_string(), "與清單中第 1 行是同一個檔案") << row;
    }

    // The default mode shows no second box for it.
    ports_.steps.clear();
    const std::size_t again = paths.size() - 2;
    EXPECT_EQ(run(list), (std::vector<std::string>{"clean a.brl", done("a.brl"), "clean a.brl", done("a.brl"),
                                                  all_done(2, static_cast<int>(again))}));
}

TEST(FailureMessage, EndsWithThePathsNotProcessed)
{
    const Message failure = failure_message(wxString::FromUTF8("b.brl"), "R");
    EXPECT_EQ(with_paths_not_processed(failure, 0), failure);
    EXPECT_EQ(with_paths_not_processed(failure, 30).text.utf8_string(),
              "處理失敗：\n\nb.brl\n\nR\n\n清單中其後的 30 個路徑未處理。");
}

TEST(FailureMessage, NamesThePathAndTheReason)
{
    const Message message = failure_message(wxString::FromUTF8("b 檔.brl"), "無法寫入：磁碟已滿。");
    EXPECT_EQ(message.text.utf8_string(), "處理失敗：\n\nb 檔.brl\n\n無法寫入：磁碟已滿。");
    EXPECT_EQ(message.caption.utf8_string(), "錯誤");
    EXPECT_EQ(message.icon, MessageIcon::error);
}

// The box names the path once: a refusal about the file is said of "this file" under it.
TEST(FailureMessage, NamesThePathOnce)
{
    const CleanupError refusal("檔案「/home/u/b 檔.brl」設為唯讀。", "這個檔案設為唯讀。");
    EXPECT_EQ(failure_message(wxString::FromUTF8("b 檔.brl"), refusal).text.utf8_string(),
              "處理失敗：\n\nb 檔.brl\n\n這個檔案設為唯讀。");
    const std::runtime_error other("編碼偵測失敗：記憶體不足。");
    EXPECT_EQ(failure_message(wxString::FromUTF8("b 檔.brl"), other).text.utf8_string(),
              "處理失敗：\n\nb 檔.brl\n\n編碼偵測失敗：記憶體不足。");
}

}  // namespace
}  // namespace velmora
