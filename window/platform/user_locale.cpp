#include "platform/user_locale.h"

#include <wx/uilocale.h>

namespace velmora {

void use_user_locale()
{
    // GTK no longer takes the locale itself under wxWidgets 3.2: without
    // this its buttons read "OK" and "Cancel" on a Chinese desktop. A locale
    // the system does not have leaves the toolkit in English, as before.
    wxUILocale::UseDefault();
}

}  // namespace velmora
