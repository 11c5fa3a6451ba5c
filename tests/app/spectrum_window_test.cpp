// 计算 › 反应谱: refused before a calculation, then the window of the last
// calculation's spectrum, its files and its response-spectrum table.
#include "form_fixture.h"
#include "files/response_csv.h"

#include "app/spectrum_window.h"
#include "app/value_text.h"
#include "response/spectrum.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QTableWidget>

class SpectrumWindowTest : public FormTest {
protected:
    SpectrumWindow* open()
    {
        form->spectrumAction->trigger();
        return form->findChild<SpectrumWindow*>();
    }
};

TEST_F(SpectrumWindowTest, RefusesWithoutACompletedCalculation)
{
    EXPECT_EQ(open(), nullptr);
    ASSERT_EQ(seam.messages.size(), 1u);
    EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("计算"))) << seam.messages[0].toStdString();
}

TEST_F(SpectrumWindowTest, SavedCsvIsTheSpectrumOfTheRecordWithTheModalPeriods)
{
    calculate();
    SpectrumWindow* window = open();
    ASSERT_NE(window, nullptr);
    const auto calculation = form->lastCalculation();
    const std::vector<double> modal(calculation->solution.shapes.periods.begin() + 1,
                                    calculation->solution.shapes.periods.end());
    const std::string expected = files::spectrumCsv(response::responseSpectrum(
        calculation->record.samples, calculation->record.timeStep, 0.05, response::defaultPeriods(modal), 1));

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
    for (int ordinate = 0; ordinate < 3; ++ordinate) {
        window->ordinateBox->setCurrentIndex(ordinate);
        window->scaleBox->setCurrentIndex(ordinate % 2);
        const QString file = path(qPrintable(QStringLiteral("chart%1.png").arg(ordinate)));
        seam.answers.push_back(file);
        window->savePngButton->click();
        ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
        const QImage saved(file);
        ASSERT_FALSE(saved.isNull()) << ordinate;
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), window->chart()) << ordinate;
    }
}

TEST_F(SpectrumWindowTest, CancelledSaveWritesNothing)
{
    calculate();
    SpectrumWindow* window = open();
    ASSERT_NE(window, nullptr);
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
    ASSERT_EQ(window->rsaTable->rowCount(), stories);
    ASSERT_EQ(window->rsaTable->columnCount(), 7);
    EXPECT_EQ(window->rsaTable->item(0, 0)->text(), QString::number(stories));
    EXPECT_EQ(window->rsaTable->item(stories - 1, 0)->text(), QStringLiteral("1"));
    const response::StoryRsa& roof = window->storyPeaks().back();
    EXPECT_EQ(window->rsaTable->item(0, 1)->text(), app::valueText(roof.displacementSrss));
    EXPECT_EQ(window->rsaTable->item(0, 6)->text(), app::valueText(roof.shearCqc));
}
