#pragma once

#include <QWidget>
#include <array>

class QFrame;
class QLabel;

namespace pak {

// The splash window: the logo under the program's title, product label and version. A key
// that produces a character, or a click on the logo, closes it; `left` then asks for the main
// window.
class frmSplash : public QWidget {
    Q_OBJECT

  public:
    explicit frmSplash(QWidget* parent = nullptr);

    void showCentred();

    QFrame* Frame1 = nullptr;
    QLabel* imgLogo = nullptr;
    std::array<QLabel*, 2> lblCompanyProduct{};
    QLabel* lblVersion = nullptr;

  signals:
    void left();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab is a key like any other here, not a move of the focus.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    void leave();

    bool leaving_ = false;
};

}  // namespace pak
