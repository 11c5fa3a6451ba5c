/*
 * Keeps the text as one byte buffer plus the offset where each line starts, and cuts lines out of
 * it on demand. setText and appendText change the bytes, then indexFrom scans the new part for
 * line starts, tracks the longest line and resets the scroll ranges. The vertical bar's value is
 * the number of the first line on screen, so painting and mouse hits both count from it. Arrow
 * keys and the mouse go through selectTo, which moves the anchor and caret that paintEvent and
 * selectedText read.
 */
#include "platform/lines_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

namespace platform {

LinesView::LinesView(std::string_view text, QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setText(std::string(text));
}

void LinesView::clear()
{
    setText(std::string());
}

void LinesView::setText(std::string text)
{
    text_ = std::move(text);
    // Emptied first because indexFrom adds to starts_ and raises longest_ but resets neither; an
    // old selection would point at lines that are gone.
    starts_.clear();
    longest_ = 0;
    anchor_ = caret_ = -1;
    indexFrom(0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void LinesView::appendText(std::string_view text)
{
    if (text.empty())
        return;
    const std::size_t from = text_.size();
    if (!starts_.empty())
        text_ += '\n'; // the last line so far ends here
    text_.append(text);
    // With "a" held, adding "b" gives "a\nb": from is 1, where the separator sits, and the new
    // line starts at 2.
    indexFrom(starts_.empty() ? from : from + 1);
}

void LinesView::indexFrom(std::size_t offset)
{
    // No text is no line; a final '\n' ends the last line and starts none.
    const bool any = text_.size() > offset;
    // Dropping it lets the last line run to the end of text_; appendText puts a '\n' back when
    // another line follows.
    if (any && text_.back() == '\n')
        text_.pop_back();
    // A view that was just emptied still needs its scroll ranges reset and a repaint.
    if (!any) {
        updateScrollBars();
        viewport()->update();
        return;
    }
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* at = begin + offset;
    for (;;) {
        starts_.push_back(static_cast<std::size_t>(at - begin));
        const auto* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        longest_ = std::max(longest_, static_cast<std::size_t>((lineEnd ? lineEnd : end) - at));
        if (!lineEnd)
            break;
        at = lineEnd + 1;
    }
    updateScrollBars();
    viewport()->update();
}

std::string_view LinesView::lineBytes(int index) const
{
    const std::size_t start = starts_[static_cast<std::size_t>(index)];
    const std::size_t end =
        static_cast<std::size_t>(index) + 1 < starts_.size() ? starts_[static_cast<std::size_t>(index) + 1] - 1 : text_.size();
    return std::string_view(text_).substr(start, end - start);
}

QString LinesView::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const std::string_view bytes = lineBytes(index);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList LinesView::lines() const
{
    QStringList all;
    all.reserve(lineCount());
    for (int i = 0; i < lineCount(); ++i)
        all << line(i);
    return all;
}

QString LinesView::selectedText() const
{
    int first = 0, last = lineCount() - 1;
    if (anchor_ >= 0) {
        first = std::min(anchor_, caret_);
        last = std::max(anchor_, caret_);
    }
    if (last < first)
        return {};
    // One slice from the first line's start to the last line's end, so the '\n' between lines come
    // along without being added and none follows the last.
    const std::size_t from = starts_[static_cast<std::size_t>(first)];
    const std::string_view tail = lineBytes(last);
    const std::size_t to = static_cast<std::size_t>(tail.data() - text_.data()) + tail.size();
    return QString::fromUtf8(text_.data() + from, static_cast<qsizetype>(to - from));
}

int LinesView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int LinesView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void LinesView::updateScrollBars()
{
    // The vertical bar counts lines, the horizontal one pixels.
    const int visibleLines = std::max(1, viewport()->height() / lineHeight());
    // With 100 lines and room for 30 the maximum is 70, which puts the last line at the bottom of
    // the view.
    verticalScrollBar()->setRange(0, std::max(0, lineCount() - visibleLines));
    verticalScrollBar()->setPageStep(visibleLines);
    verticalScrollBar()->setSingleStep(1);
    // A monospaced report: the longest line's bytes times the widest digit
    // (a line of wide characters is at most that long in bytes).
    const qint64 width = static_cast<qint64>(longest_) * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
    // Computed in 64 bits and capped, because a very long line times the digit width can exceed
    // the int a scroll bar takes. 1,200 bytes at 8 pixels make 9,608 with the margin; a viewport
    // of 800 leaves a range of 8,808.
    const int range = static_cast<int>(std::min<qint64>(std::max<qint64>(0, width - viewport()->width()), 1 << 30));
    horizontalScrollBar()->setRange(0, range);
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
}

int LinesView::lineAt(int y) const
{
    // A drag can leave the viewport, so y may be negative or past the last line; the clamp brings
    // it back to an existing line. The inner max keeps the bounds in order when there are no
    // lines.
    return std::clamp(firstVisibleLine() + y / lineHeight(), 0, std::max(0, lineCount() - 1));
}

void LinesView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int height = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = 4 - horizontalScrollBar()->value();
    const int first = firstVisibleLine();
    // One more than the whole lines that fit, for the line cut off at the bottom edge.
    const int shown = viewport()->height() / height + 1;
    // Without a selection the range is -1 to -2, which holds no line, so the test in the loop
    // needs no special case.
    const int selectedFrom = anchor_ < 0 ? -1 : std::min(anchor_, caret_);
    const int selectedTo = anchor_ < 0 ? -2 : std::max(anchor_, caret_);
    for (int i = first; i < std::min(lineCount(), first + shown); ++i) {
        const int top = (i - first) * height;
        const bool selected = i >= selectedFrom && i <= selectedTo;
        if (selected)
            painter.fillRect(0, top, viewport()->width(), height, palette().highlight());
        painter.setPen(selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
        painter.drawText(x, top + ascent, line(i));
    }
}

void LinesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The height decides how many lines make a page and the width how far the text scrolls
    // sideways.
    updateScrollBars();
}

void LinesView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Line height and digit width come from the font, and both scroll ranges are built on them.
    if (event->type() == QEvent::FontChange)
        updateScrollBars();
}

void LinesView::selectTo(int line, bool extend)
{
    if (lineCount() == 0)
        return;
    line = std::clamp(line, 0, lineCount() - 1);
    // A plain move drops the old selection and selects this one line; an extending one leaves the
    // anchor where it was, or starts here if there is none.
    if (!extend || anchor_ < 0)
        anchor_ = line;
    caret_ = line;
    // Keep the caret line on screen.
    QScrollBar* bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + bar->pageStep())
        bar->setValue(line - bar->pageStep() + 1);
    viewport()->update();
}

void LinesView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedText());
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        anchor_ = 0;
        caret_ = lineCount() - 1;
        viewport()->update();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // With no caret yet, movement counts from the top line on screen, so the first key press does
    // not jump back to the start of the text.
    const int caret = caret_ < 0 ? firstVisibleLine() : caret_;
    const int page = verticalScrollBar()->pageStep();
    switch (event->key()) {
    case Qt::Key_Up: selectTo(caret - 1, extend); return;
    case Qt::Key_Down: selectTo(caret + 1, extend); return;
    case Qt::Key_PageUp: selectTo(caret - page, extend); return;
    case Qt::Key_PageDown: selectTo(caret + page, extend); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier)
            selectTo(0, extend);
        else
            horizontalScrollBar()->setValue(0);
        return;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            selectTo(lineCount() - 1, extend);
        else
            horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
        return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LinesView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectTo(lineAt(event->position().toPoint().y()), event->modifiers() & Qt::ShiftModifier);
}

void LinesView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the held ones are tested; extending keeps the anchor
    // set by the press.
    if (event->buttons() & Qt::LeftButton)
        selectTo(lineAt(event->position().toPoint().y()), true);
}

} // namespace platform
