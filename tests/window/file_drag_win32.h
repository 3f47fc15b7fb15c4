// Files dragged onto a window of another process through OLE, as Explorer
// drags them: the data is CF_HDROP, and the drop target's answers are what
// the source is told.
#pragma once

#include "windows_api.h"

#include <filesystem>
#include <vector>

namespace velmora::robot {

struct DropAnswer {
    HRESULT result;                // of DoDragDrop: DRAGDROP_S_DROP when the files were dropped
    DWORD effect;                  // the answer to the drop, DROPEFFECT_NONE when refused
    std::vector<DWORD> hovering;   // the answers while the files hovered over the window
};

/// Puts the pointer on the window's middle and drags the files there from
/// this process, offering the effects given (DROPEFFECT_*), with no key
/// held; drops them after a few moments of hovering.
[[nodiscard]] DropAnswer drag_files_onto(HWND window, const std::vector<std::filesystem::path>& files, DWORD offered);

}  // namespace velmora::robot
