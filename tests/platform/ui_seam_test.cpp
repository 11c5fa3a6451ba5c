/*
 * Checks that the desktop seam puts a message box in the middle of the screen even when its parent
 * window stands off to one side, and that filter strings of name|patterns pairs come out in Qt's
 * file dialog form.
 */
#include "platform/ui_seam.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(DesktopSeam, ScreenCentredMessageIsCentredOnTheScreenNotOnTheWindow)
{
    QWidget window;
    window.setGeometry(371, 212, 300, 200); // well away from the middle of the screen
    window.show();
    platform::DesktopSeam seam(&window);

    QRect shownAt;
    // Queued before the message is shown, because the box has to be measured and accepted from
    // events handled inside that call; shownAt is read straight after it returns.
    QTimer::singleShot(0, [&shownAt] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                shownAt = box->frameGeometry();
                box->accept();
            }
    });
    seam.showScreenCentredMessage(QStringLiteral("one\rtwo\rthree"));

    ASSERT_TRUE(shownAt.isValid()) << "no box was shown";
    const QPoint middle = window.screen()->availableGeometry().center();
    EXPECT_LE((shownAt.center() - middle).manhattanLength(), 2) << shownAt.center().x() << "," << shownAt.center().y();
}

TEST(DesktopSeam, FiltersOfOneOrSeveralTypesReadAsQtSpellsThem)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("数据文件|*.dat"), QStringLiteral("数据文件 (*.dat)")},
        {QStringLiteral("GM_Data|*.txt|PEER AT2|*.AT2;*.at2"), QStringLiteral("GM_Data (*.txt);;PEER AT2 (*.AT2 *.at2)")},
        {QStringLiteral("所有文件|*"), QStringLiteral("所有文件 (*)")},
        {QStringLiteral("name without patterns"), QString()},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(platform::qtFileFilter(filter), expected) << filter.toStdString();
}
