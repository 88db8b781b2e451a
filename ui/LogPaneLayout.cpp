#include "ui/LogPaneLayout.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

namespace pak {

LogPaneLayout::LogPaneLayout(QTextDocument* document, std::function<int()> lastShownBlock)
    : QPlainTextDocumentLayout(document), lastShownBlock_(std::move(lastShownBlock)) {}

void LogPaneLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    const QTextBlock lastBlock = document()->lastBlock();
    const int oldBlockCount = blockCount_;
    blockCount_ = document()->blockCount();
    // An insertion that ends with a block separator ends where the new last block starts.
    bool appendsOneBlock = charsRemoved == 0 && charsAdded > 0 &&
                           blockCount_ == oldBlockCount + 1 &&
                           from + charsAdded == lastBlock.position();
    if (!appendsOneBlock) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        return;
    }
    // Counting the new last block's first position as part of the change lets the stock layout
    // see the append for what it is, so that it lays out just the two blocks involved. What it
    // would report is reported here instead, the blocks only where they can be seen.
    {
        const QSignalBlocker quiet(this);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded + 1);
    }
    const int lastShown = lastShownBlock_();
    if (lastShown < 0) {
        // A hidden view sizes its scroll bar when it shows again; until then nothing needs the
        // new lines laid out.
        return;
    }
    if (!sizeUnreported_) {
        sizeUnreported_ = true;
        QMetaObject::invokeMethod(this, &LogPaneLayout::reportSize, Qt::QueuedConnection);
    }
    const QTextBlock changedBlock = document()->findBlock(from);
    if (changedBlock.blockNumber() <= lastShown) {
        emit updateBlock(changedBlock);
        emit updateBlock(lastBlock);
    }
}

void LogPaneLayout::reportSize() {
    if (!sizeUnreported_) {
        return;
    }
    sizeUnreported_ = false;
    emit documentSizeChanged(documentSize());
}

}  // namespace pak
