#pragma once
// A dialog window of the editor's family: a fixed-size white window over the
// main window, built from its table of controls and registered under its
// design name. Its close box and Escape act as its キャンセル (the window
// rules of the platform layer).
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <span>

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "platform/windowrules.h"

namespace editor {

using platform::TitleFitWidth;

class DialogWindow : public QDialog {
public:
    DialogWindow(const QString& name, const QString& title, int w, int h,
                 std::span<const platform::ControlSpec> specs)
        : QDialog(platform::FindForm(QStringLiteral("Form1")),
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          name_(name),
          designWidth_(w) {
        setObjectName(name);
        setWindowTitle(title);
        setFixedSize(std::max(w, TitleFitWidth(title)), h);
        setFont(platform::FontFor(QStringLiteral("ＭＳ Ｐゴシック"), 9, false).qfont());
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
        platform::RegisterForm(name, this);
        platform::BuildControls(this, name, specs);
        for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    }
    // A window closed and deleted later leaves the name to its successor.
    ~DialogWindow() override {
        if (platform::FindBuiltForm(name_) == this) platform::UnregisterForm(name_);
    }

    void OnClick(const char* control, std::function<void()> handler) {
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(control)))
            connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
    }
    void OnPress(const char* control, void (*handler)(int, int, float, float)) {
        if (auto* p = findChild<platform::PictureBox*>(QString::fromLatin1(control)))
            connect(p, &platform::PictureBox::MouseDown, this,
                    [handler](int b, int s, int x, int y) { handler(b, s, float(x), float(y)); });
    }

    // A window widened for its title: the controls that reach across its
    // designed width (a column of buttons) widen with it, keeping their right
    // margin, so that no empty strip stands beside them.
    void StretchAcross() {
        const int extra = width() - designWidth_;
        constexpr int kMargin = 8;
        for (QWidget* child : Children())
            if (child->x() + child->width() >= designWidth_ - kMargin)
                child->resize(child->width() + extra, child->height());
    }
    // The same for controls that cannot widen (a grid of colours): they stand
    // in the middle of the window.
    void CentreAcross() {
        const int dx = (width() - designWidth_) / 2;
        for (QWidget* child : Children()) child->move(child->pos() + QPoint(dx, 0));
    }

    // The close box and Escape act as this handler rather than as the button
    // captioned キャンセル.
    void OnCloseBox(std::function<void()> handler) { platform::SetFormCancel(name_, std::move(handler)); }

    // A label or picture clicked with the left button.
    void OnLabelClick(const char* control, std::function<void()> handler) {
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(control)))
            w->installEventFilter(new ClickFilter(w, std::move(handler)));
    }

protected:
    QList<QWidget*> Children() const {
        QList<QWidget*> out;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow()) out << child;
        return out;
    }

    // What QDialog itself would end by a rejection ends as the window's キャンセル.
    void reject() override { platform::CancelForm(name_); }

    class ClickFilter final : public QObject {
    public:
        ClickFilter(QObject* parent, std::function<void()> handler)
            : QObject(parent), handler_(std::move(handler)) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease) handler_();
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void()> handler_;
    };

private:
    QString name_;
    int designWidth_;  // the width its controls were laid out for
};

}  // namespace editor
