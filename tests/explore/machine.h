#pragma once
// What runs in the forked processes of a schedule: the set-up of the class
// folder, each simulated machine, and the check at the end. Each sets up its
// own Qt application and answers with its exit status.
#include <string>

#include "world.h"

namespace explore {

struct Places {
    std::string root;      // the drive root (the class folder lives under it)
    std::string journals;  // outside the drive root
};

int RunSetup(const Places& places, const Schedule& schedule);
int RunMachine(const Places& places, const Schedule& schedule, int machine);
// Writes each violation found as a "violation" line of its journal.
int RunCheck(const Places& places, const Schedule& schedule);

// Whether the bytes of a shared file are a whole file of its kind; the kind
// is told by its name. Files of other kinds count as whole.
bool WholeFile(const QString& name, const QByteArray& bytes);

}  // namespace explore
