// Program start: one window, shown until the user closes it.
#include "main_frame.h"
#include "platform/platform.h"
#include "program_icon.h"
#include "platform/user_locale.h"

#include <wx/app.h>

namespace velmora {

class VelmoraApp : public wxApp {
public:
    bool OnInit() override
    {
        ignore_file_size_signal();
        use_user_locale();
        auto* frame = new MainFrame();
        show_program_icon(*frame);
        frame->Show();
        return true;
    }
};

}  // namespace velmora

wxIMPLEMENT_APP(velmora::VelmoraApp);
