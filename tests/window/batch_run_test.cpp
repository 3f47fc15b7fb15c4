#include "batch_run.h"
#include "platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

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
        for (const char* name : {"a.brl", "notes.txt", "-資料 夾.brl"}) testing::write_bytes(name, "x\r\n");
        fs::create_directory("folder.brl");
        fs::create_symlink("a.brl", "link.brl");
        fs::create_symlink("gone.brl", "dangling.brl");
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
};

struct RunCase {
    const char* name;
    const char* list;
    std::vector<std::string> steps;
};

class BatchRunCases : public BatchRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(BatchRunCases, ShowsEachStepInOrder)
{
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
        RunCase{"missing_folder_and_dangling_link_go_on",
                "gone.brl\nfolder.brl\ndangling.brl\nlink.brl",
                {missing("gone.brl"), missing("folder.brl"), missing("dangling.brl"), "clean link.brl",
                 done("link.brl"), kAllDone}},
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
    EXPECT_TRUE(fs::equivalent(ports_.cleaned[0], dir_ / "-資料 夾.brl"));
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
