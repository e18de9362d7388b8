/*
 * Gives a visible form up to 400 ms to be exposed, handling events in turns of at most 20 ms, and
 * then paints it.
 */
#include "platform/appear.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#include "platform/forms.h"
#include "platform/waiting.h"

namespace platform {

void LetShownFormAppear(const QString& formName) {
    QWidget* form = FindBuiltForm(formName);
    if (!form || !form->isVisible() || !QCoreApplication::instance()) return;
    const QWindow* window = form->window()->windowHandle();
    const StepPause pause;
    const QDeadlineTimer bound(400);
    while (window && !window->isExposed() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // repaint() paints at once; update() would wait for the event loop.
    form->repaint();
}

}  // namespace platform
