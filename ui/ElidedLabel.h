#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QSize>
#include <QString>

namespace pak {

// A label for texts of any length in a fixed place (the status label, the status bar): a text
// that does not fit is shown as its beginning and its end around "…", on as many lines as the
// label has room for when it wraps, and the whole text is its tooltip. text() and setText()
// deal in the whole text, shownText() in what shows.
class ElidedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return fullText_; }
    QString shownText() const { return QLabel::text(); }

    // As narrow as one would like: the label shortens its text rather than widen its place.
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showFitting();
    QString fitted(const QString& text);

    QString fullText_;
    // Texts as fitted into an area of `fittedSize_` with `fittedFont_`: a run sets the same few
    // texts again and again, and laying one out costs more than all else the label does.
    QHash<QString, QString> fittedTexts_;
    QSize fittedSize_;
    QFont fittedFont_;
};

}  // namespace pak
