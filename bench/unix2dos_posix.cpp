/*
 * Probes for unix2dos through the shell, taking exit status 0 as installed, and converts by
 * running it as a child process.
 */
#include "unix2dos.h"

#include <cstdlib>

#include "child_process.h"

namespace velmora::bench {

std::string why_no_unix2dos()
{
    if (std::system("unix2dos --version >/dev/null 2>&1") == 0) return {};
    return "unix2dos is not installed (Debian's dos2unix package)";
}

void unix2dos(const std::filesystem::path& file) { run_to_completion("unix2dos", {"-q", file.string()}); }

}  // namespace velmora::bench
