// Characters typed as the input panel types them: each one a WM_CHAR to the focus window.
#pragma once

#include <string>

namespace cesim {

// False when no window has the focus (nothing is sent then).
bool type_as_input_panel(const std::u16string& text);

} // namespace cesim
