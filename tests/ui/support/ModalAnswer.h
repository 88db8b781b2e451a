#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

namespace pak {

// Answers the next modal dialog as soon as it shows, while the command under test waits in the
// dialog's own event loop. Armed from construction until it has answered or goes out of scope.
class ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : timer_(new QTimer) {
        timer_->setInterval(2);
        QObject::connect(timer_.get(), &QTimer::timeout, [this, answer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer_->stop();
                ++answered_;
                answer(modal);
            }
        });
        timer_->start();
    }
    int answered() const { return answered_; }

  private:
    std::unique_ptr<QTimer> timer_;
    int answered_ = 0;
};

// What a message box showed.
struct ShownMessage {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Reads the message box into `shown` and presses its first button.
inline std::function<void(QWidget*)> readMessage(ShownMessage& shown) {
    return [&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        shown = {box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
        box->buttons().front()->click();
    };
}

// What a file dialog was set to.
struct ShownFileDialog {
    QString directory;
    QStringList nameFilters;
    QString selectedNameFilter;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
};

// Reads the file dialog into `shown`, then chooses `fileName` (typed into the name box), or
// cancels when it is empty.
inline std::function<void(QWidget*)> answerFileDialog(ShownFileDialog& shown,
                                                      const QString& fileName) {
    return [&shown, fileName](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        shown = {dialog->directory().absolutePath(), dialog->nameFilters(),
                 dialog->selectedNameFilter(), dialog->fileMode(), dialog->acceptMode()};
        if (fileName.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(fileName);
            static_cast<QDialog*>(dialog)->accept();  // as the Open button does
        }
    };
}

}  // namespace pak
