#pragma once
// The main window on the offscreen platform, with its message boxes and file
// dialogs scripted, in a temporary folder that holds the example GM1.TXT.
#include "window/tform1.h"
#include "platform/image_view.h"
#include "platform/lines_view.h"
#include "platform/pick_list.h"
#include "platform/spin_edit.h"
#include "platform/status_panels.h"
#include "platform/string_grid.h"
#include "platform/ui_seam.h"
#include "workspace/workspace.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>

#include <QDialog>
#include <optional>

// Failed expectations print texts as the user reads them.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

struct ScriptedSeam : platform::UiSeam {
    std::vector<QString> messages;
    std::vector<QString> screenCentredMessages;
    std::vector<QString> errors;
    std::deque<std::optional<QString>> answers; // a file name, or nothing for Cancel
    std::vector<platform::FileDialog> shown;    // the dialogs as they were shown
    std::vector<QString> questions;
    std::deque<bool> replies; // Yes or No to the questions; Yes when none is left
    // Fills in and answers the program's own dialogs; without it they are cancelled.
    std::function<bool(QDialog&)> dialogScript;
    bool runDialog(QDialog& dialog) override { return dialogScript ? dialogScript(dialog) : false; }

    bool execute(platform::FileDialog& dialog) override
    {
        shown.push_back(dialog);
        if (answers.empty() || !answers.front()) {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        dialog.FileName = *answers.front();
        answers.pop_front();
        return true;
    }

protected:
    // The texts as the boxes would show them, in the window's language.
    void messageBox(const QString& text) override { messages.push_back(text); }
    void screenCentredBox(const QString& text) override { screenCentredMessages.push_back(text); }
    bool questionBox(const QString& question) override
    {
        questions.push_back(question);
        if (replies.empty())
            return true;
        const bool reply = replies.front();
        replies.pop_front();
        return reply;
    }
    void errorBox(const QString& text) override { errors.push_back(text); }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QFile::copy(QStringLiteral(MDOF_SOURCE_DIR "/examples/GM1.TXT"), folder.filePath("GM1.TXT")));
        QDir::setCurrent(folder.path());
        form = new TForm1(ws, seam);
        form->show();
    }

    void TearDown() override
    {
        delete form;
        QDir::setCurrent(previousFolder);
    }

    QString path(const char* name) const { return folder.filePath(name); }

    QByteArray bytes(const QString& file) const
    {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }

    void write(const QString& file, const QByteArray& content) const
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(content);
    }

    void calculate()
    {
        form->Button2->click();
        ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    }

    QTemporaryDir folder;
    QString previousFolder;
    Workspace ws;
    ScriptedSeam seam;
    TForm1* form = nullptr;
};
