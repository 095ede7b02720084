// The colour dialog's answers, queued for the device to take as the dialog opens.
#include "steps.h"
#include "text.h"

#include <cehost/answers.h>

namespace cesim {

StepStatus run_answer_colour(Session&, const Step& step, std::string& error) {
    const std::string& word = step.args[0].text;
    cehost::ColourAnswer answer;
    DWORD rgb = 0;
    if (word == "Cancel") {
        answer.cancel = true;
    } else if (read_colour(word, rgb)) {
        answer.colour = swap_red_blue(rgb);
    } else {
        error = "answer colour: a colour 0xRRGGBB or Cancel, not \"" + word + "\"";
        return StepStatus::BadInput;
    }
    cehost::push_colour_answer(answer);
    return StepStatus::Done;
}

} // namespace cesim
