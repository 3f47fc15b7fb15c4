// The icon a program's main window shows in its title bar and taskbar button.
#pragma once

class wxTopLevelWindow;

namespace velmora {

/// Gives the window the program's own icon where the system does not take it from elsewhere.
void show_program_icon(wxTopLevelWindow& window);

}  // namespace velmora
