#pragma once
// The main window: borderless, sized in pixels to the file's screen setting,
// one full-size panel shown at a time.
#include <QWidget>

class QMenuBar;

namespace shell {

class Form1 final : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The one main window, or null before it is made (tests without a window).
    static Form1* instance();

    QMenuBar* menuBar() const { return menuBar_; }
    // Shows the menu bar while any of its menus is visible and lays out the
    // client area below it.
    void UpdateMenuBar();
    // Height of the menu bar while any of its menus is visible, else 0.
    int MenuBarHeight() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;  // the area below the menu bar that holds every control
    int laidOutMenuHeight_ = -1;  // the bar height the client area was last laid out for
};

// Window caption of the program, and with a file's title.
inline const QString kWindowCaption = QStringLiteral("「きぽりん」 Ver3.5.2 (2002.6.23)");
QString CaptionWithFile(const QString& title);
// Sets the main window's caption (kept when there is no window) and reads it.
void SetWindowCaption(const QString& caption);
QString WindowCaption();

// Called when the window is asked to close; true lets it close.
extern std::function<bool()> onCloseRequested;

}  // namespace shell
