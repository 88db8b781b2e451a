#include "ui/ElidedLabel.h"

#include <QFontMetrics>
#include <QList>
#include <QResizeEvent>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace pak {

namespace {

constexpr QChar kEllipsis(0x2026);

// The first and last `kept` characters (one more at the beginning when it is odd) around the
// ellipsis, never splitting a surrogate pair.
QString cutInTheMiddle(const QString& text, qsizetype kept) {
    qsizetype head = (kept + 1) / 2;
    qsizetype tail = kept / 2;
    if (head > 0 && text.at(head - 1).isHighSurrogate()) {
        --head;
    }
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate()) {
        --tail;
    }
    return text.left(head) + kEllipsis + text.right(tail);
}

struct WrappedText {
    QStringList lines;
    bool fitsWidth = true;
};

// `text` laid out in lines of `width` pixels as `mode` breaks them; its own line breaks stay.
WrappedText wrapped(const QString& text, const QFont& font, int width, QTextOption::WrapMode mode) {
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    WrappedText result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString lineText = laidOut.mid(line.textStart(), line.textLength());
        if (lineText.endsWith(QChar::LineSeparator)) {
            lineText.chop(1);
        }
        result.lines << lineText;
        result.fitsWidth = result.fitsWidth && line.naturalTextWidth() <= width;
    }
    layout.endLayout();
    return result;
}

// `text`, or the longest cut of it (as many characters of its beginning as of its end, around
// "…") that `label` can show in its contents area with its font: on one line, or where it
// wraps, broken into as many lines as the area holds.
QString elideInTheMiddle(const QString& text, const QLabel& label) {
    const QRect area = label.contentsRect();
    const QFontMetrics metrics(label.font());
    if (area.width() <= 0) {
        return text;
    }
    if (!label.wordWrap()) {
        return metrics.elidedText(text, Qt::ElideMiddle, area.width());
    }
    // The lines whose letters show whole; the last one needs no room below it.
    const int lineRoom =
        1 + std::max(0, (area.height() - metrics.height()) / std::max(1, metrics.lineSpacing()));
    if (const WrappedText whole = wrapped(text, label.font(), area.width(), QTextOption::WordWrap);
        whole.fitsWidth && whole.lines.size() <= lineRoom) {
        return text;
    }
    // A cut text is broken into lines here, at a space where there is one and anywhere else,
    // so that a long path uses every line.
    auto broken = [&](qsizetype kept) {
        return wrapped(cutInTheMiddle(text, kept), label.font(), area.width(),
                       QTextOption::WrapAtWordBoundaryOrAnywhere);
    };
    qsizetype low = 0;  // fits, or is the least there is
    qsizetype high = text.size() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        const WrappedText candidate = broken(middle);
        if (candidate.fitsWidth && candidate.lines.size() <= lineRoom) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return broken(low).lines.join(QLatin1Char('\n'));
}

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::setText(const QString& text) {
    fullText_ = text;
    showFitting();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showFitting();
}

QString ElidedLabel::fitted(const QString& text) {
    constexpr qsizetype kTextsKept = 64;
    if (contentsRect().size() != fittedSize_ || font() != fittedFont_ ||
        fittedTexts_.size() >= kTextsKept) {
        fittedTexts_.clear();
        fittedSize_ = contentsRect().size();
        fittedFont_ = font();
    }
    auto known = fittedTexts_.constFind(text);
    if (known == fittedTexts_.constEnd()) {
        known = fittedTexts_.insert(text, elideInTheMiddle(text, *this));
    }
    return *known;
}

void ElidedLabel::showFitting() {
    const QString shown = fitted(fullText_);
    if (shown != QLabel::text()) {
        QLabel::setText(shown);
    }
    const QString tip = shown == fullText_ ? QString() : fullText_;
    if (tip != toolTip()) {
        setToolTip(tip);
    }
}

}  // namespace pak
