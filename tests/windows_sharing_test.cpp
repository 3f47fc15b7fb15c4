// A file that another program holds open without sharing, or has locked, is
// refused before a byte of it is written. The other program is a real second
// process (windows_file_holder.exe, beside this test program).
#include "windows_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "failure_message.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;

// windows_file_holder.exe holding one file for as long as this object lives.
class FileHolder {
public:
    FileHolder(const wchar_t* how, const std::filesystem::path& file)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE child_stdin = nullptr;
        HANDLE child_stdout = nullptr;
        if (!CreatePipe(&child_stdin, &to_child_, &inherited, 0) ||
            !CreatePipe(&from_child_, &child_stdout, &inherited, 0)) {
            throw std::runtime_error("cannot make pipes for the holder");
        }
        // Only the child's ends are inherited.
        SetHandleInformation(to_child_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(from_child_, HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = child_stdin;
        startup.hStdOutput = child_stdout;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command =
            L"\"" + holder_program().wstring() + L"\" " + how + L" \"" + file.wstring() + L"\"";
        const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                            &startup, &process_) != 0;
        CloseHandle(child_stdin);
        CloseHandle(child_stdout);
        if (!started) throw std::runtime_error("cannot start windows_file_holder.exe");

        std::string said;
        char byte = 0;
        DWORD read = 0;
        while (said.find('\n') == std::string::npos && ReadFile(from_child_, &byte, 1, &read, nullptr) && read == 1) {
            said += byte;
        }
        if (said != "ready\n") {
            release();
            throw std::runtime_error("the holder did not get hold of the file");
        }
    }

    ~FileHolder() { release(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

private:
    void release()
    {
        CloseHandle(to_child_);  // the holder lets go once its input ends
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        CloseHandle(from_child_);
    }

    static std::filesystem::path holder_program()
    {
        wchar_t self[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
        return std::filesystem::path(std::wstring(self, length)).replace_filename(L"windows_file_holder.exe");
    }

    HANDLE to_child_ = nullptr;
    HANDLE from_child_ = nullptr;
    PROCESS_INFORMATION process_{};
};

struct HeldCase {
    friend void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const wchar_t* how;                       // windows_file_holder's first argument
    ::testing::Matcher<std::string> refusal;  // what the message says could not be done
};

class HeldByAnotherProcess : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldByAnotherProcess, IsRefusedBeforeAnythingIsWritten)
{
    const testing::TempDir dir;
    const auto file = dir.path() / u8"held 檔.brl";
    const std::string bytes = "a  \np#.1\n";
    testing::write_bytes(file, bytes);
    // A write, even one undone afterwards, would move the time.
    const auto old_time = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() -
                                                                  std::chrono::hours(24));
    std::filesystem::last_write_time(file, old_time);

    std::string message;
    {
        const FileHolder holder(GetParam().how, file);
        message = testing::failure_of(file);
    }

    EXPECT_THAT(message, GetParam().refusal);
    EXPECT_THAT(message, HasSubstr("held 檔.brl"));
    EXPECT_EQ(testing::read_bytes(file), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(file), old_time);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HeldByAnotherProcess,
    ::testing::Values(HeldCase{"OpenWithoutSharing", L"no-sharing", HasSubstr("來讀取")},
                      HeldCase{"OpenWithoutWriteSharing", L"read-sharing", HasSubstr("來寫入")},
                      HeldCase{"SharedLock", L"shared-lock", HasSubstr("鎖定")},
                      // Windows refuses to read a range another process has
                      // locked exclusively; wine lets the read through, and
                      // then the rewrite's own lock is refused.
                      HeldCase{"ExclusiveLock", L"exclusive-lock",
                               ::testing::AnyOf(HasSubstr("讀取檔案"), HasSubstr("鎖定"))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
