#pragma once
// The end of the program's process, from anywhere (also inside a dialog, or
// from a wait whose call a share holds).

namespace platform {

// Ends the process with `code` without destroying its statics or running
// what exit() runs at the end. Threads run beside the window's (the
// removal of a folder set aside, the wait's helper inside a call, a
// picture decoded, a look at the share, Qt's own) may be anywhere in their
// work then: nothing they use is pulled from under them, and what they
// leave is left as a power cut leaves it, for the next start. The caller
// has finished what must be written before (see shell::EndProgram); what
// was printed is flushed.
[[noreturn]] void EndProcess(int code);

}  // namespace platform
