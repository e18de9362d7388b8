#include "platform/windowrules.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include "platform/clickguard.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

namespace platform {

namespace {

struct Rules {
    QHash<QString, std::function<void()>> cancel;
    QSet<QString> keepOwn;
    QSet<QString> cancelling;  // forms whose cancel runs now: their own close() goes through
    QPointer<QWidget> composingIn;  // the widget whose input method text is not yet confirmed
    QString composing;              // that text, as the input method last showed it
};

Rules& rules() {
    static Rules r;
    return r;
}

// The form a window belongs to; empty for windows that are no form's (message
// boxes, menus) and for those that keep their own close box.
QString FormOf(QWidget* window) {
    const QString name = FormOfWindow(window);
    if (name.isEmpty() || rules().keepOwn.contains(name)) return {};
    return name;
}

bool IsCancelCaption(QString caption) {
    caption.remove(u' ').remove(u'\u3000').remove(u'\n');
    return caption == QStringLiteral("キャンセル") || caption == QStringLiteral("ｷｬﾝｾﾙ");
}

QAbstractButton* CancelButton(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (IsCancelCaption(b->text()) && !b->isHidden()) return b;
    return nullptr;
}

// The widget of this window that holds text not yet confirmed; null when none.
QWidget* ComposingIn(const QWidget* window) {
    QWidget* w = rules().composingIn;
    if (!w || rules().composing.isEmpty() || w->window() != window) return nullptr;
    return w;
}

// Ends the composition in `widget`, confirming its text or dropping it; the
// input method is told, so that it holds no text of its own either.
void EndComposition(QWidget* widget, bool confirm) {
    const QString text = rules().composing;
    rules().composingIn = nullptr;
    rules().composing.clear();
    QInputMethodEvent end;
    if (confirm) end.setCommitString(text);
    QCoreApplication::sendEvent(widget, &end);
    QGuiApplication::inputMethod()->reset();
}

// The window of a Qt window handle, among the program's windows.
QWidget* WidgetOf(const QWindow* handle) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == handle) return w;
    return nullptr;
}

class WindowRules final : public QObject {
public:
    explicit WindowRules(QObject* parent) : QObject(parent) {
        // The loop waits only once a click's work is done, whatever windows it closed.
        if (auto* loop = QAbstractEventDispatcher::instance())
            connect(loop, &QAbstractEventDispatcher::aboutToBlock, this,
                    [this] { clicks_.Idle(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (clicks_.Swallow(watched, event)) return true;
        switch (event->type()) {
        case QEvent::Close: {
            // Only the window manager's close (the close box, Alt+F4) is the
            // user's: the program closes its own windows through close() and
            // QDialog::done(), which must go through.
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !w->isWindow() || !event->spontaneous()) break;
            const QString form = FormOf(w);
            if (form.isEmpty() || rules().cancelling.contains(form)) break;
            event->ignore();
            CancelForm(form);
            return true;
        }
        case QEvent::InputMethod: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w) break;
            const QString preedit = static_cast<QInputMethodEvent*>(event)->preeditString();
            if (!preedit.isEmpty()) {
                rules().composingIn = w;
                rules().composing = preedit;
            } else if (rules().composingIn == w) {
                rules().composingIn = nullptr;
                rules().composing.clear();
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) break;
            auto* w = qobject_cast<QWidget*>(watched);
            // An input method that lets Escape through still means it for the composition.
            if (QWidget* composing = w ? ComposingIn(w->window()) : nullptr) {
                EndComposition(composing, false);
                return true;
            }
            const QString form = w ? FormOf(w->window()) : QString();
            if (form.isEmpty()) break;
            CancelForm(form);
            return true;
        }
        case QEvent::Show: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !w->isWindow() || !w->windowHandle()) break;
            QWindow* handle = w->windowHandle();
            shown_[handle] = handle->modality();
            connect(handle, &QWindow::modalityChanged, this, &WindowRules::ModalityChanged, Qt::UniqueConnection);
            connect(handle, &QObject::destroyed, this, &WindowRules::Forget, Qt::UniqueConnection);
            break;
        }
        case QEvent::Hide: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !w->isWindow()) break;
            clicks_.WindowHidden(w);
            // The input method drops a hidden window's composition.
            if (ComposingIn(w)) {
                rules().composingIn = nullptr;
                rules().composing.clear();
            }
            LeaveModalList();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // A shown window's modality changed: Qt keeps the window on its modal list
    // (or off it) as it was shown, and would not take it off when it hides.
    // It is hidden with the modality it was shown with and shown again.
    void ModalityChanged(Qt::WindowModality modality) {
        auto* handle = qobject_cast<QWindow*>(sender());
        if (!handle || repairing_ || !handle->isVisible()) return;
        const auto shown = shown_.constFind(handle);
        if (shown == shown_.constEnd() || *shown == modality) return;
        QWidget* w = WidgetOf(handle);
        if (!w) return;
        repairing_ = true;
        handle->setModality(*shown);
        w->hide();
        handle->setModality(modality);
        repairing_ = false;
        w->show();
    }

    void Forget(QObject* handle) { shown_.remove(static_cast<QWindow*>(handle)); }

    // No hidden window may stay the modal one: input would go nowhere.
    void LeaveModalList() {
        for (int guard = 0; guard < 16; ++guard) {
            QWindow* modal = QGuiApplication::modalWindow();
            if (!modal || modal->isVisible()) return;
            QWidget* w = WidgetOf(modal);
            if (!w || repairing_) return;
            // Qt takes a window off the list only as it hides with its modality set.
            qWarning("A hidden window (%s) was still modal", qPrintable(w->objectName()));
            repairing_ = true;
            const Qt::WindowModality own = w->windowModality();
            modal->setModality(Qt::ApplicationModal);
            modal->setVisible(true);
            modal->setVisible(false);
            modal->setModality(own);
            repairing_ = false;
        }
    }

    QHash<QWindow*, Qt::WindowModality> shown_;
    bool repairing_ = false;
    ClickGuard clicks_;
};

}  // namespace

void ShowWindow(QWidget* window, Qt::WindowModality modality) {
    if (!window) return;
    if (window->windowModality() != modality) {
        if (window->isVisible()) window->hide();
        window->setWindowModality(modality);
    }
    window->show();
}

void SetFormCancel(const QString& formName, std::function<void()> cancel) {
    rules().cancel[formName] = std::move(cancel);
}

void SetFormCancelButtons(const QString& formName, const QStringList& buttonNames) {
    SetFormCancel(formName, [formName, buttonNames] {
        QWidget* window = FindBuiltForm(formName);
        for (const QString& name : buttonNames) {
            auto* button = window ? window->findChild<QAbstractButton*>(name) : nullptr;
            if (button && !button->isHidden() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    });
}

bool AskToDiscard(const QString& question, MsgDefault enter) {
    return MsgBox(question, MsgButtons::YesNo, QString(), MsgIcon::None, enter,
                  MsgLetters::Ignore) == MsgAnswer::Yes;
}

bool CommitComposition(QWidget* window) {
    if (!window || !ComposingIn(window)) return false;
    // An input method that keeps its own text (ibus) hands it over on commit.
    QGuiApplication::inputMethod()->commit();
    if (QWidget* still = ComposingIn(window)) EndComposition(still, true);
    return true;
}

std::function<void()> AskingCancel(const QString& question, std::function<bool()> typed,
                                   std::function<void()> cancel) {
    return [question, typed = std::move(typed), cancel = std::move(cancel)] {
        if (typed() && !AskToDiscard(question)) return;
        cancel();
    };
}

void KeepOwnClose(const QString& formName) { rules().keepOwn.insert(formName); }

void CloseAsItsCloseBox(QWidget* window) {
    if (!window) return;
    const QString form = FormOf(window);
    if (!form.isEmpty() && !rules().cancelling.contains(form)) {
        CancelForm(form);
        return;
    }
    window->close();
}

void CancelForm(const QString& formName) {
    QWidget* window = FindBuiltForm(formName);
    const auto handler = rules().cancel.value(formName);
    if (!window && !handler) return;
    Rules& r = rules();
    if (r.cancelling.contains(formName)) return;  // a cancel never starts itself again
    r.cancelling.insert(formName);
    CommitComposition(window);
    if (handler) {
        handler();
    } else if (QAbstractButton* cancel = CancelButton(window)) {
        // A disabled キャンセル means the window cannot be left now.
        if (cancel->isEnabled()) cancel->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->done(QDialog::Rejected);
    } else {
        window->hide();
    }
    r.cancelling.remove(formName);
}

void InstallWindowRules() {
    static WindowRules* installed = nullptr;
    if (installed || !qApp) return;
    installed = new WindowRules(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace platform
