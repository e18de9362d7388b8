#include "platform/replacing.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/waiting.h"

namespace platform {

NameHolder LookAtNameHolder(const QString& from, const QString& holder, const QString& heading) {
    // The folder is often the class share's, where one call may stall:
    // the look goes whole to the helper thread, the window painting.
    const Waiting looking{heading, Calls::Aside};
    NameHolder holds = NameHolder::Other;
    RunStep([&] {
        // A look that fails is no absence: what may be there is asked about.
        // A file standing where the folder would be holds no name in it.
        const Presence presence = LookFor(holder);
        if (presence == Presence::Absent ||
            (presence == Presence::Unknown && FileExists(holder.left(holder.lastIndexOf(u'\\')))))
            holds = NameHolder::None;
        else if (SameFileBytes(from, holder))
            holds = NameHolder::SameBytes;
    });
    return holds;
}

CopyOver AskBeforeReplacing(const QString& from, const QString& holder, const QString& question,
                            const QString& title, const QString& heading) {
    switch (LookAtNameHolder(from, holder, heading)) {
    case NameHolder::None: return CopyOver::Copy;
    case NameHolder::SameBytes: return CopyOver::Same;
    case NameHolder::Other: break;
    }
    return MsgBox(question, MsgButtons::YesNo, title, MsgIcon::Exclamation) == MsgAnswer::Yes ? CopyOver::Copy
                                                                                             : CopyOver::Declined;
}

}  // namespace platform
