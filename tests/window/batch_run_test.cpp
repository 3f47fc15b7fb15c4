#include "batch_run.h"
#include "platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "windows_api.h"
#endif

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Records what the run shows and cleans, one line per step; throws when
// asked to clean the file named `failing`.
class RecordingPorts : public BatchPorts {
public:
    std::vector<std::string> steps;
    std::vector<fs::path> cleaned;
    std::string failing;

    void show(const Message& message) override
    {
        steps.push_back("show " + message.text.utf8_string() + " | " + message.caption.utf8_string() +
                        (message.icon == MessageIcon::error ? " | error" : " | information"));
    }

    void clean(const ListedFile& file) override
    {
        steps.push_back("clean " + file.shown.utf8_string());
        cleaned.push_back(file.path);
        if (file.shown.utf8_string() == failing) throw std::runtime_error("disk full");
    }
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

const std::string kNoInput = "show 沒有輸入檔案！ | 錯誤 | error";
const std::string kAllDone = "show 全部檔案處理完成！ | 完成 | information";

std::string done(const std::string& path)
{
    return "show 已處理完成：\n\n" + path + " | 完成 | information";
}

std::string missing(const std::string& path)
{
    return "show 檔案不存在：\n" + path + " | 錯誤 | error";
}

// Runs in a directory holding a.brl, notes.txt, "-資料 夾.brl", a folder,
// a link to a.brl and a link to nowhere; relative paths resolve there.
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
        // char8_t names: a plain string would be read in the ANSI code page on Windows.
        for (const char8_t* name : {u8"a.brl", u8"notes.txt", u8"-資料 夾.brl"}) {
            testing::write_bytes(fs::path(name), "x\r\n");
        }
        fs::create_directory("folder.brl");
        no_links_ = make_symlink("a.brl", "link.brl");
        if (no_links_.empty()) no_links_ = make_symlink("gone.brl", "dangling.brl");
    }
    void TearDown() override { fs::current_path(previous_); }

    std::vector<std::string> run(const char* list)
    {
        run_batch(wxString::FromUTF8(list), ports_);
        return ports_.steps;
    }

    testing::TempDir dir_;
    fs::path previous_;
    RecordingPorts ports_;
    std::string no_links_;  // why the links are missing, if they are
};

struct RunCase {
    const char* name;
    const char* list;
    std::vector<std::string> steps;
    bool needs_links = false;
};

class BatchRunCases : public BatchRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(BatchRunCases, ShowsEachStepInOrder)
{
    if (GetParam().needs_links && !no_links_.empty()) {
        GTEST_SKIP() << "this system cannot create symbolic links: " << no_links_;
    }
    EXPECT_EQ(run(GetParam().list), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BatchRunCases,
    ::testing::Values(
        RunCase{"empty", "", {kNoInput}},
        RunCase{"only_blank_lines", " \n\t\r\n\u3000", {kNoInput}},
        RunCase{"trimmed_path_cleaned_and_shown", "  a.brl\t", {"clean a.brl", done("a.brl"), kAllDone}},
        RunCase{"duplicate_cleaned_twice",
                "a.brl\na.brl",
                {"clean a.brl", done("a.brl"), "clean a.brl", done("a.brl"), kAllDone}},
        RunCase{"missing_and_folder_go_on",
                "gone.brl\nfolder.brl\na.brl",
                {missing("gone.brl"), missing("folder.brl"), "clean a.brl", done("a.brl"), kAllDone}},
        RunCase{"dangling_link_goes_on_link_followed",
                "dangling.brl\nlink.brl",
                {missing("dangling.brl"), "clean link.brl", done("link.brl"), kAllDone},
                true},
        RunCase{"any_extension", "notes.txt", {"clean notes.txt", done("notes.txt"), kAllDone}},
        RunCase{"chinese_spaces_leading_dash",
                "-資料 夾.brl",
                {"clean -資料 夾.brl", done("-資料 夾.brl"), kAllDone}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchRun, FailureEndsTheRunWithoutFurtherMessages)
{
    ports_.failing = "notes.txt";
    EXPECT_THROW(run("a.brl\nnotes.txt\ngone.brl\na.brl"), std::runtime_error);
    EXPECT_EQ(ports_.steps, (std::vector<std::string>{"clean a.brl", done("a.brl"), "clean notes.txt"}));
}

TEST_F(BatchRun, PathReachesTheEngineIntact)
{
    run(" -資料 夾.brl ");
    ASSERT_EQ(ports_.cleaned.size(), 1U);
    EXPECT_TRUE(ports_.cleaned[0] == fs::path(u8"-資料 夾.brl")) << ports_.cleaned[0];
    EXPECT_TRUE(fs::equivalent(ports_.cleaned[0], dir_.path() / u8"-資料 夾.brl"));
}

TEST(FailureMessage, NamesThePathAndTheReason)
{
    const Message message = failure_message(wxString::FromUTF8("b 檔.brl"), "無法寫入：磁碟已滿。");
    EXPECT_EQ(message.text.utf8_string(), "處理失敗：\n\nb 檔.brl\n\n無法寫入：磁碟已滿。");
    EXPECT_EQ(message.caption.utf8_string(), "錯誤");
    EXPECT_EQ(message.icon, MessageIcon::error);
}

}  // namespace
}  // namespace velmora
