#pragma once
// Program areas and pop-up windows of the shown card.
#include <QString>

namespace run {

// A press on the program areas (last defined first); false when none is hit.
bool ProgramAreaMouseDown(double x, double y);
// A press on the pop-up window areas (last defined first); false when none is hit.
bool WindowAreaMouseDown(double x, double y);

// Opens a program area's target: a web address, or a document inside the
// data folder that exists and is no program. Anything else is refused with
// a message; nothing is ever run through a shell.
void OpenProgramTarget(const QString& target);

}  // namespace run
