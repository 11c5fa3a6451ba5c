// 记录组检验 › 生成人工波… and 拟合… driven as a user would: the files are
// mdof-batch's for the same inputs, the made records join the window's list
// and are checked there as artificial, refusals, and a library gets them as
// artificial records.
#include "window/made_records_dialog.h"

#include "record_set_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

namespace {

// The same string goes to mdof-batch as --design-spectrum and to the window, so the byte
// comparisons below hold the two programs to one target spectrum.
const QString kGb = QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1");

// Each comparison runs mdof-batch first with a set of inputs, then gives the dialog the same ones
// and compares the files byte for byte; inDialog is the way into the dialog.
class MadeRecordsDialogTest : public RecordSetFixture {
protected:
    // Presses the window's button and plays the dialog with `script`; its return is the dialog's result.
    void inDialog(QPushButton* button, const std::function<bool(app::MadeRecordsDialog&)>& script)
    {
        // Records that the script was reached; otherwise a button that opened no dialog would skip
        // the script's checks unnoticed.
        bool ran = false;
        seam.dialogScript = [&](QDialog& dialog) {
            ran = true;
            // The cast to a reference throws if the button opens some other kind of dialog.
            return script(dynamic_cast<app::MadeRecordsDialog&>(dialog));
        };
        button->click();
        // The stored lambda refers to this call's locals, so it must not outlive the call.
        seam.dialogScript = {};
        // A failed ASSERT here leaves only inDialog; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(ran);
        ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    }
};

TEST_F(MadeRecordsDialogTest, ArtificialRecordsAreMdofBatchsAndJoinTheCheckedList)
{
    // Five weak recordings in the window's list, natural by their lines.
    ASSERT_EQ(batch({"--make-artificial", "5", "--design-spectrum", kGb, "--duration", "40", "--dt", "0.01", "--seed",
                     "11", "--out-dir", "weak"})
                  .status,
              0);
    // Each line is a path, a multiplier and a class. The fixed zero before the number gives the
    // two-digit file names only up to 9.
    QByteArray five;
    for (int r = 1; r <= 5; ++r)
        five += "weak/artificial-0" + QByteArray::number(r) + ".txt, 0.76  # natural\n";
    write("five.txt", five);
    // The reference for the dialog, where only the count and the folder are set below: the
    // duration, step and seed it starts with must give the same files as 40, 0.01 and 1.
    ASSERT_EQ(batch({"--make-artificial", "2", "--design-spectrum", kGb, "--duration", "40", "--dt", "0.01", "--seed",
                     "1", "--out-dir", "batch"})
                  .status,
              0);

    auto window = open(declared, kGb);
    window->scaleBox->setEditText(QStringLiteral("none"));
    window->listEdit->setText(path("five.txt"));
    window->run();
    // Established before anything is made, so that the five weak recordings are known to leave a
    // FAIL in the check.
    EXPECT_NE(window->checkCsv().find(": FAIL;"), std::string::npos);
    inDialog(window->artificialButton, [&](app::MadeRecordsDialog& dialog) -> bool {
        EXPECT_EQ(dialog.designEdit->text(), kGb) << "the window's spectrum";
        // There is nothing to use until records have been made.
        EXPECT_FALSE(dialog.useButton->isEnabled());
        dialog.countBox->setValue(2);
        dialog.folderEdit->setText(path("made"));
        dialog.makeButton->click();
        EXPECT_EQ(dialog.recordTable->rowCount(), 2);
        // Rows count from 0 and files from 01, so row 1 holds the second record.
        EXPECT_EQ(dialog.recordTable->item(1, 0)->text(), QStringLiteral("artificial-02.txt"));
        EXPECT_EQ(dialog.recordTable->item(1, 6)->text(), QStringLiteral("是"));
        EXPECT_FALSE(dialog.chart().isNull());
        // Pictures are saved only when the variable names a folder; an ordinary run skips this.
        if (const QByteArray shots = qgetenv("MDOF_SCREENSHOTS"); !shots.isEmpty()) {
            dialog.resize(1200, 680);
            dialog.grab().save(QString::fromLocal8Bit(shots) + "/made-artificial-done.png");
        }
        for (const char* name : {"artificial-01.txt", "artificial-02.txt", "artificial.txt"})
            EXPECT_EQ(bytes(QStringLiteral("made/") + name), bytes(QStringLiteral("batch/") + name)) << name;
        // The file name has to be queued before the click that asks for it.
        seam.answers = {path("made/with-made.txt")};
        dialog.useButton->click();
        return true;
    });
    EXPECT_EQ(window->listEdit->text(), path("made/with-made.txt"));
    const std::string& check = window->checkCsv();
    EXPECT_NE(check.find(": PASS;"), std::string::npos) << check;
    // The list keeps the recordings' multipliers and classes and marks the made records.
    const QByteArray list = bytes("made/with-made.txt");
    // Only the end of the line is matched, up to its newline, so whatever the list writes before
    // "weak/" is left open.
    EXPECT_TRUE(list.contains("weak/artificial-05.txt, 0.76  # natural\n")) << list.toStdString();
    EXPECT_TRUE(list.contains("made/artificial-02.txt  # artificial\n")) << list.toStdString();
}

TEST_F(MadeRecordsDialogTest, AMatchedRecordIsMdofBatchsAndAddsToALibrary)
{
    ASSERT_EQ(batch({"--make-artificial", "1", "--design-spectrum", kGb, "--duration", "40", "--dt", "0.01", "--seed",
                     "3", "--out-dir", "source"})
                  .status,
              0);
    // Taken for a recording: without its column line the time-value file no longer says its unit.
    write("source/recording.txt", bytes("source/artificial-01.txt").replace("# time (s), acceleration (g)\n", ""));
    // The unit is given here because the file no longer states it; the dialog is later given the
    // same unit, so the two results can be compared.
    ASSERT_EQ(batch({"--match", "source/recording.txt", "--design-spectrum", kGb, "--range", "0.1-3",
                     "--record-unit", "cm/s2", "--out", "batch.txt"})
                  .status,
              0);
    auto window = open(declared, kGb);
    inDialog(window->matchButton, [&](app::MadeRecordsDialog& dialog) -> bool {
        // A file that does not say its unit is refused by name, nothing written.
        dialog.recordEdit->setText(path("source/recording.txt"));
        dialog.outEdit->setText(path("matched.txt"));
        dialog.rangeEdit->setText(QStringLiteral("0.1-3"));
        dialog.makeButton->click();
        EXPECT_EQ(seam.messages.size(), 1u);
        EXPECT_TRUE(!seam.messages.empty() && seam.messages.back().contains(QStringLiteral("未注明采样值的单位")));
        // bytes() gives "<missing>" for a file that is not there, which shows the refusal came
        // before any writing.
        EXPECT_EQ(bytes("matched.txt"), QByteArray("<missing>"));

        // Chosen by the item's data, so the wording shown to the user can change. The second press
        // reuses the same dialog, whose other fields keep their values.
        dialog.unitBox->setCurrentIndex(dialog.unitBox->findData(QStringLiteral("cm/s2")));
        dialog.makeButton->click();
        EXPECT_EQ(bytes("matched.txt"), bytes("batch.txt"));
        EXPECT_EQ(dialog.recordTable->rowCount(), 1);
        EXPECT_TRUE(dialog.summaryLabel->text().contains(QStringLiteral("相关系数"))) << dialog.summaryLabel->text().toStdString();
        if (const QByteArray shots = qgetenv("MDOF_SCREENSHOTS"); !shots.isEmpty()) {
            dialog.resize(1200, 680);
            dialog.grab().save(QString::fromLocal8Bit(shots) + "/made-match-done.png");
        }

        seam.answers = {path("made.sqlite")};
        dialog.libraryButton->click();
        EXPECT_TRUE(seam.messages.back().contains(QStringLiteral("已把 1 条记录作为人工波加入记录库")))
            << seam.messages.back().toStdString();
        // The record went into a library, so the dialog ends without being accepted.
        return false;
    });
    // Reads the library back through mdof-batch, so the class is checked as stored and not as the
    // dialog reports it.
    const ProgramRun listing = batch({"--library", "made.sqlite", "--list-records", "-"});
    EXPECT_TRUE(listing.out.contains("matched.txt")) << listing.out.toStdString();
    EXPECT_TRUE(listing.out.contains(",artificial,")) << listing.out.toStdString();
}

TEST_F(MadeRecordsDialogTest, WrongTextsAreRefusedByName)
{
    auto window = open(declared, kGb);
    inDialog(window->artificialButton, [&](app::MadeRecordsDialog& dialog) -> bool {
        // Each case spoils one field and names a piece of the message that must result; "4,20",
        // for instance, has two durations where three are needed.
        const struct {
            std::function<void()> change;
            const char* message;
        } cases[] = {
            {[&] { dialog.folderEdit->clear(); }, "请选择输出文件夹"},
            {[&] { dialog.durationEdit->setText(QStringLiteral("forty")); }, "持时 \"forty\" 不是数"},
            {[&] { dialog.envelopeEdit->setText(QStringLiteral("4,20")); }, "不是以秒计的三个时长"},
            {[&] { dialog.designEdit->setText(QStringLiteral("gb50011:intensity=10")); }, "设计反应谱："},
            {[&] { dialog.seedEdit->setText(QStringLiteral("-1")); }, "随机种子 \"-1\""},
        };
        for (const auto& c : cases) {
            // Every field a case can spoil is made valid again first, so that one change alone
            // causes the refusal. Without this, the folder cleared by the first case would still
            // be empty when "forty" is tried.
            dialog.designEdit->setText(kGb);
            dialog.durationEdit->setText(QStringLiteral("40"));
            dialog.envelopeEdit->clear();
            dialog.seedEdit->setText(QStringLiteral("1"));
            dialog.folderEdit->setText(path("made"));
            c.change();
            // Emptied each round so that the count of 1 below means this press alone.
            seam.messages.clear();
            dialog.makeButton->click();
            EXPECT_EQ(seam.messages.size(), 1u) << c.message;
            // front() on an empty list is undefined, and an ASSERT cannot be used in a lambda that
            // returns bool, so the round is skipped instead.
            if (seam.messages.empty())
                continue;
            EXPECT_TRUE(seam.messages.front().contains(QString::fromUtf8(c.message)))
                << c.message << ": " << seam.messages.front().toStdString();
            // The one dialog serves all the cases, so a row made by any earlier round would show
            // here too.
            EXPECT_EQ(dialog.recordTable->rowCount(), 0);
        }
        return false;
    });
}

} // namespace
