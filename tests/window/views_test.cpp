/*
 * Drives the form's mode, animation and story-history controls and checks what they leave in the
 * edit boxes, the drawn images and the shared workspace. A test usually calls calculate() first,
 * which fills ws, then sets a control and fires its handler or clicks its button. The views accept
 * those results only while SpinEdit1 holds the story count they were computed for. The refusal
 * test takes a ViewState beforehand and compares with it afterwards, so a half-applied change
 * shows up.
 */
#include "form_fixture.h"

#include "platform/number_text.h"
#include "views/story_history.h"

#include <QProgressDialog>
#include <QTest>

#include <functional>

namespace {

// Holds what a story-history action may change. The members are values, so a snapshot stays as it
// was when the form or ws changes later.
struct ViewState {
    QImage image3;
    QStringList memo;
    std::vector<double> storyHistory;
};

} // namespace

class ViewsTest : public FormTest {
protected:
    ViewState state() const { return {form->Image3->canvas().image(), form->memoLines(), ws.STORY_HIST}; }
    void expectUnchanged(const ViewState& before, const char* why)
    {
        EXPECT_EQ(form->Image3->canvas().image(), before.image3) << why;
        EXPECT_EQ(form->memoLines(), before.memo) << why;
        EXPECT_EQ(ws.STORY_HIST, before.storyHistory) << why;
    }
};

TEST_F(ViewsTest, ChoosingAModeShowsItsPeriodShapeAndFigure)
{
    calculate();
    // The combo box counts from 0 and the workspace arrays from 1, so item 1 is mode 2 and its
    // period is PERIOD[2].
    form->ComboBox1->setItemIndex(1);
    form->ComboBox1Change();
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("0.212"));
    EXPECT_EQ(form->Edit2->text(), QString::fromStdString(platform::formatFixed(1.0 / ws.PERIOD[2], 3)));
    QStringList components;
    for (int i = 1; i <= 4; ++i)
        components << form->StringGrid2->cell(1, i);
    EXPECT_EQ(components, (QStringList{"-0.438", "-0.540", "-0.100", "1.000"}));
    // Story 4's component of 1 puts its dot at x = 40; story 1's of -0.438 at x = 112.
    EXPECT_EQ(form->Image1->canvas().pixel(40, 20), platform::colors::red);
    // Both dots fit x = 90 - 50 * component: 90 - 50 is 40, and 90 + 21.9 rounds to 112.
    EXPECT_EQ(form->Image1->canvas().pixel(112, 215), platform::colors::red);
}

TEST_F(ViewsTest, ModeChoiceChangesNothingWithoutAValidCalculation)
{
    calculate();
    // The results are for four stories, so a count of five makes them unusable. Edit1 then keeps
    // 0.473, the period of mode 1, although item 2 stands for mode 3.
    form->SpinEdit1->setValue(5);
    const QImage before = form->Image1->canvas().image();
    form->ComboBox1->setItemIndex(2);
    form->ComboBox1Change();
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("0.473"));
    EXPECT_EQ(form->Image1->canvas().image(), before);
}

TEST_F(ViewsTest, AnimationStepsDrawsAndResumesWhereItStopped)
{
    calculate();
    form->Button3->click();
    EXPECT_TRUE(form->Timer1->isActive());
    // The phase moves by 5 a tick from 0, so eleven ticks reach -55. The twelfth gives -50, which
    // shows that the direction turns there.
    for (int tick = 0; tick < 11; ++tick)
        form->Timer1Timer();
    EXPECT_EQ(ws.ANIM_PHASE, -55);
    // Mode 1's top component of 1 at amplitude -55 stands at x = 145.
    EXPECT_EQ(form->Image1->canvas().pixel(145, 20), platform::colors::red);
    form->Timer1Timer();
    EXPECT_EQ(ws.ANIM_PHASE, -50);
    form->Button3->click();
    EXPECT_FALSE(form->Timer1->isActive());
    const QImage stopped = form->Image1->canvas().image();
    // Stopping leaves the phase and direction alone, so the first tick after a restart goes from
    // -50 to -45.
    form->Button3->click();
    form->Timer1Timer();
    EXPECT_EQ(ws.ANIM_PHASE, -45);
    EXPECT_NE(form->Image1->canvas().image(), stopped);

    // A tick without a valid calculation draws nothing but keeps counting.
    form->SpinEdit1->setValue(3);
    const QImage before = form->Image1->canvas().image();
    form->Timer1Timer();
    EXPECT_EQ(ws.ANIM_PHASE, -40);
    EXPECT_EQ(form->Image1->canvas().image(), before);
    form->Button3->click();
}

TEST_F(ViewsTest, StoryHistoryChartAndListingAgree)
{
    calculate();
    form->ComboBox2->setItemIndex(3); // the top story
    form->Button1->click();
    ASSERT_TRUE(seam.messages.empty());
    const std::vector<double> charted = ws.STORY_HIST;
    // Steps count from 1, so 1000 steps take 1001 slots. The listing leaves out slot 0, which puts
    // step 700 at listing[699].
    ASSERT_EQ(charted.size(), 1001u);
    // Hand superposition for the top story: PHI row 1 is all ones.
    double expected = 0;
    // The comparison below is exact, so the modes are added in the order 1 to 4; another order
    // could round differently in the last bits.
    for (int j = 1; j <= 4; ++j)
        expected = ws.MODAL_HIST[j][700] * 1.0 + expected;
    EXPECT_EQ(charted[700], expected);
    EXPECT_EQ(form->Image3->canvas().pixel(60, 100), platform::colors::black);

    form->Button5->click();
    EXPECT_EQ(ws.STORY_HIST, charted);
    const QStringList listing = form->memoLines();
    ASSERT_EQ(listing.size(), 1000);
    EXPECT_EQ(listing[699], QString::fromStdString(platform::formatScientific(expected, 6)));

    // The lowest story uses PHI's last row.
    form->ComboBox2->setItemIndex(0);
    form->Button5->click();
    double lowest = 0;
    for (int j = 1; j <= 4; ++j)
        lowest = ws.MODAL_HIST[j][10] * ws.PHI[4][j] + lowest;
    EXPECT_EQ(ws.STORY_HIST[10], lowest);

    // A smaller step count lists only the first steps.
    form->Edit5->setText(QStringLiteral("20"));
    form->Button5->click();
    EXPECT_EQ(form->memoLines().size(), 20);
    EXPECT_EQ(ws.STORY_HIST.size(), 21u);
}

TEST_F(ViewsTest, RefusalsChangeNothing)
{
    // Before any calculation.
    ViewState before = state();
    form->Button1->click();
    form->Button5->click();
    EXPECT_EQ(seam.messages.size(), 2u);
    expectUnchanged(before, "no calculation");

    calculate();
    form->Button1->click();
    // The snapshot is taken with a chart on display, so a refusal that cleared the image or the
    // history would fail the comparison.
    before = state();
    struct Case {
        const char* steps;
        int stories;
        const char* why;
    };
    const Case cases[] = {{"0", 4, "below 1"}, {"1001", 4, "above the computed"}, {"10", 5, "other story count"},
                          {"-3", 4, "negative"}};
    for (const Case& c : cases) {
        seam.messages.clear();
        form->Edit5->setText(QString::fromLatin1(c.steps));
        form->SpinEdit1->setValue(c.stories);
        form->Button1->click();
        form->Button5->click();
        EXPECT_EQ(seam.messages.size(), 2u) << c.why;
        expectUnchanged(before, c.why);
    }
    form->SpinEdit1->setValue(4);
    form->Edit5->setText(QStringLiteral("x"));
    // Text that does not parse is reported through seam.errors, while the out-of-range counts
    // above went to seam.messages.
    seam.errors.clear();
    form->Button5->click();
    EXPECT_EQ(seam.errors.size(), 1u);
    expectUnchanged(before, "not an integer");
    // One sample draws the empty frame.
    form->Edit5->setText(QStringLiteral("1"));
    form->Button1->click();
    EXPECT_EQ(form->Image3->canvas().pixel(200, 100), platform::colors::white);
}

TEST_F(ViewsTest, AnotherCalculateClearsTheStoryHistoryChart)
{
    struct Case {
        const char* name;
        std::function<void()> secondRun;
    };
    const Case cases[] = {
        {"completed", [&] { calculate(); }},
        {"cancelled",
         [&] {
             // Without a delay the dialog appears at once, and the hook clicks its button to
             // cancel the run. Both settings are put back afterwards so that a later calculate()
             // is not cancelled too.
             form->stageRunner().setDialogDelay(0);
             form->stageRunner().setDialogShownHook(
                 [](QProgressDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton); });
             form->Button2->click();
             form->stageRunner().setDialogDelay(500);
             form->stageRunner().setDialogShownHook({});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calculate();
        // Taken after calculate() and before a history is drawn, this is the picture the second
        // run must bring back.
        const QImage empty = form->Image3->canvas().image().copy();
        form->ComboBox2->setItemIndex(3);
        form->Button1->click();
        ASSERT_NE(form->Image3->canvas().image(), empty); // a history drawn
        form->Edit3->setText(QStringLiteral("500"));
        c.secondRun();
        form->Edit3->setText(QStringLiteral("1000"));
        EXPECT_EQ(form->Image3->canvas().image(), empty); // the old history is gone with its calculation
    }
}
