// Program start: one window, shown until the user closes it.
#include "main_frame.h"
#include "platform.h"

#include <wx/app.h>

namespace {

class VelmoraApp : public wxApp {
public:
    bool OnInit() override
    {
        velmora::ignore_file_size_signal();
        auto* frame = new velmora::MainFrame();
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(VelmoraApp);
