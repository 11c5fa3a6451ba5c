// 计算 › 反应谱: refused before a calculation, then the window of the last
// calculation's spectrum, its files and its response-spectrum table.
#include "form_fixture.h"
#include "files/response_csv.h"

#include "analysis/modal_solution.h"
#include "window/spectrum_window.h"
#include "window/value_text.h"
#include "platform/number_text.h"
#include "response/spectrum.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTableWidget>

#include <cmath>

// Adds one step to FormTest: asking for the spectrum window and fetching it, or nullptr when the
// request was refused.
class SpectrumWindowTest : public FormTest {
protected:
    // The window is looked up among the form's children after the action has run, so a refusal
    // shows as nullptr. Callers assert on the result before they dereference it.
    SpectrumWindow* open()
    {
        form->spectrumAction->trigger();
        return form->findChild<SpectrumWindow*>();
    }
};

TEST_F(SpectrumWindowTest, RefusesWithoutACompletedCalculation)
{
    EXPECT_EQ(open(), nullptr);
    // An ASSERT, because the next line indexes messages[0] and must not run on an empty list.
    ASSERT_EQ(seam.messages.size(), 1u);
    EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("计算"))) << seam.messages[0].toStdString();
}

TEST_F(SpectrumWindowTest, SavedCsvIsTheSpectrumOfTheRecordWithTheModalPeriods)
{
    calculate();
    SpectrumWindow* window = open();
    ASSERT_NE(window, nullptr);
    const auto calculation = form->lastCalculation();
    // Mode periods start at index 1 of the vector, so slot 0 is left out before the list goes to
    // defaultPeriods.
    const std::vector<double> modal(calculation->solution.shapes.periods.begin() + 1,
                                    calculation->solution.shapes.periods.end());
    // The expected text is computed here from the calculation's own record and step. The literals
    // 0.05 and 1 are fixed, so different values passed by the window would show as differing
    // bytes.
    const std::string expected = files::spectrumCsv(response::responseSpectrum(
        calculation->record.samples, calculation->record.timeStep, 0.05, response::defaultPeriods(modal), 1));

    // The answer has to be queued before the click, since the file dialog takes it while the click
    // is being handled.
    seam.answers.push_back(path("spectrum.csv"));
    window->saveCsvButton->click();
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    EXPECT_EQ(bytes(path("spectrum.csv")).toStdString(), expected);
    ASSERT_EQ(seam.shown.size(), 1u);
    EXPECT_TRUE(seam.shown[0].forSaving);
    EXPECT_EQ(seam.shown[0].DefaultExt, QStringLiteral("*.csv"));
}

TEST_F(SpectrumWindowTest, SavedPngIsTheChartShown)
{
    calculate();
    SpectrumWindow* window = open();
    ASSERT_NE(window, nullptr);
    // The passes pair ordinates 0, 1, 2 with scales 0, 1, 0, so both scale entries are drawn at
    // least once.
    for (int ordinate = 0; ordinate < 3; ++ordinate) {
        window->ordinateBox->setCurrentIndex(ordinate);
        window->scaleBox->setCurrentIndex(ordinate % 2);
        // A separate file for each pass keeps an image saved earlier from satisfying a later
        // comparison.
        const QString file = path(qPrintable(QStringLiteral("chart%1.png").arg(ordinate)));
        seam.answers.push_back(file);
        window->savePngButton->click();
        ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
        const QImage saved(file);
        ASSERT_FALSE(saved.isNull()) << ordinate;
        // QImage equality also compares the pixel format, and a PNG may load in another one, hence
        // the conversion before comparing with the chart.
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), window->chart()) << ordinate;
    }
}

TEST_F(SpectrumWindowTest, CancelledSaveWritesNothing)
{
    calculate();
    SpectrumWindow* window = open();
    ASSERT_NE(window, nullptr);
    // An empty optional plays the part of a dialog closed without a choice. That is no failure, so
    // no error may be reported either.
    seam.answers.push_back(std::nullopt);
    window->saveCsvButton->click();
    EXPECT_FALSE(QFile::exists(path("spectrum.csv")));
    EXPECT_TRUE(seam.errors.empty());
}

TEST_F(SpectrumWindowTest, TableListsEveryStoryTopFirst)
{
    calculate();
    SpectrumWindow* window = open();
    ASSERT_NE(window, nullptr);
    const int stories = form->lastCalculation()->model.storyCount;
    // The sizes are asserted first because item() returns a null pointer for a cell outside the
    // table.
    ASSERT_EQ(window->rsaTable->rowCount(), stories);
    ASSERT_EQ(window->rsaTable->columnCount(), 7);
    EXPECT_EQ(window->rsaTable->item(0, 0)->text(), QString::number(stories));
    EXPECT_EQ(window->rsaTable->item(stories - 1, 0)->text(), QStringLiteral("1"));
    // storyPeaks runs from the bottom up, opposite to the table: its last entry belongs to row 0.
    // Columns 1 and 6 are the first and last value columns.
    const response::StoryRsa& roof = window->storyPeaks().back();
    EXPECT_EQ(window->rsaTable->item(0, 1)->text(), app::valueText(roof.displacementSrss));
    EXPECT_EQ(window->rsaTable->item(0, 6)->text(), app::valueText(roof.shearCqc));
}

// A constant pulse a for L seconds, from rest: pgv = a·L, pgd = a·L²/2,
// ∫a² dt = a²·L, D5-75 = 0.7 L, D5-95 = 0.9 L and the effective duration L.
TEST(SpectrumWindowMeasures, ShowsTheRecordsMeasuresInTheUnitsShown)
{
    // With these numbers pgv = 2·2 = 4 m/s, shown as 4000 mm/s, and pgd = 2·4/2 = 4 m, shown as
    // 4000 mm.
    const double a = 2.0, L = 2.0, dt = 0.01; // m/s², s, s
    analysis::Calculation calculation;
    calculation.model = analysis::readModel({"2", "2", "1.5"}, {"1800", "1500", "1200"}, 3);
    platform::SilentNotifier notifier;
    calculation.solution = analysis::solveModes(calculation.model, notifier);
    calculation.settings.damping = 0.05;
    calculation.settings.steps = 300;
    calculation.settings.timeStep = dt;
    // 200 + 2 gives 202 samples; once index 0 is zeroed, the 201 left at a span 200 steps of 0.01
    // s, which is L. lround keeps a quotient just under 200 from being cut to 199.
    calculation.record.samples.assign(static_cast<std::size_t>(std::lround(L / dt)) + 2, a);
    calculation.record.samples[0] = 0.0;
    calculation.record.timeStep = dt;
    calculation.record.path = "pulse.txt";
    const double T1 = calculation.solution.shapes.periods[1];
    const QString ratio = QString::fromStdString(platform::formatFixed(L / T1, 2));
    const struct {
        const char* name;
        analysis::Units units;
        QStringList shown;
    } cases[] = {
        {"t-kN-m, m/s²",
         {analysis::ModelUnits::TonneKilonewtonMetre, analysis::RecordUnit::MetrePerSecondSquared},
         {"PGA " + app::valueText(a / analysis::kStandardGravity) + " g", "PGV " + app::valueText(1000 * a * L) + " mm/s",
          "PGD " + app::valueText(1000 * a * L * L / 2) + " mm",
          "Arias 强度 " + app::valueText(M_PI / (2 * analysis::kStandardGravity) * a * a * L) + " m/s",
          "D5-75 " + app::valueText(0.7 * L) + " s", "D5-95 " + app::valueText(0.9 * L) + " s",
          "有效持时 " + app::valueText(L) + " s = " + ratio + " T1"}},
        {"undeclared",
         {},
         {"PGA " + app::valueText(a) + " 记录单位×倍数", "PGV " + app::valueText(a * L) + " 记录单位×倍数·s",
          "PGD " + app::valueText(a * L * L / 2) + " 记录单位×倍数·s²", "有效持时 " + app::valueText(L) + " s = " + ratio + " T1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the units change between the cases, so a difference in the label comes from them
        // alone. Without declared units the values stay unconverted: 2, 4 and 4.
        calculation.settings.units = c.units;
        ScriptedSeam seam;
        SpectrumWindow window(seam);
        // The window lives on the stack, so Qt must not delete it when it closes.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // make_shared copies the calculation, so the units set in the next pass cannot reach this
        // window.
        ASSERT_TRUE(window.showCalculation({std::make_shared<const analysis::Calculation>(calculation),
                                            QStringLiteral("three.dat"), QStringLiteral("1"), 1, nullptr, std::nullopt, {}}));
        const QString text = window.measuresLabel->text();
        for (const QString& measure : c.shown)
            EXPECT_TRUE(text.contains(measure)) << measure.toStdString() << " in " << text.toStdString();
        // Checked both ways: a missing intensity in the first case fails, and so does a stray one
        // in the second.
        EXPECT_EQ(text.contains(QStringLiteral("Arias")), c.units.declared());
    }
}
