#include "ui/frmSplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "ui/Twips.h"
#include "util/Version.h"

namespace pak {

namespace {

QLabel* whiteLabel(const QString& text, double pointSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setFixedSize(twipsToPixels(4770), twipsToPixels(4860));
    setFocusPolicy(Qt::StrongFocus);
    // Leading on to the main window is not leaving the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Frame1 = new QFrame(this);
    Frame1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Frame1->setGeometry(twipsRect(0, -120, 4785, 4995));

    imgLogo = new QLabel(Frame1);
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/resources/logo.jpg")));
    imgLogo->setGeometry(twipsRect(120, 240, 4500, 4560));
    imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo->installEventFilter(this);

    // From the bottom up, so that each label lies over the picture.
    lblCompanyProduct[0] = whiteLabel(QStringLiteral("Zarnith: The Velmar"), 18, Frame1);
    lblCompanyProduct[0]->move(twipsToPixels(600), twipsToPixels(240));
    lblCompanyProduct[0]->adjustSize();
    lblCompanyProduct[1] = whiteLabel(QStringLiteral("Krellix"), 18, Frame1);
    lblCompanyProduct[1]->move(twipsToPixels(1200), twipsToPixels(720));
    lblCompanyProduct[1]->adjustSize();
    lblVersion = whiteLabel(QStringLiteral("Label1"), 8.25, Frame1);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setGeometry(twipsRect(1800, 4200, 855, 255));

    lblVersion->setText(QStringLiteral("v%1.%2").arg(kVersionMajor).arg(kVersionMinor));
}

void frmSplash::showCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    activateWindow();
    setFocus();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    // Arrows, function keys and modifiers alone produce no character.
    if (!event->text().isEmpty()) {
        leave();
    }
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched != imgLogo) {
        return QWidget::eventFilter(watched, event);
    }
    // A click is a press and a release of the left button on the logo.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            imgLogo->rect().contains(mouse->position().toPoint())) {
            leave();
        }
        return true;
    }
    return false;
}

void frmSplash::leave() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    close();
    emit left();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closed by the window manager before the main window was asked for: nothing is left.
    if (!leaving_) {
        QCoreApplication::quit();
    }
}

}  // namespace pak
