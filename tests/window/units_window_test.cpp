// Units, story heights, projects and design spectra in the window, driven as
// a user drives them, against the files they write and mdof-batch.
#include "window/model_units_dialog.h"
#include "window/peaks_window.h"
#include "window/record_set_window.h"
#include "window/spectrum_window.h"
#include "form_fixture.h"
#include "platform/string_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The tests drive the main window through seam. A dialogScript is handed the dialog that an action
// opens and returns whether it counts as accepted; file names queued in answers serve the actions
// that ask for one. Both must be set before the action is triggered. Messages and errors are
// collected in seam for the tests to read.
class UnitsWindowTest : public FormTest {
protected:
    // 单位与层高 answered with these units and one height for every story.
    void declare(const QString& modelUnits, const QString& recordUnit, const QString& height)
    {
        // The script is stored and called later, from within trigger, so it captures the three
        // texts by value.
        seam.dialogScript = [=](QDialog& dialog) {
            // Casting to a reference throws if some other dialog is open, so the script cannot
            // quietly fill in the wrong one.
            auto& units = dynamic_cast<app::ModelUnitsDialog&>(dialog);
            units.modelUnitsBox->setCurrentText(modelUnits);
            units.recordUnitBox->setCurrentText(recordUnit);
            units.uniformHeight->setText(height);
            // The text alone does not reach the stories; the click spreads it over the table.
            // Tests that want units without heights pass an empty text.
            units.uniformButton->click();
            // The dialog is accepted only if it finds nothing wrong with these entries.
            return units.problem().isEmpty();
        };
        form->unitsAction->trigger();
        // Cleared so that a later dialog is not answered with this script.
        seam.dialogScript = nullptr;
    }
    // With MDOF_SCREENSHOTS=FOLDER, the window at its default size and at 1024 × 600, for a look.
    static void screenshot(QWidget* window, const QString& name)
    {
        // Without the variable nothing is drawn or saved, so ordinary runs leave no pictures. The
        // folder must exist already, as QPixmap::save does not create it.
        const QString folder = qEnvironmentVariable("MDOF_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
        const QSize size = window->size();
        window->resize(1024, 600);
        // Lets pending layout events run, so the second picture shows the window arranged for its
        // new size.
        QApplication::processEvents();
        window->grab().save(folder + u'/' + name + QStringLiteral("_1024x600.png"));
        // The caller goes on using the window, so it gets its former size back.
        window->resize(size);
    }
    QByteArray bytes(const QString& name) const
    {
        QFile file(folder.filePath(name));
        // A file that cannot be opened reads as a marker text, so a comparison with expected
        // content fails with a visible reason instead of an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

// Follows the heights from the dialog into the model file, through clearing, and back from the
// file, and then checks that an incomplete list does not replace them.
TEST_F(UnitsWindowTest, HeightsGoIntoTheModelFileAndComeBackFromIt)
{
    declare(QStringLiteral("t-kN-m"), QStringLiteral("m/s2"), QStringLiteral("3.6"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("1")) << "a declared record is taken as recorded";
    // back() needs at least one message, so an empty list ends the test here.
    ASSERT_FALSE(seam.messages.empty());
    EXPECT_TRUE(seam.messages.back().contains(QStringLiteral("地震波输入倍数改为 1"))) << "and the user is told";
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("楼层")) << "the status bar keeps its caption";
    EXPECT_EQ(form->heightTexts(), std::vector<std::string>(4, "3.6"));

    // The file name is queued first because the triggered action takes it while it runs.
    seam.answers.push_back(folder.filePath("tall.dat"));
    form->N7->trigger();
    // The exact bytes: 4 stories, then four masses, four stiffnesses and four heights, each number
    // on a line of its own ending in CR LF.
    EXPECT_EQ(bytes("tall.dat"), QByteArray("4\r\n3\r\n2\r\n2\r\n1\r\n3200\r\n2400\r\n1600\r\n800\r\n3.6\r\n3.6\r\n3.6\r\n3.6\r\n"));

    // No heights, then the file again: the heights are back.
    seam.dialogScript = [](QDialog& dialog) {
        dynamic_cast<app::ModelUnitsDialog&>(dialog).clearButton->click();
        return true;
    };
    form->unitsAction->trigger();
    // The heights must be gone before the file is opened; otherwise finding 3.6 afterwards would
    // prove nothing about reading it.
    EXPECT_TRUE(form->heightTexts().empty());
    seam.answers.push_back(folder.filePath("tall.dat"));
    form->N6->trigger();
    EXPECT_EQ(form->heightTexts(), std::vector<std::string>(4, "3.6"));

    // A blank among given heights is refused in the dialog, naming the story.
    seam.dialogScript = [](QDialog& dialog) {
        auto& units = dynamic_cast<app::ModelUnitsDialog&>(dialog);
        screenshot(&units, QStringLiteral("units_dialog"));
        // Table rows count from 0, so row 2 is Story_3, the name the message must give.
        units.heightTable->item(2, 0)->setText(QString());
        units.accept();
        EXPECT_TRUE(units.problemLabel->text().contains(QStringLiteral("Story_3"))) << units.problemLabel->text().toStdString();
        // After a refused accept() the result is not Accepted, so the script reports the dialog as
        // not accepted and the form must keep its heights.
        return dialog.result() == QDialog::Accepted;
    };
    form->unitsAction->trigger();
    EXPECT_EQ(form->heightTexts(), std::vector<std::string>(4, "3.6"));
}

// With units and heights declared, the peaks window shows all 15 columns that mdof-batch writes
// for such a model.
TEST_F(UnitsWindowTest, PeaksInEngineeringUnitsWithDriftRatiosAndMoments)
{
    // Units are declared before the calculation, so the peaks shown come from a run that knows
    // units and heights.
    declare(QStringLiteral("t-kN-m"), QStringLiteral("m/s2"), QStringLiteral("4"));
    calculate();
    form->peaksAction->trigger();
    auto* window = form->findChild<app::PeaksWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->storyTable->columnCount(), 15); // with the stability coefficient and the stiffness-to-weight ratio
    EXPECT_TRUE(window->storyTable->horizontalHeaderItem(1)->text().contains(QStringLiteral("mm")));
    EXPECT_TRUE(window->storyTable->horizontalHeaderItem(5)->text().contains(QStringLiteral("kN")));
    EXPECT_TRUE(window->storyTable->horizontalHeaderItem(7)->text().contains(QStringLiteral("g")));
    EXPECT_TRUE(window->storyTable->horizontalHeaderItem(11)->text().contains(QStringLiteral("kN·m")));
    const response::StoryPeak& first = window->peaks().stories[1];
    // The drift is in mm, and each story is 4 m or 4000 mm high, so a drift of 10 mm would give
    // 0.0025, shown as 1/400.
    EXPECT_NEAR(first.driftRatio.value, first.drift.value / 4000.0, 1e-12 * std::fabs(first.drift.value));
    EXPECT_TRUE(window->storyTable->item(0, 9)->text().contains(QStringLiteral("(1/"))) << "drift ratio also as 1/n";
    EXPECT_TRUE(window->findChild<QLabel*>() != nullptr);
    EXPECT_TRUE(window->driftLimitBox->isEnabled());
    screenshot(window, QStringLiteral("peaks_units"));
}

// The window's project, run by mdof-batch, gives the window's numbers byte for byte.
TEST_F(UnitsWindowTest, AProjectFromTheWindowRunsInMdofBatchWithTheWindowsNumbers)
{
    declare(QStringLiteral("t-kN-m"), QStringLiteral("m/s2"), QStringLiteral("3.5"));
    // This value must travel through the project file: mdof-batch has to calculate with it, and
    // reopening the project has to bring it back.
    form->Edit4->setText(QStringLiteral("0.03"));
    calculate();
    seam.answers.push_back(folder.filePath("house.json"));
    form->saveProjectAction->trigger();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    form->peaksAction->trigger();
    auto* window = form->findChild<app::PeaksWindow*>();
    ASSERT_NE(window, nullptr);
    seam.answers.push_back(folder.filePath("window.csv"));
    window->saveStoriesButton->click();

    QProcess batch;
    // The project and the output are named relative to the folder the window saved into.
    batch.setWorkingDirectory(folder.path());
    batch.start(QStringLiteral(MDOF_BATCH_EXE), {"--project", "house.json", "--peaks", "batch.csv"});
    // False also when the program does not start or needs more than 60 s, so the exit code is read
    // only from a finished run.
    ASSERT_TRUE(batch.waitForFinished(60000));
    ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    EXPECT_EQ(bytes("batch.csv"), bytes("window.csv"));
    // The record's unit belongs in the project; without it mdof-batch could not take the record as
    // the window did.
    EXPECT_TRUE(bytes("house.json").contains("\"record\": \"m/s2\""));

    // Opened again over other values, the project puts its own back.
    form->Edit4->setText(QStringLiteral("0.2"));
    // The cell held 2 when the project was saved. Setting 9 makes sure that the 2 found afterwards
    // was read from the file.
    form->StringGrid1->setCell(1, 2, QStringLiteral("9"));
    seam.answers.push_back(folder.filePath("house.json"));
    form->openProjectAction->trigger();
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("0.03"));
    EXPECT_EQ(form->StringGrid1->cell(1, 2), QStringLiteral("2"));
    EXPECT_EQ(form->heightTexts(), std::vector<std::string>(4, "3.5"));
    EXPECT_TRUE(form->units().declared());
}

// The same design text is tried twice: without declared units it draws nothing and the note says
// why, with them it gives results.
TEST_F(UnitsWindowTest, TheSpectrumWindowDrawsADesignSpectrumInDeclaredUnitsOnly)
{
    calculate();
    form->spectrumAction->trigger();
    auto* window = form->findChild<SpectrumWindow*>();
    ASSERT_NE(window, nullptr);
    window->setDesignSpectrum(QStringLiteral("gb50011:alpha_max=0.08,tg=0.4"));
    EXPECT_TRUE(window->designRsa().empty());
    EXPECT_TRUE(window->designNote->text().contains(QStringLiteral("声明单位")));
    // Closing leaves the window's deletion to the event loop. Without delivering that event,
    // findChild below could return the closed window instead of the new one.
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop does after a close

    // An empty height declares the units alone, which is enough for a design spectrum.
    declare(QStringLiteral("t-kN-m"), QStringLiteral("m/s2"), QString());
    calculate();
    form->spectrumAction->trigger();
    // The earlier pointer belongs to the window that was closed, so the new one is looked up.
    window = form->findChild<SpectrumWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->designEdit->text(), QStringLiteral("gb50011:alpha_max=0.08,tg=0.4")) << "kept for the project";
    // One result per story of the four-story building. The size is asserted because the first
    // element is read next.
    ASSERT_EQ(window->designRsa().size(), 4u);
    EXPECT_EQ(window->rsaTable->columnCount(), 13);
    EXPECT_GT(window->designRsa()[0].shearCqc, 0.0);
    screenshot(window, QStringLiteral("spectrum_design"));
    // A text that does not read is refused by name, and nothing is drawn from it.
    window->designEdit->setText(QStringLiteral("gb50011:intensity=10,level=rare,site=II,group=1"));
    window->designButton->click();
    // back() below needs an error to read, and the message must quote the value that was refused.
    ASSERT_FALSE(seam.errors.empty());
    EXPECT_TRUE(seam.errors.back().contains(QStringLiteral("intensity '10'"))) << seam.errors.back().toStdString();
}

// Choices made in the record set window are to be found in the project that the main window saves.
TEST_F(UnitsWindowTest, TheRecordSetChoicesGoIntoTheProject)
{
    declare(QStringLiteral("t-kN-m"), QStringLiteral("m/s2"), QString());
    calculate();
    form->recordSetAction->trigger();
    auto* window = form->findChild<app::RecordSetWindow*>();
    ASSERT_NE(window, nullptr);
    window->designEdit->setText(QStringLiteral("ec8:ag=0.25,ground=C,type=1"));
    // setText does not emit editingFinished, which Qt sends on Return or loss of focus, so the
    // test sends it as if the user had left the field.
    emit window->designEdit->editingFinished();
    window->scaleBox->setEditText(QStringLiteral("pga=0.25g"));
    seam.answers.push_back(folder.filePath("set.json"));
    form->saveProjectAction->trigger();
    const QByteArray project = bytes("set.json");
    // The checks match the JSON as text, including the single space after each colon.
    EXPECT_TRUE(project.contains("\"spectrum\": \"ec8:ag=0.25,ground=C,type=1\"")) << project.toStdString();
    EXPECT_TRUE(project.contains("\"scale_to\": \"pga=0.25g\"")) << project.toStdString();
}

// 单位与层高's modelled building: a Rayleigh pair and P-Delta chosen in the
// dialog reach 峰值响应 (each mode's ratio, the periods with P-Delta, the
// stability coefficient) and the project, while 计算's report stays the
// textbook calculation of the main window's damping.
TEST_F(UnitsWindowTest, TheDialogsDampingAndPDeltaReachThePeaksWindowNotTheReport)
{
    declare(QStringLiteral("t-kN-m"), QStringLiteral("m/s2"), QStringLiteral("4"));
    calculate();
    // Kept from before the dialog's choices are made, to compare the later report with.
    const QStringList textbook = form->memoLines();
    form->showPeakResponses();
    auto* window = form->findChild<app::PeaksWindow*>();
    ASSERT_NE(window, nullptr);
    // A copy of the number, since the window's modes are read again after the building has been
    // changed.
    const double firstOrderPeriod = window->modes().modes[1].period;
    // Until the dialog chooses otherwise, the first mode's ratio is the main window's damping.
    EXPECT_EQ(window->modeTable->item(0, 9)->text(), QStringLiteral("0.0500"));

    // Refusals stay in the dialog: a ratio that does not read, P-Delta without heights.
    seam.dialogScript = [](QDialog& dialog) {
        auto& units = dynamic_cast<app::ModelUnitsDialog&>(dialog);
        // The choices by index: 1 takes a ratio per mode, 2 a Rayleigh pair, and 0 leaves the
        // damping to the main window.
        units.dampingKindBox->setCurrentIndex(1);
        units.dampingEdit->setText(QStringLiteral("0.02,x"));
        units.accept();
        EXPECT_EQ(units.problemLabel->text(), QStringLiteral("阻尼比: 第 2 振型的阻尼比“x”不是数。"));
        // Each kind keeps its own text: anchors typed for Rayleigh are not read as ratios per mode.
        units.dampingKindBox->setCurrentIndex(2);
        // The text typed for kind 1 must not show up under kind 2. Switching back and forth below
        // then checks that both texts are kept.
        EXPECT_EQ(units.dampingEdit->text(), QString());
        units.dampingEdit->setText(QStringLiteral("0.6:0.02,0.1:0.05"));
        units.dampingKindBox->setCurrentIndex(1);
        EXPECT_EQ(units.dampingEdit->text(), QStringLiteral("0.02,x"));
        units.dampingKindBox->setCurrentIndex(2);
        EXPECT_EQ(units.dampingEdit->text(), QStringLiteral("0.6:0.02,0.1:0.05"));
        // Back to the kind without a text of its own, so the unreadable ratio no longer stands in
        // the way and the refusal that follows is about P-Delta without heights.
        units.dampingKindBox->setCurrentIndex(0);
        units.pDeltaBox->setChecked(true);
        units.clearButton->click();
        units.accept();
        EXPECT_TRUE(units.problemLabel->text().contains(QStringLiteral("P-Delta"))) << units.problemLabel->text().toStdString();
        // Neither attempt was accepted, so nothing of this script may reach the form. The next
        // script starts from the heights declared at the top.
        return dialog.result() == QDialog::Accepted;
    };
    form->unitsAction->trigger();

    seam.dialogScript = [](QDialog& dialog) {
        auto& units = dynamic_cast<app::ModelUnitsDialog&>(dialog);
        units.dampingKindBox->setCurrentIndex(2);
        units.dampingEdit->setText(QStringLiteral("0.6:0.02,0.1:0.05"));
        units.pDeltaBox->setChecked(true);
        screenshot(&units, QStringLiteral("units_dialog_modelled"));
        return units.problem().isEmpty();
    };
    form->unitsAction->trigger();
    seam.dialogScript = nullptr;
    calculate();
    const QStringList report = form->memoLines();
    // The memo may hold earlier output as well, so its last lines are compared, as many as the
    // first report had. This check keeps the start position from going negative.
    ASSERT_GE(report.size(), textbook.size());
    const QStringList last = report.mid(report.size() - textbook.size());
    for (int line = 0; line < textbook.size(); ++line)
        if (last[line] != textbook[line]) {
            ADD_FAILURE() << "the report is the main window's calculation; line " << line << ": "
                          << last[line].toStdString() << " against " << textbook[line].toStdString();
            // One differing line is enough; a shifted report would otherwise fail on almost every
            // line.
            break;
        }
    // Looked up again rather than trusting the pointer from before the dialog and the second
    // calculation.
    window = form->findChild<app::PeaksWindow*>();
    ASSERT_NE(window, nullptr);
    const response::ModalProperties& modes = window->modes();
    // P-Delta takes away lateral stiffness, which lowers the frequency and lengthens the first
    // period.
    EXPECT_GT(modes.modes[1].period, firstOrderPeriod) << "gravity softens the building";
    const analysis::ModalDamping pair = analysis::parseRayleigh("0.6:0.02,0.1:0.05", "");
    // Modes are counted from 1. The two anchors fix the two Rayleigh coefficients, and each mode's
    // ratio must follow from its own period through them.
    for (std::size_t k = 1; k < modes.modes.size(); ++k)
        EXPECT_NEAR(modes.modes[k].damping,
                    analysis::rayleighRatio(analysis::rayleighCoefficients(pair.anchors), modes.modes[k].period), 1e-15);
    EXPECT_TRUE(window->peaks().hasGravity);
    EXPECT_TRUE(window->summaryLabel->text().contains(QStringLiteral("Rayleigh 阻尼 0.6:0.02,0.1:0.05")));
    EXPECT_TRUE(window->summaryLabel->text().contains(QStringLiteral("计入 P-Delta")));
    // The stability coefficient is the last column but one; the stiffness-to-weight ratio comes
    // after it.
    const QString theta = window->storyTable->horizontalHeaderItem(window->storyTable->columnCount() - 2)->text();
    EXPECT_TRUE(theta.startsWith(QStringLiteral("稳定系数"))) << theta.toStdString();
    screenshot(window, QStringLiteral("peaks_modelled"));

    // Saved and opened again, the project keeps the choice.
    seam.answers.push_back(folder.filePath("modelled.json"));
    form->saveProjectAction->trigger();
    const QByteArray saved = bytes("modelled.json");
    // The anchors are saved as a list of pairs. The match includes line breaks and indentation, so
    // a change in how the JSON is laid out fails here too.
    EXPECT_TRUE(saved.contains("\"rayleigh\": [\n      [\n        0.6,")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\"p_delta\": true")) << saved.toStdString();
    // Both choices are reset first, so what the dialog shows afterwards must have come from the
    // project file.
    form->setModelledBuilding({}, false);
    form->loadProject(folder.filePath("modelled.json"));
    seam.dialogScript = [](QDialog& dialog) {
        auto& units = dynamic_cast<app::ModelUnitsDialog&>(dialog);
        EXPECT_EQ(units.dampingKindBox->currentIndex(), 2);
        EXPECT_EQ(units.dampingEdit->text(), QStringLiteral("0.6:0.02,0.1:0.05"));
        EXPECT_TRUE(units.pDeltaBox->isChecked());
        // This script only looks; returning false leaves the form as the project set it.
        return false;
    };
    form->unitsAction->trigger();
    seam.dialogScript = nullptr;
}
