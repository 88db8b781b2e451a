#pragma once

#include <QPlainTextDocumentLayout>
#include <functional>

// The plain-text layout of a log pane, made for appends. A line appended at the end of a pane
// whose text ends with a line break adds one block behind the last one. The stock layout takes
// such a change for a general one and asks for a repaint of the whole view; and when told
// which blocks changed, the view walks every block from the top of the view to them to find
// where they lie. This layout reports an append as the two blocks it touched, and reports
// them only when they lie within the lines that the view shows: an append below the visible
// part, or to a hidden pane, costs no repaint and no walk.
class LogPaneLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

  public:
    // `lastShownBlock` gives the number of the last block that the view shows, or -1 when the
    // view shows nothing.
    LogPaneLayout(QTextDocument* document, std::function<int()> lastShownBlock);

  protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

  private:
    std::function<int()> lastShownBlock_;
    int blockCount_ = 1;
};
