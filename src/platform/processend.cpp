/*
 * Flushes C streams first, since _Exit need not do so.
 */
#include "platform/processend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void EndProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace platform
