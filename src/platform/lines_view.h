#pragma once
// A read-only pane of text lines that lays out only the lines on screen, so a
// report of 100,000 lines of 1,200 characters is shown at once, scrolls
// smoothly and costs little more memory than its own bytes. The text is kept
// as the UTF-8 bytes it came in, with the start of every line; a line becomes
// a QString only while it is painted or copied. Lines are not wrapped: the
// horizontal scroll bar reaches the end of the longest one.
// Mouse drags and Shift with the arrow keys select whole lines, Ctrl+A all of
// them; Ctrl+C copies the selection (every line when none is selected).
#include <QAbstractScrollArea>
#include <QStringList>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LinesView(std::string_view text = {}, QWidget* parent = nullptr);

    // No lines at all.
    void clear();
    // The lines of `text`, separated by '\n' (a final '\n' ends the last line
    // and adds none); the view takes the bytes over without copying them.
    void setText(std::string text);
    // Adds the lines of `text` after the last one.
    void appendText(std::string_view text);

    int lineCount() const { return static_cast<int>(starts_.size()); }
    QString line(int index) const;
    QStringList lines() const;
    // The lines as one text, '\n' between them.
    QString selectedText() const;
    int firstVisibleLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void indexFrom(std::size_t offset);
    void updateScrollBars();
    int lineAt(int y) const;
    int lineHeight() const;
    void selectTo(int line, bool extend);
    std::string_view lineBytes(int index) const;

    std::string text_;
    std::vector<std::size_t> starts_; // byte offset where each line starts
    std::size_t longest_ = 0;         // bytes of the longest line
    int anchor_ = -1;                 // the selection runs from anchor_ to caret_, both included
    int caret_ = -1;
};

} // namespace platform
