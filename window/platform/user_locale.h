// The user's locale for the toolkit's own words.
#pragma once

namespace velmora {

/// Takes the user's locale for the interface, so that what the toolkit words
/// itself (the message boxes' buttons, the file dialog, the text box's menu)
/// follows the desktop's language. The engine reads the user's encoding and
/// system messages on its own, so this changes nothing it does.
void use_user_locale();

}  // namespace velmora
