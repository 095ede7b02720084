// The device's windows, as a person looking at the screen would check for them.
#include "steps.h"
#include "text.h"

#include <ce/window.h>

#include <string>

namespace cesim {

StepStatus run_expect_window(Session&, const Step& step, std::string& error) {
    std::u16string class_name = wide(step.args[0].text);
    std::u16string title = step.args.size() > 1 ? wide(step.args[1].text) : u"";
    HWND window = FindWindowW(class_name.c_str(), step.args.size() > 1 ? title.c_str() : nullptr);
    if (window) return StepStatus::Done;
    error = "expected a window of class " + step.args[0].text +
            (step.args.size() > 1 ? " titled \"" + step.args[1].text + "\"" : std::string()) +
            ", but the device has none";
    return StepStatus::Failed;
}

} // namespace cesim
