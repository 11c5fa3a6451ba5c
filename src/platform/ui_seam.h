#pragma once
// The window's seam to modal boxes and file dialogs: the desktop shows real
// ones, tests script them. Also the one place where an error escaping a
// handler becomes an error box.
#include <QString>

#include <functional>

class QWidget;

class QDialog;

namespace platform {

// A message for a box in the window's language: in English, the window's
// captions that the engine's messages quote ("时间间隔 (time step)", "计算")
// in their translation; in Chinese, the engine's English put into Chinese
// (chineseMessage).
QString localisedMessage(const QString& text);

// Whether the window speaks Chinese (no English translation is installed).
bool windowInChinese();
// The engine's English phrases of a message in Chinese, and the English gloss
// after a Chinese caption dropped; names, numbers and paths unchanged.
QString chineseMessage(const QString& text);

// The program's name, the caption of every message box.
QString applicationTitle();

// A file dialog's settings as the commands set them: Filter "name|*.ext",
// several types as "name|*.ext|name2|*.a;*.b", DefaultExt "*.ext", and the file
// name it offers and returns.
struct FileDialog {
    QString Filter;
    QString DefaultExt;
    QString FileName;
    bool forSaving = false;
    bool forFolder = false; // a folder is chosen, not a file (Filter and DefaultExt unused)
};

// A Filter as Qt's file dialog spells it: "数据文件 (*.dat)", types joined by
// ";;", the patterns of one type by blanks.
QString qtFileFilter(const QString& filter);

// Every text a box shows passes localisedMessage here, once, whichever seam shows it.
class UiSeam {
public:
    virtual ~UiSeam() = default;
    // A simple modal box with an OK button, over the window.
    void showMessage(const QString& text) { messageBox(localisedMessage(text)); }
    // The same box centred on the screen.
    void showScreenCentredMessage(const QString& text) { screenCentredBox(localisedMessage(text)); }
    // A modal question with Yes and No buttons; true for Yes.
    bool ask(const QString& question) { return questionBox(localisedMessage(question)); }
    // The error box of a command that failed.
    void showError(const QString& text) { errorBox(localisedMessage(text)); }
    // Modal; true with dialog.FileName set when the user chose a file.
    virtual bool execute(FileDialog& dialog) = 0;
    // A dialog of the program's own, modal; true when the user accepted it.
    virtual bool runDialog(QDialog& dialog);

protected:
    // The boxes themselves, given the text in the window's language.
    virtual void messageBox(const QString& text) = 0;
    virtual void screenCentredBox(const QString& text) = 0;
    virtual bool questionBox(const QString& question) = 0;
    virtual void errorBox(const QString& text) = 0;
};

class DesktopSeam final : public UiSeam {
public:
    explicit DesktopSeam(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    bool execute(FileDialog& dialog) override;

protected:
    void messageBox(const QString& text) override;
    void screenCentredBox(const QString& text) override;
    bool questionBox(const QString& question) override;
    void errorBox(const QString& text) override;

private:
    QWidget* owner_;
};

// A save dialog that asks before an existing file is replaced: a No offers
// the dialog again, so the user picks another name or cancels. True with
// dialog.FileName set when the file may be written.
bool executeSave(UiSeam& seam, FileDialog& dialog);

// Runs a handler; an exception that escapes it is shown in the error box and
// the rest of the handler does not run. Nothing crosses the event loop.
void runGuarded(UiSeam& seam, const std::function<void()>& handler);

} // namespace platform
