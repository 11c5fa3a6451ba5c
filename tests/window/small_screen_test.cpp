// The windows on a 1024×600 netbook screen, in both languages: each opens
// inside the screen's available area, and every button can be seen whole.
// The main window keeps its fixed layout and scrolls instead.
#include "window/language.h"
#include "window/model_units_dialog.h"
#include "window/peaks_window.h"
#include "window/record_set_window.h"
#include "window/spectrum_window.h"
#include "window/window_placement.h"
#include "form_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>

#include <memory>

namespace {

// Runs the form's fixture once per language, because label lengths, and with them button widths
// and window sizes, change with the translation.
class SmallScreen : public FormTest, public ::testing::WithParamInterface<app::Language> {
protected:
    void SetUp() override
    {
        // A placement stored by an earlier test would otherwise decide where the windows open.
        QSettings().clear(); // first starts: centred
        // Installed before the base SetUp, so that the translation is already in force when the
        // form's texts are set.
        translators = std::make_unique<app::Translators>(GetParam());
        FormTest::SetUp();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the form goes first, while its translators still exist.
        FormTest::TearDown();
        translators.reset();
    }

    // The window's frame within the area, and each of its buttons shown whole within the window.
    static void expectFits(QWidget& window, const QRect& area)
    {
        // Lets pending layout and move events arrive, so the geometry read below is the settled
        // one.
        QApplication::processEvents();
        const QString name = window.metaObject()->className();
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << name.toStdString() << ": frame " << window.frameGeometry().x() << "," << window.frameGeometry().y()
            << " " << window.frameGeometry().width() << "×" << window.frameGeometry().height();
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            // isVisibleTo leaves out buttons that would stay hidden with the window shown, such as
            // those on a tab page not in front. Buttons without text have no label that could be
            // cut.
            if (!button->isVisibleTo(&window) || button->text().isEmpty() || qobject_cast<QScrollArea*>(window.parentWidget()))
                continue;
            // A button's own position is relative to its direct parent, so it is mapped to the
            // window before the two rectangles are compared.
            const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window.rect().contains(at)) << name.toStdString() << ": " << button->text().toStdString()
                                                    << " at " << at.x() << "," << at.y() << " outside "
                                                    << window.width() << "×" << window.height();
            // Lying inside the window is not enough: a layout can squeeze a button until its label
            // no longer fits.
            EXPECT_GE(button->width(), button->minimumSizeHint().width())
                << name.toStdString() << ": " << button->text().toStdString() << " is cut";
        }
    }

    std::unique_ptr<app::Translators> translators;
};

TEST_P(SmallScreen, EveryWindowOpensWithinTheScreenWithItsButtonsWhole)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Stops here on a screen of another size, since the fit checks below would then prove nothing
    // about a small one.
    ASSERT_EQ(area.size(), QSize(1024, 600)) << "the test's screen is not in use";

    // The main window scrolls its client, unchanged, within the screen.
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(form->frameGeometry()));
    auto* scroll = qobject_cast<QScrollArea*>(form->centralWidget());
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->widget(), nullptr);
    // The client is larger than the screen both ways, 1062 over 1024 and 718 over 600, so without
    // scrolling part of it could not be reached.
    EXPECT_EQ(scroll->widget()->size(), QSize(1062, 718));
    EXPECT_TRUE(scroll->widget()->isAncestorOf(form->Button2));
    scroll->ensureWidgetVisible(form->Button2);
    // visibleRegion is clipped by the scroll area's viewport, so it is empty while the button is
    // scrolled out of view. Being non-empty proves that at least part of it shows.
    EXPECT_FALSE(form->Button2->visibleRegion().isEmpty()) << "计算 can be scrolled to";
    calculate();

    form->peaksAction->trigger();
    auto* peaks = form->findChild<app::PeaksWindow*>();
    ASSERT_NE(peaks, nullptr);
    expectFits(*peaks, area);
    form->spectrumAction->trigger();
    auto* spectrum = form->findChild<SpectrumWindow*>();
    ASSERT_NE(spectrum, nullptr);
    expectFits(*spectrum, area);
    form->recordSetAction->trigger();
    auto* check = form->findChild<app::RecordSetWindow*>();
    ASSERT_NE(check, nullptr);
    expectFits(*check, area);
    int dialogs = 0;
    // Stands in for the user in each modal dialog: shows it so that it gets a real frame and
    // layout, measures it, then answers false, as if cancelled.
    seam.dialogScript = [&](QDialog& dialog) {
        ++dialogs;
        dialog.show();
        expectFits(dialog, area);
        return false;
    };
    check->selectButton->click(); // 从记录库选波…
    form->unitsAction->trigger();
    // One dialog from the button and one from the units action. Without this count, a dialog that
    // never opened would pass unmeasured.
    EXPECT_EQ(dialogs, 2);
}

// The last argument names the two runs. Test names must be unique, so a third language needs its
// own branch here or it would also be called English.
INSTANTIATE_TEST_SUITE_P(BothLanguages, SmallScreen,
                         ::testing::Values(app::Language::Chinese, app::Language::English),
                         [](const auto& info) { return info.param == app::Language::Chinese ? "Chinese" : "English"; });

} // namespace

namespace {

// Where the user left a window it opens again; a place saved on a larger
// screen comes back inside this one.
TEST(WindowPlacement, AWindowOpensWhereItWasLeftAndNeverOffTheScreen)
{
    QSettings().clear();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto open = [] {
        auto window = std::make_unique<QWidget>();
        app::keepPlacement(*window, QStringLiteral("test"), QSize(400, 300));
        window->show();
        QApplication::processEvents();
        return window;
    };
    auto first = open();
    EXPECT_EQ(first->size(), QSize(400, 300));
    // Halving odd sizes can shift a centre by a pixel on each axis, hence the allowance of 2.
    EXPECT_LE((first->frameGeometry().center() - area.center()).manhattanLength(), 2) << "centred the first time";
    first->move(60, 40);
    first->resize(500, 320);
    // Hidden before it is destroyed, as a user closing it would do; the next window under the same
    // key must then find this place.
    first->hide();
    first.reset();
    auto again = open();
    EXPECT_EQ(again->pos(), QPoint(60, 40));
    EXPECT_EQ(again->size(), QSize(500, 320));
    again->move(1800, 900); // a second monitor's place
    // Taller than the 600 of the small screen as well as far outside it, so moving the window back
    // is not enough: it must also shrink for its frame to fit.
    again->resize(900, 700);
    again->hide();
    again.reset();
    auto back = open();
    EXPECT_TRUE(area.contains(back->frameGeometry()));
    // Leaves no stored place behind for tests that run later.
    QSettings().clear();
}

} // namespace
