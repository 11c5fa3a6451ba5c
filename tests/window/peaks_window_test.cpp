/*
 * Drives the peak-response window and the spectrum window from the main form: a test sets inputs,
 * runs a calculation, opens a window through its menu action and reads the widgets back. Expected
 * numbers are recomputed from `form->lastCalculation()` with the `response` functions, so tables,
 * CSV files and titles are held against the calculation itself rather than against stored figures.
 * A calculation has to come before a window is opened, since the form refuses otherwise. Later
 * tests keep windows open across further runs, failed runs and cancelled ones, and check which
 * calculation number they then show.
 */
#include "window/peaks_window.h"
#include "window/model_units_dialog.h"

#include "files/response_csv.h"
#include "form_fixture.h"
#include "platform/number_text.h"
#include "views/envelope_chart.h"
#include "window/spectrum_window.h"
#include "response/rsa.h"

#include <QPushButton>

#include <cmath>

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

class PeaksWindowTest : public FormTest {
protected:
    // Looks the window up among the form's children after the menu action has run. A null result
    // therefore means the form created none, which is how the refusal test reads it; the other
    // tests assert on the pointer before using it.
    app::PeaksWindow* openWindow()
    {
        form->peaksAction->trigger();
        return form->findChild<app::PeaksWindow*>();
    }
    SpectrumWindow* openSpectrumWindow()
    {
        form->spectrumAction->trigger();
        return form->findChild<SpectrumWindow*>();
    }
    // Reads the number back from the displayed text, so its precision is that of the display.
    // `item()` gives null for a cell that was never filled, so row and column must lie inside the
    // filled table.
    double cellValue(QTableWidget* table, int row, int column) const
    {
        return platform::textToFloat(table->item(row, column)->text().toStdString());
    }
};

} // namespace

TEST_F(PeaksWindowTest, RefusesNamingTheReasonWhenNoCalculationStandsForTheStoriesShown)
{
    struct Case {
        std::function<void()> before;
        QString reason;
    };
    // The cases run in order on one form. The first needs a form that has calculated nothing yet;
    // the second calculates 4 stories and then sets 5 without calculating again, so the finished
    // result no longer fits the stories shown.
    const std::vector<Case> cases{
        {[] {}, QStringLiteral("还没有完成的计算")},
        {[this] {
             calculate();
             form->SpinEdit1->setValue(5);
         },
         QStringLiteral("最近一次完成的计算是 4 层，而窗口现在显示 5 层")},
    };
    for (const Case& c : cases) {
        seam.messages.clear();
        c.before();
        EXPECT_EQ(openWindow(), nullptr);
        ASSERT_EQ(seam.messages.size(), 1u);
        EXPECT_TRUE(seam.messages[0].contains(c.reason)) << seam.messages[0].toStdString();
    }
}

TEST_F(PeaksWindowTest, ShowsThePeaksAndModesOfTheDefaultModel)
{
    calculate();
    app::PeaksWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(seam.messages.empty());
    EXPECT_EQ(window->summaryLabel->text(),
              QStringLiteral("计算 #1：模型 未保存，4 层，地震记录 GM1.TXT × 1000，阻尼比 0.05，时间间隔 0.02 s，1000 步"));

    // `peaks.stories` is indexed by story number from 1, while table rows count from 0, so story 4
    // is `stories[4]` but row 3.
    const response::StoryPeaks peaks = response::storyPeaks(*form->lastCalculation());
    ASSERT_EQ(window->storyTable->rowCount(), 4);
    for (int i = 1; i <= 4; ++i) {
        const int row = i - 1;
        EXPECT_EQ(window->storyTable->item(row, 0)->text(), QString::number(i));
        const response::StoryPeak& story = peaks.stories[i];
        int column = 1;
        // Each quantity takes two columns, its value and then its time: displacement in 1 and 2,
        // drift in 3 and 4, shear in 5 and 6, acceleration in 7 and 8.
        for (const response::Peak* peak : {&story.displacement, &story.drift, &story.shear, &story.acceleration}) {
            // Half a unit in the fourth significant digit is at most 5e-4 of the value, the worst
            // case being a leading 1. A peak of 1.2344 shown as 1.234 is off by 0.0004, within the
            // 0.0006 allowed.
            EXPECT_NEAR(cellValue(window->storyTable, row, column), peak->value, 5e-4 * std::fabs(peak->value))
                << "story " << i << " column " << column;
            // The time gets no rounding allowance, so the table has to print it in full.
            EXPECT_DOUBLE_EQ(cellValue(window->storyTable, row, column + 1), peak->time);
            column += 2;
        }
    }
    // Story 1's drift is its displacement, and the top floor moves most.
    EXPECT_EQ(peaks.stories[1].drift.value, peaks.stories[1].displacement.value);
    // Peaks carry a sign, so sizes are compared through `fabs`; a roof peak in the negative
    // direction would otherwise fail here.
    EXPECT_GT(std::fabs(peaks.stories[4].displacement.value), std::fabs(peaks.stories[1].displacement.value));

    ASSERT_EQ(window->modeTable->rowCount(), 4);
    const double period = platform::textToFloat(form->Edit1->text().toStdString()); // the main window's mode 1
    // Both sides are read from displayed text and each may be rounded, hence a tolerance twice
    // that of the table checks above.
    EXPECT_NEAR(cellValue(window->modeTable, 0, 1), period, 1e-3 * period);
    EXPECT_EQ(window->modeTable->item(3, 6)->text(), QStringLiteral("100.00"));

    // The response-spectrum analysis beside the time history: the roof's SRSS
    // and CQC displacements and their ratios to the time-history peak.
    const std::vector<response::StoryRsa> rsa = response::responseSpectrumAnalysis(*form->lastCalculation());
    // Unlike `peaks.stories`, `rsa` counts from 0: row 3, `rsa[3]` and `peaks.stories[4]` are all
    // the roof, and row 0 pairs `rsa[0]` with `stories[1]`.
    ASSERT_EQ(window->rsaTable->rowCount(), 4);
    const double roofPeak = std::fabs(peaks.stories[4].displacement.value);
    EXPECT_NEAR(cellValue(window->rsaTable, 3, 1), rsa[3].displacementSrss, 5e-4 * rsa[3].displacementSrss);
    EXPECT_NEAR(cellValue(window->rsaTable, 3, 2), rsa[3].displacementCqc, 5e-4 * rsa[3].displacementCqc);
    // The ratios are checked with an absolute tolerance, which three decimals satisfy: 0.9876
    // shown as 0.988 is off by 0.0004.
    EXPECT_NEAR(cellValue(window->rsaTable, 3, 3), rsa[3].displacementSrss / roofPeak, 5e-4);
    EXPECT_NEAR(cellValue(window->rsaTable, 3, 4), rsa[3].displacementCqc / roofPeak, 5e-4);
    EXPECT_NEAR(cellValue(window->rsaTable, 0, 11), rsa[0].shearSrss / std::fabs(peaks.stories[1].shear.value), 5e-4);
}

TEST_F(PeaksWindowTest, SavesTheTablesAsTheirCsvAndTheChartAsPng)
{
    calculate();
    app::PeaksWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    const std::string peaksText = files::peaksCsv(response::storyPeaks(*form->lastCalculation()));
    const std::string modesText = files::modesCsv(response::modalProperties(*form->lastCalculation()));
    // Five line breaks are one for each of the 4 stories and one more, which guards against
    // comparing the saved file with an empty or shortened text.
    ASSERT_EQ(std::count(peaksText.begin(), peaksText.end(), '\n'), 5);

    struct Case {
        QPushButton* button;
        const char* file;
        QByteArray expected; // empty: an image
    };
    // The chart comes last because the check after the loop looks at the filter of the last dialog
    // shown.
    for (const Case& c : {Case{window->saveStoriesButton, "p.csv", QByteArray::fromStdString(peaksText)},
                          Case{window->saveModesButton, "m.csv", QByteArray::fromStdString(modesText)},
                          Case{window->saveChartButton, "e.png", {}}}) {
        // The file name is queued before the click, because the save has run to its end by the
        // time `click()` returns.
        seam.answers.push_back(path(c.file));
        c.button->click();
        EXPECT_TRUE(seam.errors.empty());
        if (c.expected.isEmpty())
            EXPECT_EQ(QImage(path(c.file)).convertToFormat(window->chart().format()), window->chart());
        else
            EXPECT_EQ(bytes(path(c.file)), c.expected) << c.file;
    }
    EXPECT_EQ(seam.shown.back().Filter, QStringLiteral("PNG 图像|*.png"));
}

TEST_F(PeaksWindowTest, ChartDrawsBothEnvelopes)
{
    calculate();
    app::PeaksWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    const QImage& chart = window->chart();
    int red = 0, blue = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) {
            const QColor color = chart.pixelColor(x, y);
            // Only exact pen colours count, so blended edge pixels are left out, and each colour
            // counts only in its own half. An envelope drawn on the wrong side adds nothing.
            red += color == QColor(200, 0, 0) && x < chart.width() / 2;
            blue += color == QColor(0, 0, 200) && x >= chart.width() / 2;
        }
    EXPECT_GT(red, 200);  // the displacement envelope, left
    EXPECT_GT(blue, 200); // the drift envelope, right
}

TEST(EnvelopeChart, TickStepsAreRound)
{
    struct Case {
        double extent;
        int maxTicks;
        double step;
    };
    // The step is the smallest of the 1, 2, 5 series that fits the extent into `maxTicks`
    // intervals. For 12.3 and 5, a step of 2 gives 6.15 intervals and 5 gives 2.46, so 5 is taken;
    // for 10.0, a step of 2 gives exactly 5, which still fits. An extent of 0 yields 1.
    for (const Case& c : {Case{12.3, 5, 5.0}, Case{10.0, 5, 2.0}, Case{0.0734, 5, 0.02}, Case{100, 10, 10},
                          Case{4, 10, 0.5}, Case{37, 10, 5}, Case{0, 5, 1}})
        EXPECT_DOUBLE_EQ(views::roundTickStep(c.extent, c.maxTicks), c.step) << c.extent;
}

TEST_F(PeaksWindowTest, OpenWindowsFollowTheLatestCalculationAndNameIt)
{
    calculate();
    app::PeaksWindow* peaks = openWindow();
    SpectrumWindow* spectrum = openSpectrumWindow();
    ASSERT_NE(peaks, nullptr);
    ASSERT_NE(spectrum, nullptr);
    const QString first = QStringLiteral("计算 #1：模型 未保存，4 层，地震记录 GM1.TXT × 1000，阻尼比 0.05，时间间隔 0.02 s，1000 步");
    EXPECT_EQ(peaks->summaryLabel->text(), first);
    EXPECT_EQ(spectrum->summaryLabel->text(), first);
    // Copied as a plain number now, because the open window replaces its peaks when the second
    // calculation completes.
    const double roofBefore = peaks->peaks().stories[4].displacement.value;

    // A saved model, another multiplier: both windows show the new calculation and say which.
    seam.answers = {path("house.dat")};
    form->N7->trigger();
    form->Edit3->setText(QStringLiteral("500"));
    calculate();
    const QString second = QStringLiteral("计算 #2：模型 house.dat，4 层，地震记录 GM1.TXT × 500，阻尼比 0.05，时间间隔 0.02 s，1000 步");
    EXPECT_EQ(peaks->summaryLabel->text(), second);
    EXPECT_EQ(spectrum->summaryLabel->text(), second);
    EXPECT_EQ(peaks->windowTitle(), QStringLiteral("峰值响应 — 计算 #2"));
    // The response is linear in the record, so going from × 1000 to × 500 halves it. Scaling by a
    // power of two is exact in binary floating point, which is why no wider tolerance is needed.
    EXPECT_DOUBLE_EQ(peaks->peaks().stories[4].displacement.value, roofBefore / 2);
    EXPECT_EQ(peaks->peaks().stories[4].displacement.value,
              response::storyPeaks(*form->lastCalculation()).stories[4].displacement.value);
    EXPECT_EQ(spectrum->storyPeaks().back().displacementSrss,
              response::responseSpectrumAnalysis(*form->lastCalculation()).back().displacementSrss);

    // The menu again raises the same window instead of a second one over it.
    form->peaksAction->trigger();
    EXPECT_EQ(form->findChildren<app::PeaksWindow*>().size(), 1);

    // A run that does not complete leaves them on #2, saying so.
    EXPECT_TRUE(peaks->earlierLabel->isHidden());
    // A stiffness or mass cell that is not a number makes the run end with an error, so
    // calculation #2 remains the last completed one.
    form->StringGrid1->setCell(1, 2, QStringLiteral("x"));
    form->Button2->click();
    ASSERT_FALSE(seam.errors.empty());
    // `isHidden()` reports the label's own state, whether or not its window is on screen.
    EXPECT_FALSE(peaks->earlierLabel->isHidden());
    EXPECT_FALSE(spectrum->earlierLabel->isHidden());
    EXPECT_TRUE(peaks->earlierLabel->text().contains(QStringLiteral("较早的计算 #2")));
    EXPECT_EQ(peaks->summaryLabel->text(), second);
}

TEST_F(PeaksWindowTest, BothWindowsSaveTheResponseSpectrumTableAndShowFourDigits)
{
    calculate();
    app::PeaksWindow* peaks = openWindow();
    SpectrumWindow* spectrum = openSpectrumWindow();
    ASSERT_NE(peaks, nullptr);
    ASSERT_NE(spectrum, nullptr);
    const auto rsa = response::responseSpectrumAnalysis(*form->lastCalculation());
    const QByteArray expected = QByteArray::fromStdString(files::rsaCsv(rsa));
    // The answers are used in the order of the clicks: the peaks window writes a.csv, the spectrum
    // window b.csv.
    seam.answers = {path("a.csv"), path("b.csv")};
    peaks->saveRsaButton->click();
    spectrum->saveRsaButton->click();
    ASSERT_TRUE(seam.errors.empty());
    EXPECT_EQ(bytes(path("a.csv")), expected);
    EXPECT_EQ(bytes(path("b.csv")), expected);
    // Every value of the spectrum window's table reads back to four significant digits.
    for (int row = 0; row < spectrum->rsaTable->rowCount(); ++row)
        for (int column = 1; column < spectrum->rsaTable->columnCount(); ++column) {
            // This table runs from the roof down, the reverse of the peaks window's: with 4
            // stories, row 0 is `rsa[3]` and row 3 is `rsa[0]`.
            const response::StoryRsa& story = rsa[rsa.size() - 1 - static_cast<std::size_t>(row)];
            // The order is that of table columns 1 to 6. A value column added to the table needs
            // an entry here too, or `values[column - 1]` reads past the end.
            const double values[] = {story.displacementSrss, story.displacementCqc, story.driftSrss,
                                     story.driftCqc,         story.shearSrss,       story.shearCqc};
            const double shown = cellValue(spectrum->rsaTable, row, column);
            const double value = values[column - 1];
            EXPECT_NEAR(shown, value, std::fabs(value) * 5e-4) << row << "," << column;
        }
}

// 峰值响应 open over a long 计算 of a tall building: the event loop answers
// throughout, after the integration as during it, and 取消 stops the run.
TEST_F(PeaksWindowTest, ALongCalculationKeepsTheWindowAnsweringAndCancelStopsIt)
{
    constexpr int kStories = 100;
    // A short record: the run's length is its 100,000 steps, not the reading.
    QByteArray record;
    for (int s = 0; s < 2000; ++s)
        record += QByteArray::number(300.0 * std::sin(0.037 * s)) + "\r\n";
    write(path("GM1.TXT"), record);
    // The story count is set first so that the grid has rows for all the stories filled below.
    // Column 1 then falls from 3.0 to 1.02 and column 2 from 3200 to 824 going up the building.
    form->SpinEdit1->setValue(kStories);
    for (int i = 1; i <= kStories; ++i) {
        form->StringGrid1->setCell(1, i, QString::number(3.0 - 2.0 * (i - 1) / kStories));
        form->StringGrid1->setCell(2, i, QString::number(3200.0 - 2400.0 * (i - 1) / kStories));
    }
    calculate(); // 1000 steps: a calculation for the window to open with
    app::PeaksWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    form->Edit5->setText(QStringLiteral("100000"));

    // Pressed once a tenth of the steps has run: the run is under way and far from done.
    const auto cancelUnderWay = [](QProgressDialog& dialog) {
        // The dialog owns the timer, so polling cannot outlive it and touch a dialog that is gone.
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll] {
            if (dialog.value() < 10)
                return;
            // Stopped before the click so that Cancel is pressed only once, even if events are
            // processed while the click is handled.
            poll->stop();
            QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
        });
        poll->start(20);
    };
    struct Case {
        bool cancel;
        int storiesCalculated;
        bool saysEarlier;
    };
    // The uncancelled run must come first: it becomes calculation #2, and the cancelled one then
    // has to leave the window on #2. That is why one title serves both cases.
    for (const Case& c : {Case{false, kStories, false}, Case{true, 0, true}}) {
        if (c.cancel) {
            form->stageRunner().setDialogDelay(0);
            form->stageRunner().setDialogShownHook(cancelUnderWay);
        }
        // Gaps between ticks: the building's modes are solved before the
        // first one, as they are with no window open.
        QElapsedTimer clock;
        qint64 lastTick = -1, longestGap = 0;
        QTimer ticks;
        // A blocked event loop delays the tick, so the block shows up as a gap: ticks at 50, 100
        // and 700 ms give 600, which fails the limit of 500. The first tick only sets the starting
        // point.
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (lastTick >= 0)
                longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
        });
        clock.start();
        ticks.start(50);
        form->Button2->click();
        QTest::qWait(120); // a tick after the click ends the last gap
        ticks.stop();
        form->stageRunner().setDialogDelay(500);
        form->stageRunner().setDialogShownHook({});

        EXPECT_LT(longestGap, 500) << "cancel " << c.cancel;
        EXPECT_TRUE(seam.errors.empty());
        EXPECT_EQ(ws.CALC_NSTORY, c.storiesCalculated) << "cancel " << c.cancel;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("峰值响应 — 计算 #2"));
        EXPECT_EQ(window->storyTable->rowCount(), kStories);
        EXPECT_EQ(window->earlierLabel->isHidden(), !c.saysEarlier) << "cancel " << c.cancel;
    }
}

// A completed 计算 whose values a result window was computing when 取消 was
// pressed: the calculation stands, the window keeps the earlier one whole and
// says so, and asked again it shows the latest.
TEST_F(PeaksWindowTest, CancelWhileAWindowComputesLeavesItOnTheEarlierCalculation)
{
    calculate();
    app::PeaksWindow* peaks = openWindow();
    SpectrumWindow* spectrum = openSpectrumWindow();
    ASSERT_NE(peaks, nullptr);
    ASSERT_NE(spectrum, nullptr);
    struct Case {
        QWidget* window;
        // Each window has a stage runner separate from the form's, so cancelling there stops the
        // window's own computing and not the integration.
        app::StageRunner& runner;
        QLabel* summary;
        QLabel* earlier;
        QAction* action;
        QString title;
    };
    const Case cases[] = {
        {peaks, peaks->stageRunner(), peaks->summaryLabel, peaks->earlierLabel, form->peaksAction,
         QStringLiteral("峰值响应 — 计算 #%1")},
        {spectrum, spectrum->stageRunner(), spectrum->summaryLabel, spectrum->earlierLabel, form->spectrumAction,
         QStringLiteral("反应谱 — 计算 #%1")},
    };
    int number = 1;
    for (const Case& c : cases) {
        const QString summary = c.summary->text();
        const int shown = number;
        c.runner.setDialogDelay(0);
        c.runner.setDialogShownHook(
            [](QProgressDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton); });
        // On the first pass `number` goes from 1 to 2, giving multiplier 200 and calculation #2
        // while the window must stay on #1. The second pass uses 300 and #3, with the spectrum
        // window staying on #2, which it took over during the first pass.
        form->Edit3->setText(QString::number(100 * ++number)); // another multiplier, other peaks
        calculate();
        // Restored before the action is triggered below; with the hook still set, a dialog shown
        // then would be cancelled again.
        c.runner.setDialogDelay(500);
        c.runner.setDialogShownHook({});

        EXPECT_EQ(ws.CALC_NSTORY, 4);
        EXPECT_FALSE(form->memoLines().isEmpty());
        EXPECT_EQ(c.window->windowTitle(), c.title.arg(shown));
        EXPECT_EQ(c.summary->text(), summary);
        EXPECT_FALSE(c.earlier->isHidden());
        EXPECT_TRUE(c.earlier->text().contains(QStringLiteral("较早的计算 #%1").arg(shown))) << c.earlier->text().toStdString();

        c.action->trigger();
        EXPECT_EQ(c.window->windowTitle(), c.title.arg(number));
        EXPECT_TRUE(c.earlier->isHidden());
    }
}

namespace {

// A drift ratio beyond the limit chosen is marked in the table, in colour and
// in words, and the stories beyond it are counted beside the choice.
TEST_F(PeaksWindowTest, DriftRatiosBeyondTheChosenLimitAreMarkedAndCounted)
{
    // The script fills in the units dialog when the action opens it. The height has to be typed
    // before the button is clicked, as the click works from the text present at that moment.
    seam.dialogScript = [](QDialog& dialog) {
        auto& units = dynamic_cast<app::ModelUnitsDialog&>(dialog);
        units.modelUnitsBox->setCurrentText(QStringLiteral("t-kN-m"));
        units.recordUnitBox->setCurrentText(QStringLiteral("m/s2"));
        units.uniformHeight->setText(QStringLiteral("3"));
        units.uniformButton->click();
        return true;
    };
    form->unitsAction->trigger();
    // Cleared because the script casts whatever dialog it is given to `ModelUnitsDialog` and would
    // throw on another kind.
    seam.dialogScript = nullptr;
    form->Edit3->setText(QStringLiteral("1"));
    calculate();
    app::PeaksWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    int column = -1;
    // The column is found by the start of its heading; if none matches, `column` stays -1 and the
    // assertion stops the test before any cell is read.
    for (int c = 0; c < window->storyTable->columnCount(); ++c)
        if (window->storyTable->horizontalHeaderItem(c)->text().startsWith(QStringLiteral("层间位移角")))
            column = c;
    ASSERT_GE(column, 0);
    std::vector<int> counts;
    for (int choice = 0; choice < window->driftLimitBox->count(); ++choice) {
        window->driftLimitBox->setCurrentIndex(choice);
        const QString limitText = window->driftLimitBox->currentText().section(u' ', 0, 0);
        // Choice 0 means no limit. Otherwise the text before the first space is the limit, as a
        // fraction or a decimal: "1/550" gives 1.0 / 550, about 0.00182, and "0.02" is read as it
        // stands.
        const double limit = choice == 0 ? 0.0
                             : limitText.contains(u'/') ? 1.0 / limitText.section(u'/', 1).toDouble()
                                                        : limitText.toDouble();
        int beyond = 0;
        for (int row = 0; row < window->storyTable->rowCount(); ++row) {
            const double ratio = std::fabs(window->peaks().stories[row + 1].driftRatio.value);
            // A ratio exactly at the limit is not marked, and a limit of 0 marks nothing.
            const bool exceeds = limit > 0.0 && ratio > limit;
            beyond += exceeds;
            const QTableWidgetItem* cell = window->storyTable->item(row, column);
            EXPECT_EQ(cell->toolTip(), exceeds ? QStringLiteral("超过限值 ") + limitText : QString()) << choice;
            EXPECT_EQ(cell->background().color() == QColor(255, 220, 220), exceeds) << choice;
        }
        const QString note = window->driftLimitNote->text();
        EXPECT_EQ(note, choice == 0  ? QString()
                        : beyond > 0 ? QStringLiteral("%1 层超过 %2").arg(beyond).arg(limitText)
                                     : QStringLiteral("各层均不超过 ") + limitText);
        counts.push_back(beyond);
    }
    // These two checks make sure the loop met both outcomes, a limit with stories beyond it and
    // one with none. The second skips choice 0, whose count is zero by construction.
    EXPECT_GT(*std::max_element(counts.begin(), counts.end()), 0) << "some limit is exceeded";
    EXPECT_TRUE(std::count(counts.begin() + 1, counts.end(), 0) > 0) << "and some is not";
}

} // namespace
