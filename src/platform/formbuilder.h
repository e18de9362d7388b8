#pragma once
// Forms are built from tables of controls: kind, design name, parent, place
// and size in pixels, caption. Widgets get their design names as object names,
// so code and tests find them as the forms registry does.
#include <QString>
#include <functional>
#include <span>

class QWidget;

namespace platform {

enum class ControlKind {
    Picture,     // a PictureBox showing the control's canvas
    Panel,       // a plain container (a picture box used only to hold controls)
    Button,
    Label,
    TextBox,     // one line
    TextArea,    // several lines
    ComboBox,
    CheckBox,
    Option,      // a radio button
    ListBox,
    VScrollBar,
    HScrollBar,
    Frame,       // a group box with a caption
};

struct ControlSpec {
    ControlKind kind;
    const char* name;    // design name ("Command8", "Combo1(0)")
    const char* parent;  // design name of the parent control; "" for the form itself
    int x, y, w, h;      // pixels, relative to the parent
    const char16_t* caption = u"";
    bool visible = true;
};

// A form may hold a client area of this name (below its menu bar): controls
// whose parent is the form itself are put there.
inline constexpr const char* kClientAreaName = "ClientArea";

// Makes the controls of a table on `form`, registered under `formName`.
// Later entries may name earlier ones as parent.
void BuildControls(QWidget* form, const QString& formName, std::span<const ControlSpec> specs);

// Builds the controls of a table on `form` the first time something needs one
// of them (see DeferBuild), then runs `connect` on the form; they take the
// place among their siblings that building them now would give them. The
// table's names are defined now; the table is copied.
void DeferControls(QWidget* form, const QString& formName, std::span<const ControlSpec> specs,
                   std::function<void(QWidget& form)> connect = {});
// A window made and connected by `build` (which registers it) the first time
// something needs it; its names are the form's and those of its tables.
void DeferForm(const QString& formName, std::initializer_list<std::span<const ControlSpec>> tables,
               std::function<void()> build);

}  // namespace platform
