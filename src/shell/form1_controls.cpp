#include "shell/form1_controls.h"

#include "shell/form1.h"

namespace shell {

void BuildForm1Controls(Form1& form) {
    BuildQuizControls(form);
}

}  // namespace shell
