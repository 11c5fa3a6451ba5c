// 记录组检验 › 从记录库选波… driven as a user would: a library built from a
// folder of generated records, a set picked from it against the real
// mdof-batch --library --select, the set checked in the window, refusals,
// 取消 while the library is built, and the project keeping what was asked.
#include "window/library_select_dialog.h"
#include "window/record_set_window.h"

#include "record_set_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Goes both to the window under test and to mdof-batch as its --design-spectrum, so the two pick
// and check against one spectrum. A test that needs another must hand it to open and to
// selectArguments alike.
const QString kDesign = QStringLiteral("gb50011:alpha_max=0.16,tg=0.4");

// Gives each test a folder set/ with twelve readable records and one file that is no record. The
// library itself is left to the tests, as one of them builds it through the dialog and others
// through mdof-batch.
class LibrarySelectTest : public RecordSetFixture {
protected:
    void SetUp() override
    {
        RecordSetFixture::SetUp();
        // Twelve records of six events; every fourth lasts 3 s, too short for the building.
        for (int r = 0; r < 12; ++r) {
            // r % 6 puts two records under each event: r = 0 and r = 6 are both EVENT0. Without
            // such pairs the limit of one record per event would have nothing to exclude.
            const QByteArray names = "EVENT" + QByteArray::number(r % 6) + ", STATION" + QByteArray::number(r) + ", 0";
            // The number is padded to two digits, r = 7 giving r07.AT2, and a test below reads it
            // back from the table by position. The lengths are 300 samples for r = 3, 7 and 11,
            // and 2000 for the others.
            write(QStringLiteral("set/r%1.AT2").arg(r, 2, 10, QChar(u'0')),
                  namedAt2(names.constData(), r % 4 == 3 ? 300 : 2000, 0.1 + 0.02 * r, 0.6 + 0.25 * r));
        }
        // It has the extension of a record but no readable content, so adding the folder meets one
        // failure: the dialog reports it, and mdof-batch ends with status 1 though the twelve
        // others are added.
        write("set/notes.AT2", "this is not a record\n");
    }

    // Hides the fixture's open to make kDesign the default. The call inside has to be qualified,
    // as the bare name would find this function again and recurse without end.
    std::unique_ptr<app::RecordSetWindow> open(const analysis::Units& units, const QString& design = kDesign)
    {
        return RecordSetFixture::open(units, design);
    }

    // Presses 从记录库选波… and plays the dialog with `script`; its return is the dialog's result.
    void inDialog(app::RecordSetWindow& window, const std::function<bool(app::LibrarySelectDialog&)>& script)
    {
        // Shows that a dialog really came up. If the button opened nothing, the expectations
        // inside the script would be skipped and the test could pass without checking them.
        bool ran = false;
        seam.dialogScript = [&](QDialog& dialog) {
            ran = true;
            // The cast is to a reference, so a dialog of another type throws std::bad_cast here
            // instead of being driven through a wrong type.
            return script(dynamic_cast<app::LibrarySelectDialog&>(dialog));
        };
        window.selectButton->click();
        // The script refers to ran and to the caller's function by reference, and both end with
        // this call, so it is taken out before an assertion can return early.
        seam.dialogScript = {};
        // A failed ASSERT returns from this helper alone, and the calling test runs on. The text
        // streamed after the next one is evaluated on failure only, when errors has a front to
        // show.
        ASSERT_TRUE(ran);
        ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    }

    // mdof-batch --select with the inputs the window's test gives the dialog.
    QStringList selectArguments(const QString& list, const QString& check, const QString& design = kDesign) const
    {
        // These have to agree with what the tests set in the dialog: 4 records, 1 per event,
        // scaled to the spectrum. A change on one side alone breaks the byte comparisons between
        // the two picks.
        return {"--library", "lib.sqlite", "--select", "4", "--model", "two.dat", "--units", "t-kN-m", "--record-unit",
                "g", "--design-spectrum", design, "--scale-to", "spectrum", "--per-event", "1", "--list", list,
                "--check", check};
    }
    // The candidates' column of what became of each: "✓", why it was barred, or nothing.
    static QStringList outcomes(const app::LibrarySelectDialog& dialog)
    {
        // One entry for each row in table order, blanks included, so an index into the result is
        // also a row of the table.
        QStringList column;
        for (int row = 0; row < dialog.candidateTable->rowCount(); ++row)
            column << dialog.candidateTable->item(row, 6)->text();
        return column;
    }
};

// The dialog builds lib.sqlite and picks from it first; mdof-batch then picks from that same file.
// The comparisons at the end depend on this order.
TEST_F(LibrarySelectTest, PicksTheSetMdofBatchPicksAndTheWindowChecksIt)
{
    auto window = open(declared);
    std::string pickedCheck;
    inDialog(*window, [&](app::LibrarySelectDialog& dialog) {
        EXPECT_EQ(dialog.scaleBox->currentText(), QStringLiteral("spectrum")) << "the first pick scales as the check";
        // The answers are for the file dialogs of the build, in the order they are asked: the
        // folder of records, then the library to write.
        seam.answers = {path("set"), path("lib.sqlite")};
        dialog.buildButton->click();
        EXPECT_EQ(seam.messages.size(), 1u);
        if (!seam.messages.empty()) {
            EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("加入 12 条记录，0 条未改动，1 个文件未能读入")))
                << seam.messages[0].toStdString();
            EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("notes.AT2"))) << "the file that is no record, named";
        }
        EXPECT_EQ(dialog.libraryEdit->text(), path("lib.sqlite"));
        EXPECT_TRUE(dialog.libraryLabel->text().contains(QStringLiteral("12 条记录")));

        // Drops the build's report, so that an empty list after the selection means the selection
        // itself had nothing to refuse.
        seam.messages.clear();
        dialog.countBox->setValue(4);
        dialog.perEventBox->setValue(1);
        dialog.selectButton->click();
        EXPECT_TRUE(seam.messages.empty()) << seam.messages.front().toStdString();
        EXPECT_TRUE(dialog.verdictLabel->text().contains(QStringLiteral("PASS"))) << dialog.verdictLabel->text().toStdString();
        // Every library record ranked: the candidates by their own fit, four of
        // them chosen from four events; the three short records and two that
        // would need a factor below 0.25 barred, saying why.
        const QStringList column = outcomes(dialog);
        EXPECT_EQ(column.size(), 12);
        EXPECT_EQ(column.count(QStringLiteral("有效持时不足")), 3);
        EXPECT_EQ(column.count(QStringLiteral("缩放系数超限")), 2);
        QStringList events;
        for (int row = 0; row < dialog.candidateTable->rowCount(); ++row) {
            // The parameter column is a table column and hides the outer list of outcomes inside
            // this lambda; the lines after it use the list again.
            const auto cell = [&](int column) { return dialog.candidateTable->item(row, column)->text(); };
            // Three outcomes are told apart: a tick for a chosen record, blank for a candidate
            // that was not chosen, and other text for a barred one.
            const bool barred = !column[row].isEmpty() && column[row] != QStringLiteral("✓");
            EXPECT_EQ(cell(0).isEmpty(), barred) << "only candidates are ranked: " << cell(1).toStdString();
            // Ranks must rise by one from row to row. The step is tested only where the row above
            // is ranked too, and row > 0 keeps the lookup of that row inside the table.
            if (!barred && row > 0 && !dialog.candidateTable->item(row - 1, 0)->text().isEmpty())
                EXPECT_EQ(cell(0).toInt(), dialog.candidateTable->item(row - 1, 0)->text().toInt() + 1);
            // Takes the record's number from its file name: r07.AT2 gives "07", and 7 % 4 = 3
            // marks a short record. As an equality it fails both for a short record let through
            // and for a long one barred as short.
            EXPECT_EQ(column[row] == QStringLiteral("有效持时不足"), cell(1).mid(1, 2).toInt() % 4 == 3) << row;
            if (column[row] == QStringLiteral("缩放系数超限"))
                EXPECT_LT(cell(4).toDouble(), 0.25) << cell(1).toStdString();
            if (column[row] == QStringLiteral("✓"))
                events << cell(2);
        }
        // Counted before and after duplicates are removed: the first count shows that four records
        // are ticked, the second that no two of them share an event.
        EXPECT_EQ(events.size(), 4);
        events.removeDuplicates();
        EXPECT_EQ(events.size(), 4) << "one record of an event";
        EXPECT_FALSE(dialog.chart().isNull());
        pickedCheck = dialog.checkCsv();

        // Pictures are saved only when MDOF_SCREENSHOTS names a folder. The events are processed
        // before the grab so that the new size and layout have taken effect.
        if (const QByteArray shots = qgetenv("MDOF_SCREENSHOTS"); !shots.isEmpty()) {
            dialog.show();
            dialog.resize(1024, 600);
            QApplication::processEvents();
            dialog.grab().save(QString::fromLocal8Bit(shots) + "/select-small.png");
            dialog.chart().save(QString::fromLocal8Bit(shots) + "/select-chart.png");
        }
        // Everything fits a 1024 × 600 screen: the chart shrinks and the table scrolls.
        EXPECT_LE(dialog.minimumSizeHint().width(), 1024);
        EXPECT_LE(dialog.minimumSizeHint().height(), 600);

        seam.answers = {path("chosen.txt")};
        dialog.useButton->click();
        // Hands back what the use button made of the dialog, so a use that did not accept it is
        // not passed off as accepted.
        return dialog.result() == QDialog::Accepted;
    });

    const ProgramRun picked = batch(selectArguments("batch.txt", "batch.csv"));
    EXPECT_EQ(picked.status, 0) << picked.err.toStdString();
    // Asserted before the comparisons, which two empty files would also satisfy.
    ASSERT_TRUE(bytes("batch.csv").contains(": PASS;"));
    EXPECT_EQ(bytes("chosen.txt"), bytes("batch.txt"));
    EXPECT_EQ(pickedCheck, bytes("batch.csv").toStdString());
    // The list checked in the window, unscaled: the check the pick proved.
    EXPECT_EQ(window->listEdit->text(), path("chosen.txt"));
    // The pick was scaled to the spectrum. With no scaling set here, the window can reach the same
    // check only through factors that the chosen list carries.
    EXPECT_EQ(window->scaleBox->currentText(), QStringLiteral("none"));
    EXPECT_EQ(window->recordTable->rowCount(), 4);
    EXPECT_EQ(window->checkCsv(), bytes("batch.csv").toStdString());
    EXPECT_TRUE(window->verdictLabel->text().contains(QStringLiteral("PASS")));
}

// No set of the library meets EN 1998-1's 90 % of the spectrum: the closest
// is shown with the tests it fails, and can still be used, as mdof-batch
// writes it.
TEST_F(LibrarySelectTest, WhenNoSetPassesTheClosestIsShownWithWhatItFails)
{
    ASSERT_EQ(batch({"--library", "lib.sqlite", "--add", "set"}).status, 1) << "notes.AT2 is no record";
    const QString ec8 = QStringLiteral("ec8:ag=0.25,ground=C,type=1");
    // Here mdof-batch runs first, and its files are the reference for the dialog. Status 1 now
    // means a set that fails the check; the list and the check are written all the same.
    const ProgramRun picked = batch(selectArguments("batch.txt", "batch.csv", ec8));
    ASSERT_EQ(picked.status, 1) << picked.err.toStdString();
    ASSERT_TRUE(picked.err.contains(QStringLiteral("not ≥ 90 %"))) << picked.err.toStdString();

    auto window = open(declared, ec8);
    inDialog(*window, [&](app::LibrarySelectDialog& dialog) {
        // One answer is enough, as opening an existing library asks for no folder of records.
        seam.answers = {path("lib.sqlite")};
        dialog.openButton->click();
        EXPECT_TRUE(dialog.libraryLabel->text().contains(QStringLiteral("12 条记录（天然 12 条，人工 0 条）")))
            << dialog.libraryLabel->text().toStdString();
        dialog.countBox->setValue(4);
        dialog.perEventBox->setValue(1);
        dialog.selectButton->click();
        EXPECT_TRUE(seam.messages.empty()) << seam.messages.front().toStdString();
        const QString verdict = dialog.verdictLabel->text();
        EXPECT_TRUE(verdict.contains(QStringLiteral("FAIL"))) << verdict.toStdString();
        EXPECT_TRUE(verdict.contains(QStringLiteral("没有一组能通过检验"))) << verdict.toStdString();
        EXPECT_TRUE(verdict.contains(QStringLiteral("not ≥ 90 %"))) << "the test it fails, with its figures";
        EXPECT_TRUE(verdict.contains(QStringLiteral("检验了 1 组"))) << verdict.toStdString();
        EXPECT_EQ(outcomes(dialog).count(QStringLiteral("✓")), 4);
        EXPECT_EQ(QString::fromStdString(dialog.chosenList()).toUtf8(), bytes("batch.txt"));
        // A failed check leaves the button enabled, whereas a refused selection, as in the next
        // test, disables it.
        EXPECT_TRUE(dialog.useButton->isEnabled());
        seam.answers = {path("closest.txt")};
        dialog.useButton->click();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_EQ(bytes("closest.txt"), bytes("batch.txt"));
    EXPECT_EQ(window->checkCsv(), bytes("batch.csv").toStdString());
    EXPECT_TRUE(window->verdictLabel->text().contains(QStringLiteral("FAIL")));
}

TEST_F(LibrarySelectTest, RefusesWithAMessageNamingWhatIsWrong)
{
    ASSERT_EQ(batch({"--library", "lib.sqlite", "--add", "set"}).status, 1) << "notes.AT2 is no record";
    // Each case spoils one input of a request that is otherwise complete. The text in says is a
    // part of the expected message, and unitsDeclared stays true unless a case turns it off.
    struct Case {
        const char* name;
        std::function<void(app::LibrarySelectDialog&)> change;
        QString says;
        bool unitsDeclared = true;
    };
    // Two results worked out: the records' peaks run from 0.10 to 0.32 in steps of 0.02, so "pga >
    // 0.3" leaves just r = 11; and in "pga >> 0.1" the second ">" is the sixth character, counted
    // from 1.
    const Case cases[] = {
        {"a filter that leaves too few", [](auto& d) { d.whereEdit->setText(QStringLiteral("pga > 0.3")); },
         QStringLiteral("12 条记录中只有 1 条符合筛选条件；需要 4 条")},
        {"a filter that does not read", [](auto& d) { d.whereEdit->setText(QStringLiteral("pga >> 0.1")); },
         QStringLiteral("筛选条件“pga >> 0.1”：第 6 个字符处应为 pga 后的数值")},
        {"a share beyond one", [](auto& d) { d.naturalShareEdit->setText(QStringLiteral("3/2")); },
         QStringLiteral("天然波比例 \"3/2\"")},
        {"limits upside down",
         [](auto& d) {
             d.lowestFactorEdit->setText(QStringLiteral("4"));
             d.highestFactorEdit->setText(QStringLiteral("0.25"));
         },
         QStringLiteral("缩放系数范围 \"4\" – \"0.25\"")},
        {"a scaling of a range", [](auto& d) { d.scaleBox->setEditText(QStringLiteral("spectrum:0.1-1.5")); },
         QStringLiteral("不带周期范围")},
        {"a scaling of the suite", [](auto& d) { d.scaleBox->setEditText(QStringLiteral("spectrum,suite")); },
         QStringLiteral("\"spectrum,suite\"")},
        {"no library there", [this](auto& d) { d.libraryEdit->setText(path("missing.sqlite")); },
         QStringLiteral("missing.sqlite\" 不存在")},
        {"a file that is no library", [this](auto& d) { d.libraryEdit->setText(path("set/notes.AT2")); },
         QStringLiteral("未能选出记录组：“%1”不是记录库").arg(path("set/notes.AT2"))},
        {"units not declared", [](auto&) {}, QStringLiteral("声明单位"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open(c.unitsDeclared ? declared : analysis::Units{});
        // Leaves the count of one message below to the selection alone, free of what earlier cases
        // or opening the window added.
        seam.messages.clear();
        inDialog(*window, [&](app::LibrarySelectDialog& dialog) {
            dialog.libraryEdit->setText(path("lib.sqlite"));
            dialog.countBox->setValue(4);
            // Applied after the valid values, because two cases replace the library's path and
            // would be overwritten if they came first.
            c.change(dialog);
            dialog.selectButton->click();
            EXPECT_EQ(seam.messages.size(), 1u);
            if (!seam.messages.empty())
                EXPECT_TRUE(seam.messages[0].contains(c.says)) << seam.messages[0].toStdString();
            EXPECT_EQ(dialog.candidateTable->rowCount(), 0);
            EXPECT_FALSE(dialog.useButton->isEnabled());
            EXPECT_TRUE(dialog.chosenList().empty());
            return false;
        });
        EXPECT_TRUE(window->listEdit->text().isEmpty()) << "nothing was used";
    }
}

// 取消 while a folder is added: the records written stand whole, in whole
// batches, and adding the folder again reads only the rest.
TEST_F(LibrarySelectTest, ACancelledBuildKeepsWholeRecordsAndABuildAgainCompletesIt)
{
    // Forty files are more than the 32 that the cancelled build leaves behind, so 8 remain for the
    // second build to add.
    for (int r = 0; r < 40; ++r)
        write(QStringLiteral("many/r%1.AT2").arg(r, 2, 10, QChar(u'0')),
              namedAt2("EVENT, STATION, 0", 200, 0.1 + 0.001 * r, 1.0 + 0.05 * r));
    auto window = open(declared);
    inDialog(*window, [&](app::LibrarySelectDialog& dialog) {
        dialog.artificialBox->setChecked(true);
        // Cancel is pressed as the progress shows, before the first batch ends.
        dialog.stageRunner().setDialogDelay(0);
        dialog.stageRunner().setDialogShownHook(
            [](QProgressDialog& progress) { QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton); });
        seam.answers = {path("many"), path("many.sqlite")};
        dialog.buildButton->click();
        EXPECT_EQ(seam.messages.size(), 1u);
        if (!seam.messages.empty())
            EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("已取消建库。记录库 \"%1\" 中有 32 条完整的记录")
                                                      .arg(path("many.sqlite"))))
                << seam.messages[0].toStdString();
        EXPECT_TRUE(dialog.libraryLabel->text().contains(QStringLiteral("32 条记录（天然 0 条，人工 32 条）")))
            << dialog.libraryLabel->text().toStdString();

        seam.messages.clear();
        // The hook would press cancel again, so it is removed before the build that has to finish.
        dialog.stageRunner().setDialogShownHook({});
        seam.answers = {path("many"), path("many.sqlite")};
        dialog.buildButton->click();
        EXPECT_EQ(seam.messages.size(), 1u);
        if (!seam.messages.empty())
            EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("加入 8 条记录，32 条未改动，0 个文件未能读入")))
                << seam.messages[0].toStdString();
        return false;
    });
    const ProgramRun listed = batch({"--library", "many.sqlite", "--list-records", "-"});
    const QStringList rows = listed.out.split(u'\n', Qt::SkipEmptyParts);
    // One header line and 40 records. It is asserted first because the loop below would pass over
    // an empty listing without a check.
    ASSERT_EQ(rows.size(), 41);
    for (const QString& row : rows.mid(1))
        EXPECT_TRUE(row.contains(QStringLiteral(",artificial,"))) << row.toStdString();
}

} // namespace

// The project keeps what the last pick asked, the library beside it by a
// relative path, and the dialog opens with it again.
TEST_F(FormTest, AProjectKeepsWhatThePickFromTheLibraryAsked)
{
    calculate();
    form->recordSetAction->trigger();
    auto* window = form->findChild<app::RecordSetWindow*>();
    ASSERT_NE(window, nullptr);
    // The values the script types below, in their parsed form: the share typed as "1/2" is 0.5
    // here, and the two factor limits form one pair.
    const files::ProjectSelection asked{folder.filePath("libs/lib.sqlite").toStdString(), 5, 0.5, {0.5, 2.0}, 1,
                                        "pga > 0.1", "pga=0.2g"};
    seam.dialogScript = [&](QDialog& shown) {
        auto& dialog = dynamic_cast<app::LibrarySelectDialog&>(shown);
        dialog.libraryEdit->setText(folder.filePath("libs/lib.sqlite"));
        dialog.countBox->setValue(5);
        dialog.naturalShareEdit->setText(QStringLiteral("1/2"));
        dialog.lowestFactorEdit->setText(QStringLiteral("0.5"));
        dialog.highestFactorEdit->setText(QStringLiteral("2"));
        dialog.perEventBox->setValue(1);
        dialog.whereEdit->setText(QStringLiteral("pga > 0.1"));
        dialog.scaleBox->setEditText(QStringLiteral("pga=0.2g"));
        dialog.selectButton->click(); // refused, the units undeclared; what was asked is kept
        return false;
    };
    window->selectButton->click();
    ASSERT_EQ(seam.messages.size(), 1u);
    EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("声明单位")));
    // Has to hold before the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(form->selectionSettings.has_value());
    EXPECT_EQ(*form->selectionSettings, asked);

    seam.answers.push_back(path("p.json"));
    form->saveProjectAction->trigger();
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    EXPECT_TRUE(bytes(path("p.json")).contains("\"library\": \"libs/lib.sqlite\"")) << bytes(path("p.json")).toStdString();

    // The form and the open window are both cleared, so the settings seen after loading can come
    // only from the project file.
    form->selectionSettings.reset();
    window->setSelectionSettings(std::nullopt);
    form->loadProject(path("p.json"));
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    EXPECT_EQ(form->selectionSettings, asked);
    bool opened = false;
    seam.dialogScript = [&](QDialog& shown) {
        auto& dialog = dynamic_cast<app::LibrarySelectDialog&>(shown);
        opened = true;
        EXPECT_EQ(dialog.libraryEdit->text(), folder.filePath("libs/lib.sqlite"));
        EXPECT_EQ(dialog.countBox->value(), 5);
        // Typed as "1/2" and shown as "0.5": the project keeps the number, not the text it was
        // typed as.
        EXPECT_EQ(dialog.naturalShareEdit->text(), QStringLiteral("0.5"));
        EXPECT_EQ(dialog.lowestFactorEdit->text(), QStringLiteral("0.5"));
        EXPECT_EQ(dialog.highestFactorEdit->text(), QStringLiteral("2"));
        EXPECT_EQ(dialog.perEventBox->value(), 1);
        EXPECT_EQ(dialog.whereEdit->text(), QStringLiteral("pga > 0.1"));
        EXPECT_EQ(dialog.scaleBox->currentText(), QStringLiteral("pga=0.2g"));
        return false;
    };
    window->selectButton->click();
    EXPECT_TRUE(opened);
}
