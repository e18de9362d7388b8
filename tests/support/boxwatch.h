#pragma once
// The boxes a test lets be shown with no script to answer them, and which of
// them were shown while a lock file stood: no box may be, since every other
// machine's change under that lock waits meanwhile.
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/dialogs.h"
#include "platform/paths.h"

namespace testenv {

class BoxWatch {
public:
    // `locks`: the lock files looked at as each box is shown, as the program
    // names them.
    explicit BoxWatch(QStringList locks)
        : previous_(platform::SetUnscriptedDialogGuard(
              [this, locks = std::move(locks)](const QString&, const QString& text) {
                  told << text;
                  for (const QString& lock : locks)
                      if (platform::FileExists(lock)) lockedWhileTold << text;
              })) {}
    ~BoxWatch() { platform::SetUnscriptedDialogGuard(std::move(previous_)); }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    QStringList told;             // every box's text, in order
    QStringList lockedWhileTold;  // those shown while a lock stood

private:
    platform::UnscriptedDialogGuard previous_;
};

}  // namespace testenv
