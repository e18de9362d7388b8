#pragma once
// The windows' controls as the lower subsystems see them. Code sets a
// control's text, visibility, place, colours and font size by its design name
// ("Form1", "Label6"; control arrays are "Command11(0)"); the wish is kept here
// and reaches the widget of that name when the window exists, so code without
// a window (tests, output) reads what would be shown, and a window made later
// takes the state over (ApplyControlState).
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;

namespace platform {

class Canvas;
class FormTimer;

// Registers a form's window; the form's own name becomes one of its names.
void RegisterForm(const QString& formName, QWidget* form);
void UnregisterForm(const QString& formName);
// The form's window; a window not built yet is built first.
QWidget* FindForm(const QString& formName);
// The form's window if it is built, without building it (to hide a window
// that may never have been made).
QWidget* FindBuiltForm(const QString& formName);
// The form whose window this is; empty for a window that is no form's.
QString FormOfWindow(const QWidget* window);
// Every form that defines names (built, deferred or only described).
QStringList DefinedForms();
// A control's widget; its window or group is built first.
QWidget* FindControl(const QString& formName, const QString& controlName);
// A menu item of a form by its design name ("MNUFILE2", "mnumark"). Text,
// visibility, enabling and the check mark set by that name reach it as they
// reach a control.
QAction* FindMenuItem(const QString& formName, const QString& itemName);

void SetControlText(const QString& formName, const QString& controlName, const QString& text);
QString ControlText(const QString& formName, const QString& controlName);

// Shows or hides a control.
void SetControlVisible(const QString& formName, const QString& controlName, bool visible);
bool ControlVisible(const QString& formName, const QString& controlName);
// Whether visibility was ever set for the name (a widget made later keeps its own otherwise).
bool ControlVisibilitySet(const QString& formName, const QString& controlName);

void SetControlEnabled(const QString& formName, const QString& controlName, bool enabled);
bool ControlEnabled(const QString& formName, const QString& controlName);

// Ticks or clears a check box.
void SetControlChecked(const QString& formName, const QString& controlName, bool checked);
bool ControlChecked(const QString& formName, const QString& controlName);

// Place and size in pixels of the form.
void SetControlGeometry(const QString& formName, const QString& controlName, const QRect& rect);
QRect ControlGeometry(const QString& formName, const QString& controlName);

// Back colour as a packed 0x00BBGGRR value; -1 leaves the widget's own.
void SetControlBackColor(const QString& formName, const QString& controlName, int colour);
int ControlBackColor(const QString& formName, const QString& controlName);

// Font size in points; 0 leaves the widget's own.
void SetControlFontSize(const QString& formName, const QString& controlName, double points);
double ControlFontSize(const QString& formName, const QString& controlName);

// Bold type of a control's font.
void SetControlFontBold(const QString& formName, const QString& controlName, bool bold);
bool ControlFontBold(const QString& formName, const QString& controlName);

// The value of a check box or option (1 checked, 0 not), a scroll bar's
// position or a list's selected index.
void SetControlValue(const QString& formName, const QString& controlName, int value);
int ControlValue(const QString& formName, const QString& controlName);
// A scroll bar's range.
void SetControlRange(const QString& formName, const QString& controlName, int min, int max);

// The lines of a list box or the choices of a combo box.
void ClearControlItems(const QString& formName, const QString& controlName);
void AddControlItem(const QString& formName, const QString& controlName, const QString& item);
QStringList ControlItems(const QString& formName, const QString& controlName);

// The names a form defines: its controls (from its tables), its menu items and
// the form itself. The builders define them; they stay defined when the window
// goes. Any other name of a form that defines names reaches nothing on screen.
void DefineControl(const QString& formName, const QString& controlName);
bool ControlDefined(const QString& formName, const QString& controlName);
// Told when code addresses a name its form does not define (every function
// here that takes a form and a control name checks). Tests install one that
// fails the test; without one each such name is logged once and the call goes
// on as before, so a missing label never stops a lesson.
using UndefinedControlHandler = std::function<void(const QString& formName, const QString& controlName)>;
// Returns the handler it replaces.
UndefinedControlHandler SetUndefinedControlHandler(UndefinedControlHandler handler);

// Windows and panels hidden at start-up are built the first time something
// needs their widgets: FindForm, FindControl, any getter, or showing one of
// their names. Until then the setters only keep their state, and that state
// wins over what the builder sets. Canvases and timers need no widget.
// Defers a window or a group of a form's controls: `names` are defined now;
// `build` makes and connects their widgets (a window registers itself).
void DeferBuild(const QString& formName, const QStringList& names, std::function<void()> build);
// Builds the group of a name (or the window of a form) if it is not built
// yet; true if it was built now.
bool BuildDeferred(const QString& formName, const QString& controlName);
// Forgets what is deferred of a form: its window or groups are not built any more.
void CancelDeferred(const QString& formName);
// Runs `connect` once the group of a name (or the window of a form) is built:
// now if it is, else right after its builder. For a subsystem that connects
// to widgets another one builds.
void WhenBuilt(const QString& formName, const QString& controlName, std::function<void()> connect);

// Brings a widget in line with what was set for its name before it existed.
void ApplyControlState(const QString& formName, QWidget* control);
void ApplyControlState(const QString& formName, QAction* item);

// The canvas (picture box contents) of a control; made on first use. The
// PictureBox widget of the same name shows it.
Canvas& CanvasOf(const QString& formName, const QString& controlName);
// Paints a picture box's canvas now when the box is on the screen, else the
// first time its pixels are needed (see Canvas::PaintWhenNeeded).
void PaintWhenShown(const QString& formName, const QString& controlName, std::function<void(Canvas&)> paint);

// A form's timer ("Form1", "Timer1"); made on first use, stopped.
FormTimer& TimerOf(const QString& formName, const QString& timerName);

// Forgets every kept control state, stops the timers, shrinks the canvases
// (tests); the defined names stay.
void ResetForms();

}  // namespace platform
