#include "platform/ui_seam.h"

#include <QDialog>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

#include <exception>

namespace platform {

bool UiSeam::runDialog(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}


QString applicationTitle()
{
    return QStringLiteral("MDOF振型叠加法程序");
}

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

// A carriage return alone separates the lines of a message.
QString displayText(QString text)
{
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
        const QScreen* display = parentWidget() ? parentWidget()->screen() : screen();
        QRect frame = frameGeometry();
        frame.moveCenter(display->availableGeometry().center());
        move(frame.topLeft());
    }
};

} // namespace

void DesktopSeam::showScreenCentredMessage(const QString& text)
{
    ScreenCentredBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

bool DesktopSeam::ask(const QString& question)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), displayText(question),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No); // Enter alone never destroys a file
    return box.exec() == QMessageBox::Yes;
}

void DesktopSeam::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

void DesktopSeam::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

bool DesktopSeam::execute(FileDialog& dialog)
{
    QFileDialog fileDialog(owner_);
    fileDialog.setNameFilter(qtFileFilter(dialog.Filter));
    QString suffix = dialog.DefaultExt;
    suffix.remove(QStringLiteral("*."));
    fileDialog.setDefaultSuffix(suffix);
    fileDialog.setAcceptMode(dialog.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No check that an opened file exists (reading it reports a missing one).
    // executeSave asks before a file is replaced, the same way in every seam.
    fileDialog.setFileMode(QFileDialog::AnyFile);
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!dialog.FileName.isEmpty())
        fileDialog.selectFile(dialog.FileName);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    return true;
}

bool executeSave(UiSeam& seam, FileDialog& dialog)
{
    while (seam.execute(dialog)) {
        if (!QFileInfo::exists(dialog.FileName))
            return true;
        const QString name = QDir::toNativeSeparators(dialog.FileName);
        if (seam.ask(QStringLiteral("%1 already exists.\rDo you want to replace it?").arg(name)))
            return true;
    }
    return false;
}

void runGuarded(UiSeam& seam, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        seam.showError(QString::fromStdString(error.what()));
    } catch (...) {
        seam.showError(QStringLiteral("Unexpected error"));
    }
}

} // namespace platform
