#include "ui/LogPane.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <utility>

#include "ui/LogPaneLayout.h"

namespace pak {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Pane text length of document text, in which a paragraph separator stands for CR LF.
int paneLength(const QString& documentText) {
    return static_cast<int>(documentText.size() + documentText.count(QChar::ParagraphSeparator) +
                            documentText.count(QLatin1Char('\n')));
}

// The part of `text` that fits into `room` characters of pane text, where a line break counts
// as two (CR LF) and is never split.
QString fitTypedText(const QString& text, int room) {
    QString fitted;
    int used = 0;
    for (QChar c : text) {
        int cost = (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) ? 2 : 1;
        if (used + cost > room) {
            break;
        }
        fitted += c;
        used += cost;
    }
    return fitted;
}

}  // namespace

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent) {
    auto* paneDocument = new QTextDocument(this);
    layout_ = new LogPaneLayout(paneDocument, [this] { return lastShownBlockNumber(); });
    paneDocument->setDocumentLayout(layout_);
    setDocument(paneDocument);
    // A document of its own starts in the application's font; the pane shows the window's.
    paneDocument->setDefaultFont(font());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Every append replaces the pane's content as far as the user is concerned; an undo
    // history of appends would only grow.
    setUndoRedoEnabled(false);
}

void LogPane::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        document()->setDefaultFont(font());
    }
}

void LogPane::showEvent(QShowEvent* event) {
    insertWaitingLines();
    QPlainTextEdit::showEvent(event);
}

QString LogPane::text() const {
    QString result = toPlainText();
    result.replace(QLatin1Char('\n'), kLineEnd);
    if (endsWithLoneCr_) {
        result += QLatin1Char('\r');
    }
    return result + waiting_;
}

int LogPane::length() const {
    const QTextDocument* doc = document();
    // characterCount() counts one separator per block, the last block's included.
    return doc->characterCount() - 1 + (doc->blockCount() - 1) + (endsWithLoneCr_ ? 1 : 0) +
           static_cast<int>(waiting_.size());
}

void LogPane::appendLine(const QString& line) {
    int room = kCapacity - length();
    if (room <= 0) {
        return;
    }
    QString addition = (line + kLineEnd).left(room);
    if (!isVisible()) {
        waiting_ += addition;
        return;
    }
    insertWaitingLines();
    insertAtEnd(std::move(addition));
}

void LogPane::insertWaitingLines() {
    if (!waiting_.isEmpty()) {
        insertAtEnd(std::exchange(waiting_, QString()));
    }
}

void LogPane::insertAtEnd(QString addition) {
    bool cutInLineEnd = addition.endsWith(QLatin1Char('\r'));
    if (cutInLineEnd) {
        addition.chop(1);
    }
    addition.replace(kLineEnd, QStringLiteral("\n"));

    // One change for the whole text, so that the layout sees the blocks appended at once. Inside
    // the edit block the cursor also moves without laying out the line it moves to.
    QTextCursor end(document());
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    insertShowingNulAsBlank(end, addition);
    end.endEditBlock();
    endsWithLoneCr_ = cutInLineEnd;
    showBeginning();
}

void LogPane::insertShowingNulAsBlank(QTextCursor& cursor, const QString& text) {
    // Object names are filled up with NUL characters, which the fonts draw as boxes. The text
    // keeps them; drawn in no colour, they look like the blanks they stand for.
    QTextCharFormat shown;
    QTextCharFormat unseen;
    unseen.setForeground(Qt::transparent);
    for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
        const bool nuls = text[start] == QChar(u'\0');
        while (end < text.size() && (text[end] == QChar(u'\0')) == nuls) {
            ++end;
        }
        cursor.insertText(text.mid(start, end - start), nuls ? unseen : shown);
    }
}

void LogPane::clearText() {
    clear();
    waiting_.clear();
    endsWithLoneCr_ = false;
}

int LogPane::lastShownBlockNumber() const {
    if (!isVisible()) {
        return -1;
    }
    QTextBlock block = firstVisibleBlock();
    qreal bottom = contentOffset().y();
    int last = block.blockNumber();
    while (block.isValid() && bottom < viewport()->height()) {
        last = block.blockNumber();
        bottom += blockBoundingRect(block).height();
        block = block.next();
    }
    return last;
}

void LogPane::updateScrollRange() {
    layout_->reportSize();
}

void LogPane::showBeginning() {
    // Setting the text cursor repaints it even where it already is, and the view then paints
    // every line between it and the appended one.
    if (textCursor().position() != 0 || textCursor().hasSelection()) {
        setTextCursor(QTextCursor(document()));
    }
    verticalScrollBar()->setValue(0);
}

int LogPane::roomForInput() const {
    return kCapacity - length() + paneLength(textCursor().selectedText());
}

void LogPane::keyPressEvent(QKeyEvent* event) {
    setCurrentCharFormat(QTextCharFormat());
    bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    int added = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        added = 2;
    } else if (!shortcut && !event->text().isEmpty() && event->text().front().isPrint()) {
        added = static_cast<int>(event->text().size());
    }
    if (added > roomForInput()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LogPane::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) {
        return;
    }
    setCurrentCharFormat(QTextCharFormat());
    QString typed = source->text();
    typed.replace(kLineEnd, QStringLiteral("\n"));
    insertPlainText(fitTypedText(typed, roomForInput()));
}

void LogPane::inputMethodEvent(QInputMethodEvent* event) {
    setCurrentCharFormat(QTextCharFormat());
    QString commit = event->commitString();
    QString fitted = fitTypedText(commit, roomForInput());
    if (fitted.size() == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitted, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

}  // namespace pak
