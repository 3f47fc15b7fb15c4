// The one way into the file layer from outside: before each system call on a
// user's file or its folder, the layer asks what the call should do. Tests
// use it to make calls fail or move fewer bytes; the programs never set it.
#pragma once

#include <functional>

namespace velmora {

/// The kinds of call the file layer makes.
enum class FileCall {
    open,        // an existing file or folder
    create,      // a new file
    status,      // size, time and identity
    read,
    write,
    reserve,     // room for a longer content, with the length kept or not
    set_length,
    flush,       // a file, a folder or a whole file system to disk
    link,        // a finished copy gets its lasting name
    remove,
    lock,        // against other writers (Windows)
    resolve,     // where a path leads, and how long a name its folder takes
    permissions, // a new file gets the owner and permissions of another
    rename,      // a copy written under a passing name gets its lasting one
};

/// What a call does instead of its work.
struct Fault {
    enum class Kind {
        none,
        error,        // fails with `error`
        short_count,  // moves about half the bytes asked for (reads and writes)
        zero_count,   // moves no bytes (reads and writes)
    };
    Kind kind = Kind::none;
    unsigned long error = 0;  // errno, or the Windows error code
};

/// Asked before each call; a Fault of kind none lets the call do its work.
using FaultHook = std::function<Fault(FileCall)>;

/// Sets the hook, or removes it when empty.
void set_fault_hook(FaultHook hook);

/// What the next call of this kind is to do: nothing unusual unless a hook is set.
[[nodiscard]] Fault next_fault(FileCall call);

}  // namespace velmora
