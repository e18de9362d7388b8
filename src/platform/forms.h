#pragma once
// The main window's controls as the lower subsystems see them: texts set on a
// control by its design name ("Form1", "Label6") reach the widget when the
// window exists, and are kept here either way so that code without a window
// (tests, output) reads what would be shown. Control arrays are "Combo1(0)".
#include <QHash>
#include <QString>

class QWidget;

namespace platform {

class Canvas;
class FormTimer;

void RegisterForm(const QString& formName, QWidget* form);
void UnregisterForm(const QString& formName);
QWidget* FindForm(const QString& formName);
QWidget* FindControl(const QString& formName, const QString& controlName);

void SetControlText(const QString& formName, const QString& controlName, const QString& text);
QString ControlText(const QString& formName, const QString& controlName);

// The canvas (picture box contents) of a control; made on first use. The
// PictureBox widget of the same name shows it.
Canvas& CanvasOf(const QString& formName, const QString& controlName);

// A form's timer ("Form1", "Timer1"); made on first use, stopped.
FormTimer& TimerOf(const QString& formName, const QString& timerName);

// Shows or hides a control when the window exists; the wish is kept either way.
void SetControlVisible(const QString& formName, const QString& controlName, bool visible);
bool ControlVisible(const QString& formName, const QString& controlName);

// Forgets every kept text and canvas (tests).
void ResetForms();

}  // namespace platform
