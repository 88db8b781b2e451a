#pragma once

#include <QPlainTextEdit>

namespace pak {

class LogPaneLayout;

// One of the three log panes (Info, Details, Summary). Its text ends every appended line with
// CR LF and holds at most kCapacity characters, a CR LF counting as two: appends are cut to
// the capacity, and typing or pasting stops at it. The user may type into the pane; the typed
// text stays part of it. After an append the pane shows the beginning of its text. Lines
// appended while the pane is hidden wait outside its document until it shows: a hidden pane
// has nothing to lay out or paint, and inserting them all at once costs a fraction of inserting
// them one by one.
class LogPane : public QPlainTextEdit {
    Q_OBJECT

  public:
    static constexpr int kCapacity = 65535;

    explicit LogPane(QWidget* parent = nullptr);

    // The pane's text with CR LF line ends.
    QString text() const;
    // The length of text().
    int length() const;

    // Appends `line` and CR LF, cut to the capacity.
    void appendLine(const QString& line);
    void clearText();

    // Sets the scroll bar's range to the text appended since it was last set. Until then the bar
    // shows the text as it was; the pane sets it by itself when the event loop next runs.
    void updateScrollRange();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    // How many characters of the pane's text typed input may replace or add: the room left
    // plus what the selection holds.
    int roomForInput() const;
    // The number of the last block that the view shows, at least in part; -1 when hidden.
    int lastShownBlockNumber() const;
    void showBeginning();
    // Puts `addition` (pane text, perhaps ending in a lone CR) behind the document's text.
    void insertAtEnd(QString addition);
    void insertWaitingLines();
    void insertShowingNulAsBlank(QTextCursor& cursor, const QString& text);

    LogPaneLayout* layout_ = nullptr;
    // The cut of an append can fall between the CR and the LF of a line end; the document
    // cannot hold a lone CR, so it is kept here.
    bool endsWithLoneCr_ = false;
    // Pane text appended while the pane was hidden, not yet in the document.
    QString waiting_;
};

}  // namespace pak
