/*
 * Shows messages, questions and file dialogs through Qt and puts message texts into the window's
 * language. DesktopSeam opens modal boxes and dialogs over owner_, and each call waits for the
 * user's answer. executeSave and runGuarded reach the user only through the seam they are given,
 * so they work with any implementation of it. localisedMessage stands apart from the boxes here,
 * which change nothing but the line breaks of their text.
 */
#include "platform/ui_seam.h"

#include <QDialog>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

#include <exception>

namespace platform {

bool UiSeam::runDialog(QDialog& dialog)
{
    // Closing or cancelling the dialog counts as false.
    return dialog.exec() == QDialog::Accepted;
}


QString applicationTitle()
{
    return QCoreApplication::translate("Messages", "MDOF振型叠加法程序");
}

// Turns "Text|*.txt;*.dat|All|*.*" into "Text (*.txt *.dat);;All (*.*)". Parts are read in pairs
// of caption and patterns; a last part without a partner is dropped, and an empty filter gives an
// empty string.
QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        entries << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

// The window's own words that the engine's messages quote, captions of boxes,
// buttons and menu entries, often with an English gloss in brackets.
const char* const kQuotedWords[] = {
    QT_TRANSLATE_NOOP("Messages", "计算"),
    QT_TRANSLATE_NOOP("Messages", "时间间隔"),
    QT_TRANSLATE_NOOP("Messages", "总计算步数"),
    QT_TRANSLATE_NOOP("Messages", "阻尼比"),
    QT_TRANSLATE_NOOP("Messages", "地震波输入倍数"),
    QT_TRANSLATE_NOOP("Messages", "导入地震波"),
    QT_TRANSLATE_NOOP("Messages", "使用导入的地震波计算"),
    QT_TRANSLATE_NOOP("Messages", "积分振型方程"),
    QT_TRANSLATE_NOOP("Messages", "单位与层高"),
    QT_TRANSLATE_NOOP("Messages", "楼层"),
    QT_TRANSLATE_NOOP("Messages", "层高"),
    QT_TRANSLATE_NOOP("Messages", "显示时程"),
    QT_TRANSLATE_NOOP("Messages", "显示文本"),
    QT_TRANSLATE_NOOP("Messages", "保存"),
    QT_TRANSLATE_NOOP("Messages", "打开"),
    QT_TRANSLATE_NOOP("Messages", "保存结果"),
};

} // namespace

QString localisedMessage(const QString& text)
{
    if (windowInChinese())
        return chineseMessage(text);
    // "时间间隔 (time step)" reads "time step" where the window is in English:
    // the translation replaces the caption and its gloss together.
    static const QRegularExpression glossed(QStringLiteral("(\\p{Han}+) \\(([^()]*)\\)"));
    // Has no capture group, unlike glossed; replaceAll then finds captured(1) empty and takes the
    // whole match as the caption.
    static const QRegularExpression word(QStringLiteral("\\p{Han}+"));
    QString result;
    const auto replaceAll = [&](const QRegularExpression& pattern, const QString& from) {
        QString out;
        qsizetype done = 0;
        for (auto match = pattern.globalMatch(from); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString caption = found.captured(1).isEmpty() ? found.captured(0) : found.captured(1);
            const QByteArray source = caption.toUtf8();
            const QString translated = QCoreApplication::translate("Messages", source.constData());
            out += from.mid(done, found.capturedStart() - done);
            // translate returns its source text when it knows no translation. The whole match is
            // then kept, so an unknown caption does not lose its gloss.
            out += translated == caption ? found.captured(0) : translated;
            done = found.capturedEnd();
        }
        return out + from.mid(done);
    };
    // The glossed captions must go first. Replacing single words first would leave the gloss
    // standing behind the translation, as in "time step (time step)". The second pass takes the
    // captions that have no gloss.
    result = replaceAll(glossed, text);
    return replaceAll(word, result);
}

namespace {

// A carriage return alone separates the lines of a message.
QString displayText(QString text)
{
    // CR LF is replaced first, or its CR would become a second line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A message box that places itself in the middle of its screen once it has
// sized itself to its text, before it appears.
class ScreenCentredBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        // With a parent, the parent's screen decides, even if the box itself was assigned to
        // another.
        const QScreen* display = parentWidget() ? parentWidget()->screen() : screen();
        QRect frame = frameGeometry();
        frame.moveCenter(display->availableGeometry().center());
        move(frame.topLeft());
    }
};

} // namespace

void DesktopSeam::screenCentredBox(const QString& text)
{
    ScreenCentredBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

bool DesktopSeam::questionBox(const QString& question)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), displayText(question),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No); // Enter alone never destroys a file
    // Escape or closing the box counts as No.
    return box.exec() == QMessageBox::Yes;
}

// The same box as screenCentredBox, with its placement left to Qt.
void DesktopSeam::messageBox(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

void DesktopSeam::errorBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

// dialog.FileName goes both ways: it is the name proposed at the start and receives the chosen
// path. On cancel it keeps its old value.
bool DesktopSeam::execute(FileDialog& dialog)
{
    QFileDialog fileDialog(owner_);
    fileDialog.setNameFilter(qtFileFilter(dialog.Filter));
    QString suffix = dialog.DefaultExt;
    // DefaultExt may be given as "*.txt", while Qt wants the bare "txt".
    suffix.remove(QStringLiteral("*."));
    fileDialog.setDefaultSuffix(suffix);
    fileDialog.setAcceptMode(dialog.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No check that an opened file exists (reading it reports a missing one).
    // executeSave asks before a file is replaced, the same way in every seam.
    fileDialog.setFileMode(dialog.forFolder ? QFileDialog::Directory : QFileDialog::AnyFile);
    fileDialog.setOption(QFileDialog::ShowDirsOnly, dialog.forFolder);
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!dialog.FileName.isEmpty())
        fileDialog.selectFile(dialog.FileName);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    return true;
}

// A refused replacement opens the dialog again, with the refused name still in FileName; only
// cancelling the dialog gives false. True means that a name is settled, not that anything has been
// written.
bool executeSave(UiSeam& seam, FileDialog& dialog)
{
    while (seam.execute(dialog)) {
        if (!QFileInfo::exists(dialog.FileName))
            return true;
        const QString name = QDir::toNativeSeparators(dialog.FileName);
        if (seam.ask(QCoreApplication::translate("Messages", "%1 已存在。\r要替换它吗？").arg(name)))
            return true;
    }
    return false;
}

// Qt's event loop does not support exceptions passing through it, so a handler's exception ends
// here as an error box. The rest of the handler is skipped and nothing it did is undone. An empty
// handler throws std::bad_function_call and is reported the same way.
void runGuarded(UiSeam& seam, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        // what() is read as UTF-8.
        seam.showError(QString::fromStdString(error.what()));
    } catch (...) {
        seam.showError(QCoreApplication::translate("Messages", "意外的错误"));
    }
}

} // namespace platform
