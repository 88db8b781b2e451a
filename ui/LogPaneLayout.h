#pragma once

#include <QPlainTextDocumentLayout>
#include <functional>

namespace pak {

// The plain-text layout of a log pane, made for appends. A line appended at the end of a pane
// whose text ends with a line break adds one block behind the last one. The stock layout takes
// such a change for a general one and asks for a repaint of the whole view; and when told
// which blocks changed, the view walks every block from the top of the view to them to find
// where they lie. This layout reports an append as the two blocks it touched, and reports
// them only when they lie within the lines that the view shows: an append below the visible
// part, or to a hidden pane, costs no repaint and no walk.
//
// Each new document size makes the view size its scroll bar anew, laying out and measuring the
// blocks at the end of the text. After appends the layout reports the size once, when asked
// (reportSize) or else when the event loop next runs, however many lines came in between.
class LogPaneLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

  public:
    // `lastShownBlock` gives the number of the last block that the view shows, or -1 when the
    // view shows nothing.
    LogPaneLayout(QTextDocument* document, std::function<int()> lastShownBlock);

    // Reports the document's size to the view if appends have changed it since the last report.
    void reportSize();

  protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

  private:
    std::function<int()> lastShownBlock_;
    int blockCount_ = 1;
    bool sizeUnreported_ = false;
};

}  // namespace pak
