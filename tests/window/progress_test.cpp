#include "form_fixture.h"

#include <QProgressDialog>
#include <QScrollBar>
#include <QTest>

#include "analysis/report.h"

#include <functional>

TEST_F(FormTest, CancelInTheProgressDialogLeavesTheStateOfAFailure)
{
    calculate(); // an earlier calculation the cancelled one replaces
    ASSERT_EQ(ws.CALC_NSTORY, 4);
    form->stageRunner().setDialogDelay(0);
    QStringList stages;
    form->stageRunner().setDialogShownHook([&](QProgressDialog& dialog) {
        stages << dialog.labelText();
        QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
    });
    form->Button2->click();

    EXPECT_EQ(stages, QStringList{QStringLiteral("积分振型方程")});
    EXPECT_TRUE(seam.errors.empty()); // the user asked for it: no error box
    EXPECT_TRUE(form->memoLines().isEmpty());
    EXPECT_EQ(ws.CALC_NSTORY, 0);
    EXPECT_EQ(form->ComboBox2->count(), 4); // the story list of the earlier calculation stays
    form->ComboBox2->setItemIndex(0);
    form->Button1->click();
    ASSERT_EQ(seam.messages.size(), 1u); // the views refuse
    EXPECT_NE(seam.messages[0].indexOf(QStringLiteral("计算")), -1);
}

TEST_F(FormTest, AProgressDialogThatIsNotCancelledGivesTheFullReport)
{
    calculate();
    const QStringList report = form->memoLines();
    form->stageRunner().setDialogDelay(0);
    int dialogs = 0;
    form->stageRunner().setDialogShownHook([&](QProgressDialog&) { ++dialogs; });
    calculate();
    EXPECT_EQ(dialogs, 1); // integration and report in one pass over the steps
    EXPECT_EQ(form->memoLines(), report);
    EXPECT_EQ(ws.CALC_NSTORY, 4);
}

TEST_F(FormTest, CancelOrEscapeWhileTheReportIsWrittenLeavesNoReport)
{
    // Long enough that the dialog is up while the steps and the report run.
    form->Edit5->setText(QStringLiteral("100000"));
    form->Edit6->setText(QStringLiteral("0.005"));
    const std::function<void(QProgressDialog&)> presses[] = {
        [](QProgressDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton); },
        [](QProgressDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    };
    for (const auto& press : presses) {
        calculate(); // a report stands before the cancelled run
        ASSERT_FALSE(form->memoLines().isEmpty());
        form->stageRunner().setDialogDelay(0);
        form->stageRunner().setDialogShownHook(press);
        form->Button2->click();
        form->stageRunner().setDialogDelay(500);
        form->stageRunner().setDialogShownHook({});
        EXPECT_TRUE(seam.errors.empty());
        EXPECT_TRUE(form->memoLines().isEmpty());
        EXPECT_EQ(ws.CALC_NSTORY, 0);
    }
}

TEST_F(FormTest, ReportPaneHoldsExactlyTheReportsLines)
{
    form->SpinEdit1->setValue(12);
    for (int i = 1; i <= 12; ++i) {
        form->StringGrid1->setCell(1, i, QString::number(1 + i % 3));
        form->StringGrid1->setCell(2, i, QString::number(4000 - 150 * i));
    }
    form->Edit5->setText(QStringLiteral("3000"));
    calculate();
    const auto calculation = form->lastCalculation();
    ASSERT_NE(calculation, nullptr);
    QStringList expected = QString::fromStdString(analysis::formatReport(*calculation)).split(u'\n');
    expected.removeLast(); // the text's final line break ends the last line
    EXPECT_EQ(form->memoLines().size(), 16 + 7 * 12 + 3000);
    EXPECT_EQ(form->memoLines(), expected);
    // Scrolled to the end, the pane shows the last step's line.
    form->Memo2->verticalScrollBar()->setValue(form->Memo2->verticalScrollBar()->maximum());
    EXPECT_EQ(form->Memo2->line(form->Memo2->lineCount() - 1), expected.last());
}
