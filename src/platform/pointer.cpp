/*
 * Keeps one record of pointer moves and hourglasses asked for, and acts on the real pointer where
 * it can. MovePointerTo fills the record before it checks the platform or looks for the control,
 * so the record tells what was asked, not what happened.
 */
#include "platform/pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include "platform/basic.h"
#include "platform/forms.h"

namespace platform {

namespace {
PointerRecord record;
}

void MovePointerTo(const QString& formName, const QString& controlName, double x, double y) {
    // Half to even: 2.5 gives 2, 3.5 gives 4.
    const int px = static_cast<int>(RoundHalfEven(x));
    const int py = static_cast<int>(RoundHalfEven(y));
    ++record.moves;
    record.x = px;
    record.y = py;
    record.control = formName + u'.' + controlName;
    const QString platformName = QGuiApplication::platformName();
    if (platformName == u"offscreen" || platformName == u"minimal") return;
    if (QWidget* control = FindControl(formName, controlName)) QCursor::setPos(control->mapToGlobal(QPoint(px, py)));
}

const PointerRecord& LastPointerMove() { return record; }

void ResetPointerRecord() { record = PointerRecord{}; }

WaitPointer::WaitPointer() {
    ++record.waits;
    // Without a GUI application on_ stays false, and the destructor restores nothing.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        on_ = true;
    }
}

WaitPointer::~WaitPointer() {
    if (on_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
