#include "form_fixture.h"

#include <QProgressDialog>
#include <QTest>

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

    EXPECT_EQ(stages, QStringList{QStringLiteral("积分振型方程 (integrating the modal equations)")});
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
