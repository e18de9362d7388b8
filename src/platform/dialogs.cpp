#include "platform/dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/fonts.h"
#include "platform/plaintext.h"
#include "platform/waiting.h"
#include "platform/windowrules.h"

namespace platform {

namespace {
DialogScript* g_script = nullptr;

QString ApplicationTitle(const QString& title) {
    // A box without a title shows the program's name, as the toolkit does.
    return title.isEmpty() ? QStringLiteral("きぽりん") : title;
}
// The toolkit sizes a message box for its text and a title bar of its own
// font; a box as wide as its title's bar is asked for besides.
void WidenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins m = grid->contentsMargins();
    const int width = TitleFitWidth(box.windowTitle()) - m.left() - m.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A message box that may be told to let no plain letter answer it. The
// toolkit's box clicks the button whose underlined letter is typed, with or
// without Alt; here only Alt with the letter (the button's own shortcut) does.
class LetterBox final : public QMessageBox {
public:
    explicit LetterBox(MsgLetters letters) : letters_(letters) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (letters_ == MsgLetters::Ignore && AnswersButton(event)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    // As the toolkit matches a typed key against the buttons' letters.
    bool AnswersButton(const QKeyEvent* event) const {
        if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const int key = event->key() & ~Qt::MODIFIER_MASK;
        for (const QAbstractButton* button : buttons()) {
            const QKeySequence shortcut = button->shortcut();
            if (key && !shortcut.isEmpty() && shortcut[0].key() == key) return true;
        }
        return false;
    }

    MsgLetters letters_;
};

// An input box whose キャンセル, Escape and close box ask before typed text
// (composing text included) is thrown away.
class DiscardAskingInput final : public QInputDialog {
public:
    DiscardAskingInput(QString given, InputCheck check)
        : given_(std::move(given)), check_(std::move(check)) {}

    void accept() override {
        CommitComposition(this);
        // A refused text stays in the box to be mended; the check said why.
        if (check_ && !check_(textValue())) return;
        QInputDialog::accept();
    }

    void reject() override {
        CommitComposition(this);
        if (textValue() != given_ && !AskToDiscard(kDiscardInputQuestion)) return;
        QInputDialog::reject();
    }

private:
    QString given_;  // the text the box opened with
    InputCheck check_;  // what OK must pass, if anything
};

}  // namespace

namespace {

// Whether the characters at `from` of the laid-out `line` leave ink inside
// the line, as a label draws it; a missing glyph's box is no showing either.
bool LeavesInk(const QTextLayout& layout, const QTextLine& line, int from, int length) {
    const QList<QGlyphRun> runs = layout.glyphRuns(from, length);
    if (runs.isEmpty()) return false;
    const int height = qCeil(line.ascent() + line.descent());
    for (const QGlyphRun& run : runs) {
        if (run.glyphIndexes().contains(0)) return false;
        const QRectF box = run.boundingRect();
        QImage image(qMax(1, qCeil(box.width()) + 2), qMax(1, height), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            painter.drawGlyphRun(QPointF(1 - box.left(), -line.y()), run);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) return true;
    }
    return false;
}

}  // namespace

namespace {

// Where a message box names characters or lists names: the width its text is
// wrapped to (the toolkit wraps at half the screen, at most 500 pixels, less
// the icon and margins) and the lines they may take, a third of the screen's
// height, so that the rest of the message, the buttons and the frame fit
// beside them.
struct ListRoom {
    int width;
    int lines;
};

ListRoom RoomOnScreen(const QFont& font) {
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active && active->screen() ? active->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    constexpr int kIconAndMargins = 120;
    const int width = std::max(100, std::min(area.width() / 2, 500) - kIconAndMargins);
    const int lines = std::max(1, area.height() / 3 / std::max(1, QFontMetrics(font).lineSpacing()));
    return {width, lines};
}

// The lines `text` takes in a box `width` wide: each of its own lines,
// wrapped as the box's label wraps, between words only. A word wider than
// the box widens it: such a text takes more lines than any box has.
int WrappedLines(const QString& text, const QFont& font, int width) {
    constexpr int kWiderThanTheBox = 1 << 20;
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    int lines = 0;
    for (QString paragraph : text.split(u'\n')) {
        paragraph.remove(u'\r');
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int taken = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (line.naturalTextWidth() > width) taken = kWiderThanTheBox;
            ++taken;
        }
        layout.endLayout();
        lines += std::max(1, std::min(taken, kWiderThanTheBox));
    }
    return lines;
}

// The most entries of a list, up to `most`, whose text `fits` the box: it
// fits with fewer whenever it fits with more.
qsizetype MostThatFit(qsizetype most, const std::function<bool(qsizetype)>& fits) {
    if (fits(most)) return most;
    qsizetype fitting = 0, over = most;
    while (over - fitting > 1) {
        const qsizetype n = (fitting + over) / 2;
        (fits(n) ? fitting : over) = n;
    }
    return fitting;
}

const QString kMore = QStringLiteral("…");

}  // namespace

QString ShownCharacters(const QString& lead, const QString& characters) {
    QStringList named;  // each character once
    QSet<QString> seen;
    ForEachChar(characters, [&](QStringView ch) {
        if (!seen.contains(ch.toString())) {
            seen.insert(ch.toString());
            named << ch.toString();
        }
    });
    // Without windows no box shows them.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return named.join(QString());
    const QFont font = QApplication::font("QMessageBox");
    const QFontMetrics metrics(font);
    const ListRoom room = RoomOnScreen(font);
    QTextLayout layout(lead + named.join(QString()), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Each one followed by its code where the box's font shows nothing of it;
    // only as many as could fit are looked at.
    QStringList shown;
    qint64 advance = metrics.horizontalAdvance(lead);
    const qint64 most = qint64(room.width) * room.lines;
    int at = int(lead.size());
    for (const QString& ch : named) {
        if (advance > most) break;
        QString entry = ch;
        if (!LeavesInk(layout, line, at, int(ch.size())))
            entry += QStringLiteral("（U+%1）").arg(QString::number(ch.toUcs4().value(0), 16).toUpper(), 4, u'0');
        advance += metrics.horizontalAdvance(entry);
        shown << entry;
        at += int(ch.size());
    }
    // As many as the box holds on the screen; "…" tells that more follow.
    const qsizetype fitting = MostThatFit(shown.size(), [&](qsizetype n) {
        const QString text = lead + shown.mid(0, n).join(QString()) + (n < named.size() ? kMore : QString());
        return WrappedLines(text, font, room.width) <= room.lines;
    });
    return shown.mid(0, fitting).join(QString()) + (fitting < named.size() ? kMore : QString());
}

namespace {

// `name` as it fits `lines` lines of a box `width` wide, `after` following
// it: whole where it does, else its beginning and its end, "…" between them
// where its middle was cut.
QString NameCutInside(const QString& name, const QString& after, const QFont& font, int width, int lines) {
    const auto fits = [&](const QString& shown) { return WrappedLines(shown + after, font, width) <= lines; };
    if (fits(name)) return name;
    // By characters, never between the halves of one.
    const QList<uint> chars = name.toUcs4();
    const auto* codes = reinterpret_cast<const char32_t*>(chars.constData());
    const auto cut = [&](qsizetype kept) {
        const qsizetype head = (kept + 1) / 2;
        return QString::fromUcs4(codes, head) + kMore + QString::fromUcs4(codes + chars.size() - (kept - head), kept - head);
    };
    qsizetype fitting = 0, over = chars.size();
    while (over - fitting > 1) {
        const qsizetype kept = (fitting + over) / 2;
        (fits(cut(kept)) ? fitting : over) = kept;
    }
    return cut(fitting);
}

}  // namespace

QString ShownNames(const QStringList& names, const QString& separator, int lists, const QString& counter) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return names.join(separator);
    const QFont font = QApplication::font("QMessageBox");
    const ListRoom room = RoomOnScreen(font);
    const int lines = std::max(1, room.lines / std::max(1, lists));
    // A name with no place to break would widen the box past the screen; the
    // first one leaves a line for the count of those left out.
    const int nameLines = std::max(1, lines - 1);
    QStringList shown;
    for (const QString& name : names) shown << NameCutInside(name, separator.trimmed(), font, room.width, nameLines);
    const auto text = [&](qsizetype n) {
        if (n == shown.size()) return shown.join(separator);
        return shown.mid(0, n).join(separator) + separator +
               QStringLiteral("ほか %1 %2").arg(names.size() - n).arg(counter);
    };
    if (shown.isEmpty()) return {};
    // The first name at least, whatever room the box has.
    return text(std::max<qsizetype>(
        1, MostThatFit(shown.size(), [&](qsizetype n) { return WrappedLines(text(n), font, room.width) <= lines; })));
}

int TitleFitWidth(const QString& title) {
    constexpr int kBoxesAndMargins = 112;
    QFont font(QStringLiteral("sans"));
    font.setPointSizeF(8);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kBoxesAndMargins;
}

QStringList DialogScript::Texts() const {
    QStringList out;
    for (const DialogRecord& r : seen) {
        if (r.kind != QStringLiteral("beep")) out << r.text;
    }
    return out;
}

ScriptedDialogs::ScriptedDialogs() : previous_(g_script) { g_script = &script_; }
ScriptedDialogs::~ScriptedDialogs() { g_script = previous_; }

DialogScript* ActiveDialogScript() { return g_script; }

namespace {
UnscriptedDialogGuard& Guard() {
    static UnscriptedDialogGuard guard;
    return guard;
}
}  // namespace

UnscriptedDialogGuard SetUnscriptedDialogGuard(UnscriptedDialogGuard guard) {
    return std::exchange(Guard(), std::move(guard));
}

bool GuardUnscriptedDialog(const QString& kind, const QString& text) {
    if (!Guard()) return false;
    Guard()(kind, text);
    return true;
}

namespace {

// The answer of a box that no pupil answers: a script's, a guard's, or the
// close of one shown where no window can be. Empty when a box is to be shown.
std::optional<MsgAnswer> AnsweredWithoutABox(const QString& text, MsgButtons buttons, const QString& title,
                                             MsgDefault defaultButton, MsgLetters letters) {
    if (g_script) {
        g_script->seen.push_back(
            {QStringLiteral("msg"), text, title, buttons, defaultButton, letters});
        if (g_script->whileShown) g_script->whileShown(g_script->seen.back());
        if (g_script->answers.empty()) {
            ++g_script->unexpected;
            return buttons == MsgButtons::Ok ? MsgAnswer::Ok : g_script->fallback;
        }
        const MsgAnswer a = g_script->answers.front();
        g_script->answers.pop_front();
        return a;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        GuardUnscriptedDialog(QStringLiteral("msg"), text)) {
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
    return std::nullopt;
}

struct BoxButtons {
    MsgButtons buttons;
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    QAbstractButton* retry = nullptr;

    MsgAnswer AnswerOf(const QAbstractButton* clicked) const {
        if (clicked && clicked == ok) return MsgAnswer::Ok;
        if (clicked && clicked == yes) return MsgAnswer::Yes;
        if (clicked && clicked == no) return MsgAnswer::No;
        if (clicked && clicked == retry) return MsgAnswer::Retry;
        if (buttons == MsgButtons::YesNo) return MsgAnswer::No;
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
};

BoxButtons Build(QMessageBox& box, const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon,
                 MsgDefault defaultButton) {
    SetPlainWindowTitle(&box, ApplicationTitle(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::None: break;
    }
    BoxButtons b{buttons};
    switch (buttons) {
        case MsgButtons::Ok: b.ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
        case MsgButtons::OkCancel:
            b.ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            b.cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            break;
        case MsgButtons::YesNo:
            b.yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
            b.no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
            break;
        case MsgButtons::YesNoCancel:
            b.yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
            b.no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
            b.cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            break;
        case MsgButtons::RetryCancel:
            b.retry = box.addButton(QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole);
            b.cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            break;
    }
    QAbstractButton* first = b.ok ? b.ok : b.yes ? b.yes : b.retry;
    QAbstractButton* second = b.no ? b.no : b.cancel;
    if (auto* button = qobject_cast<QPushButton*>(
            defaultButton == MsgDefault::Second && second ? second : first))
        box.setDefaultButton(button);
    WidenForTitle(box);
    return b;
}

MsgAnswer AskMsgBox(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon,
                    MsgDefault defaultButton, MsgLetters letters) {
    if (const auto answer = AnsweredWithoutABox(text, buttons, title, defaultButton, letters)) return *answer;
    LetterBox box(letters);
    const BoxButtons b = Build(box, text, buttons, title, icon, defaultButton);
    const WaitAside aside;
    box.exec();
    return b.AnswerOf(box.clickedButton());
}

QString AskInputBox(const QString& prompt, const QString& title, const QString& defaultText,
                    const InputCheck& accept);

}  // namespace

QWidget* AskBeside(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon,
                   MsgDefault defaultButton, MsgLetters letters, const std::function<void(MsgAnswer)>& answered) {
    if (const auto answer = AnsweredWithoutABox(text, buttons, title, defaultButton, letters)) {
        answered(*answer);
        return nullptr;
    }
    auto* box = new LetterBox(letters);
    const BoxButtons b = Build(*box, text, buttons, title, icon, defaultButton);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, [box, b, answered] {
        box->deleteLater();
        answered(b.AnswerOf(box->clickedButton()));
    });
    box->show();
    return box;
}

namespace {
QString AskInputBox(const QString& prompt, const QString& title, const QString& defaultText,
                    const InputCheck& accept) {
    if (g_script) {
        g_script->seen.push_back({QStringLiteral("input"), prompt, title, MsgButtons::OkCancel});
        while (true) {
            if (g_script->inputs.empty()) {
                ++g_script->unexpected;
                return QString();
            }
            QString a = g_script->inputs.front();
            g_script->inputs.pop_front();
            if (a.isEmpty() || !accept || accept(a)) return a;
        }
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        GuardUnscriptedDialog(QStringLiteral("input"), prompt))
        return QString();
    DiscardAskingInput box(defaultText, accept);
    SetPlainWindowTitle(&box, ApplicationTitle(title));
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // The same words as the message boxes, whatever texts the toolkit has.
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    MakeLabelsPlain(&box);
    const WaitAside aside;
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}
}  // namespace

// Asked from a step on the helper thread, a question is asked on the
// window's thread all the same.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon,
                 MsgDefault defaultButton, MsgLetters letters) {
    MsgAnswer answer{};
    OnWindowsThread([&] { answer = AskMsgBox(text, buttons, title, icon, defaultButton, letters); });
    return answer;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return InputBox(prompt, title, defaultText, {});
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 const InputCheck& accept) {
    QString answer;
    OnWindowsThread([&] { answer = AskInputBox(prompt, title, defaultText, accept); });
    return answer;
}

void Beep() {
    OnWindowsThread([] {
        if (g_script) {
            g_script->seen.push_back({QStringLiteral("beep"), QString(), QString(), MsgButtons::Ok});
            ++g_script->beeps;
            return;
        }
        QApplication::beep();
    });
}

}  // namespace platform
