/*
 * Narrows the cards of the open file to those matching values entered in a modal form. The menu
 * entry clears and fills the form, then runs it; its buttons either test the cards, show them all
 * again or just close. The result lives in store::openFile, where CardHitFlags holds 1 for a shown
 * card and 0 for a hidden one, and both card displays are redrawn from there. Filtering only ever
 * clears flags, so a second search works within the result of the first until all cards are shown
 * again.
 */
#include "shell/search.h"

#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/cardgrid.h"
#include "shell/form1.h"
#include "shell/openfile.h"
#include "store/card.h"
#include "store/state.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace shell {

namespace {

const QString kForm19 = QStringLiteral("Form19");

// Builds the indexed control name, so "Combo1" with k = 2 reads the text of "Combo1(2)".
QString Box(const char* name, int k) { return platform::ControlText(kForm19, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k)); }

// The first tag, then item, whose name and box are filled and whose value differs.
bool Matches() {
    // Compares with whatever card was loaded last, so store::LoadCard must run first. Equality is
    // exact, and with every box empty any card matches.
    const auto& c = store::card;
    for (int k = 0; k < 4; ++k) {
        const QString wanted = Box("Combo1", k);
        // Controls count from 0 and the card's tags from 1: Combo1(0) is held against CardTags[1].
        // A box whose label is empty is ignored, whatever it holds.
        if (!Box("Label1", k).isEmpty() && !wanted.isEmpty() && wanted != c.CardTags[k + 1]) return false;
    }
    for (int k = 0; k < 4; ++k) {
        const QString wanted = Box("Text1", k);
        if (!Box("Label2", k).isEmpty() && !wanted.isEmpty() && wanted != c.CardItems[k + 1]) return false;
    }
    return true;
}

void Redraw() {
    DrawCardGrid();
    DrawScrapbookStrip();
}

using platform::ControlKind;

// Form19 as its design has it; the boxes keep the state FillTagLists set.
const platform::ControlSpec kForm19Controls[] = {
    {ControlKind::Label, "Label1(0)", "", 16, 16, 120, 20},   {ControlKind::ComboBox, "Combo1(0)", "", 140, 12, 200, 26},
    {ControlKind::Label, "Label1(1)", "", 16, 48, 120, 20},   {ControlKind::ComboBox, "Combo1(1)", "", 140, 44, 200, 26},
    {ControlKind::Label, "Label1(2)", "", 16, 80, 120, 20},   {ControlKind::ComboBox, "Combo1(2)", "", 140, 76, 200, 26},
    {ControlKind::Label, "Label1(3)", "", 16, 112, 120, 20},  {ControlKind::ComboBox, "Combo1(3)", "", 140, 108, 200, 26},
    {ControlKind::Label, "Label2(0)", "", 16, 152, 120, 20},  {ControlKind::TextBox, "Text1(0)", "", 140, 148, 200, 26},
    {ControlKind::Label, "Label2(1)", "", 16, 184, 120, 20},  {ControlKind::TextBox, "Text1(1)", "", 140, 180, 200, 26},
    {ControlKind::Label, "Label2(2)", "", 16, 216, 120, 20},  {ControlKind::TextBox, "Text1(2)", "", 140, 212, 200, 26},
    {ControlKind::Label, "Label2(3)", "", 16, 248, 120, 20},  {ControlKind::TextBox, "Text1(3)", "", 140, 244, 200, 26},
    {ControlKind::Button, "Command1", "", 360, 12, 110, 36, u"しぼる"},
    {ControlKind::Button, "Command2", "", 360, 56, 110, 36, u"全カード"},
    {ControlKind::Button, "Command3", "", 360, 100, 110, 36, u"キャンセル"},
};

}  // namespace

void Form19_Command1_Click() {
    auto& f = store::openFile;
    // LoadCard takes no argument and works from the shared CardPosition, so the loop moves that
    // and the old position is put back afterwards.
    const int16_t position = f.CardPosition;
    for (int i = 1; i <= f.CardCount && i <= store::kMaxCards; ++i) {
        // Cards already hidden are not loaded. With flags 1, 0, 1 only cards 1 and 3 are tested,
        // and card 2 stays hidden.
        if (f.CardHitFlags[i] != 1) continue;
        f.CardPosition = int16_t(i);
        store::LoadCard();
        if (!Matches()) f.CardHitFlags[i] = 0;
    }
    f.CardPosition = position;
    // Runs over the whole file, so a card hidden by an earlier search loses its mark too.
    for (int i = 1; i <= f.CardCount && i <= store::kMaxCards; ++i)
        if (f.CardHitFlags[i] == 0) f.CardMarks[i] = 0;
    Redraw();
}

void Form19_Command2_Click() {
    auto& f = store::openFile;
    for (int i = 1; i <= f.CardCount && i <= store::kMaxCards; ++i) f.CardHitFlags[i] = 1;
    Redraw();
}

void MNUKENSAKU_Click() {
    // Emptied before FillTagLists, so that values from the previous search do not narrow this one.
    for (int k = 0; k < 4; ++k) {
        platform::SetControlText(kForm19, QStringLiteral("Combo1(%1)").arg(k), QString());
        platform::SetControlText(kForm19, QStringLiteral("Text1(%1)").arg(k), QString());
    }
    FillTagLists(true);
    QDialog form(Form1::instance());
    form.setWindowTitle(QStringLiteral("調べる"));
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setFixedSize(490, 290);
    platform::BuildControls(&form, kForm19, kForm19Controls);
    // The registered form is a local object, so it must be unregistered before this function
    // returns.
    platform::RegisterForm(kForm19, &form);
    auto button = [&](const char* name, void (*handler)()) {
        if (auto* b = qobject_cast<QPushButton*>(platform::FindControl(kForm19, QString::fromLatin1(name))))
            QObject::connect(b, &QPushButton::clicked, &form, [&form, handler] {
                // The handler runs before the form closes, because Matches reads the boxes through
                // the form's name. Command3 has no handler and changes no flags.
                if (handler) handler();
                form.accept();
            });
    };
    button("Command1", &Form19_Command1_Click);
    button("Command2", &Form19_Command2_Click);
    button("Command3", nullptr);
    // Blocks until the form closes; the result is not needed, as the handlers have already done
    // the work.
    form.exec();
    platform::UnregisterForm(kForm19);
}

// Call it once: a second call would add a second connection, and one click would then open the
// form twice.
void ConnectSearch() {
    Form1* form = Form1::instance();
    if (!form) return;
    for (QAction* a : form->menuBar()->actions()) {
        if (a->objectName() != QStringLiteral("MNUKENSAKU") || !a->menu()) continue;
        // A menu-bar entry without items: opening it is its click.
        QMenu* menu = a->menu();
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
            // aboutToShow comes before the menu is on screen, so closing it waits for the next
            // turn of the event loop. With the menu as context, the call is dropped if the menu is
            // destroyed first.
            QTimer::singleShot(0, menu, [menu] {
                menu->close();
                MNUKENSAKU_Click();
            });
        });
    }
}

}  // namespace shell
