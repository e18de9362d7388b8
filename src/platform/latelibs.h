#pragma once
// Sound and video, printing, archives and the download need large libraries
// (Qt Multimedia with PulseAudio and its codecs, Qt Print Support, libarchive,
// Qt Network with Kerberos). They live in modules of their own, loaded the
// first time one of them is used, so that start-up neither maps nor binds
// any of those libraries.

#include <QString>

namespace platform {

// The helper program `name` beside the program, else in the folder it was
// built in, as the modules are found; empty when there is none.
QString LateProgram(const char* name);

// The entry point `symbol` of the module `module` (libkiporin_<module>.so
// beside the program, else in the folder it was built in); null, with one
// warning, when the module or its libraries cannot be loaded.
void* LateSymbol(const char* module, const char* symbol);

template <typename Function>
Function* LateFunction(const char* module, const char* symbol) {
    return reinterpret_cast<Function*>(LateSymbol(module, symbol));
}

}  // namespace platform
