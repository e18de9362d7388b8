#include "output/state.h"

namespace output {

OutputState state;
OutputHooks hooks;

void ResetOutputState() {
    state = OutputState{};
    hooks = OutputHooks{};
}

QString HeldOpenMessage(const QString& failed, const QString& windowsPath) {
    return failed + QStringLiteral("\r\nほかのコンピュータが「") + windowsPath +
           QStringLiteral("」を開いています。\r\nとじてから、もう一度やってください。");
}

}  // namespace output
