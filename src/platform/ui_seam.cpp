#include "platform/ui_seam.h"

#include <QFileDialog>
#include <QMessageBox>

#include <exception>

namespace platform {

QString applicationTitle()
{
    return QStringLiteral("MDOF振型叠加法程序");
}

namespace {

// "数据文件|*.dat" as the Qt dialog spells it: "数据文件 (*.dat)".
QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return entries.join(QStringLiteral(";;"));
}

// A carriage return alone separates the lines of a message.
QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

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
    fileDialog.setNameFilter(qtFilter(dialog.Filter));
    QString suffix = dialog.DefaultExt;
    suffix.remove(QStringLiteral("*."));
    fileDialog.setDefaultSuffix(suffix);
    fileDialog.setAcceptMode(dialog.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No check that an opened file exists (reading it reports a missing one)
    // and no question before an existing file is replaced.
    fileDialog.setFileMode(QFileDialog::AnyFile);
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!dialog.FileName.isEmpty())
        fileDialog.selectFile(dialog.FileName);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    return true;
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
