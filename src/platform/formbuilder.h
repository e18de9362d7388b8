#pragma once
// Forms are built from tables of controls: kind, design name, parent, place
// and size in pixels, caption. Widgets get their design names as object names,
// so code and tests find them as the forms registry does.
#include <QString>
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

}  // namespace platform
