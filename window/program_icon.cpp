#include "program_icon.h"

#include <wx/iconbndl.h>
#include <wx/toplevel.h>

namespace velmora {

void show_program_icon(wxTopLevelWindow& window)
{
#ifdef __WXMSW__
    // A window with no icon of its own gets Windows' generic one. The .exe
    // carries the program's icon in every size as "appicon" (velmora.rc).
    window.SetIcons(wxIconBundle(wxS("appicon"), nullptr));
#else
    // Linux desktops take the icon from the desktop entry, matched by
    // StartupWMClass.
    static_cast<void>(window);
#endif
}

}  // namespace velmora
