/*
 * Drives the main window through its own widgets and checks the texts, pixels and calculation
 * state that follow. The tests share the fixture's form, the ws state its handlers write to, and a
 * scripted seam that stands in for dialogs and message boxes. Control goes from a click, key or
 * menu action into the form's handler, which takes a queued file name from seam.answers and leaves
 * refusals in seam.errors. An answer must therefore be queued before the click that opens its
 * dialog. The tests go from layout and story table through calculation to record import and the
 * choice of the record at start-up.
 */
#include "form_fixture.h"

#include <functional>

#include "platform/number_text.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// ---- Start-up and the story table ---------------------------------------------

TEST_F(FormTest, StartsWithTheWholeWindowAndTheDefaultModel)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("MDOF多自由度体系时程分析方法（振型叠加法）"));
    // The height matches the status bar in the table below: it starts at 699 and is 19 high, which
    // ends at 718.
    EXPECT_EQ(form->centralWidget()->size(), QSize(1062, 718));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->font().family(), QStringLiteral("Arial"));
    // A size in pixels keeps the text in proportion to the fixed pixel geometry, whatever the
    // screen's resolution.
    EXPECT_EQ(form->font().pixelSize(), 11);
    // The report lines are padded with spaces into columns, which line up only in a fixed-pitch
    // font.
    EXPECT_EQ(form->Memo2->font().family(), QStringLiteral("Courier New"));

    // The caption is compared only for buttons, line edits and group boxes; the other widgets
    // leave it empty.
    struct Place {
        QWidget* widget;
        QRect geometry;
        QString caption;
    };
    // Geometry is relative to the parent widget. Image1, 180 x 300 at (1, 1), leaves a one-pixel
    // border inside the 182 x 302 of Panel1.
    const Place places[] = {
        {form->GroupBox1, {8, 8, 209, 345}, QStringLiteral("楼层信息")},
        {form->SpinEdit1, {72, 16, 129, 23}, {}},
        {form->StringGrid1, {8, 48, 192, 289}, {}},
        {form->StatusBar1, {0, 699, 1062, 19}, {}},
        {form->GroupBox2, {224, 8, 185, 97}, QStringLiteral("结果")},
        {form->ComboBox1, {96, 16, 81, 20}, {}},
        {form->Panel1, {416, 16, 182, 302}, {}},
        {form->Image1, {1, 1, 180, 300}, {}},
        {form->StringGrid2, {224, 112, 185, 241}, {}},
        {form->Button2, {440, 328, 75, 25}, QStringLiteral("计算")},
        {form->Button3, {520, 328, 75, 25}, QStringLiteral("动画")},
        {form->Memo2, {8, 388, 587, 293}, {}},
        {form->Panel2, {604, 90, 437, 241}, {}},
        {form->Image2, {1, 1, 435, 239}, {}},
        {form->ComboBox2, {720, 343, 105, 22}, {}},
        {form->Button4, {966, 337, 75, 25}, QStringLiteral("导入地震波")},
        {form->Image3, {1, 1, 435, 217}, {}},
        {form->Button5, {884, 596, 75, 25}, QStringLiteral("显示文本")},
        {form->Button1, {965, 595, 75, 25}, QStringLiteral("显示时程")},
        {form->Edit3, {706, 8, 121, 22}, QStringLiteral("1000")},
        {form->Edit4, {706, 36, 121, 22}, QStringLiteral("0.05")},
        {form->Edit6, {904, 8, 121, 22}, QStringLiteral("0.02")},
        {form->Edit5, {904, 36, 121, 22}, QStringLiteral("1000")},
    };
    for (const Place& place : places) {
        EXPECT_EQ(place.widget->geometry(), place.geometry) << place.widget->metaObject()->className();
        // qobject_cast yields null for a widget of another class, so each entry takes at most one
        // of these branches.
        if (auto* button = qobject_cast<QPushButton*>(place.widget)) {
            EXPECT_EQ(button->text(), place.caption);
        } else if (auto* edit = qobject_cast<QLineEdit*>(place.widget)) {
            EXPECT_EQ(edit->text(), place.caption);
        } else if (auto* box = qobject_cast<QGroupBox*>(place.widget)) {
            EXPECT_EQ(box->title(), place.caption);
        }
    }
    EXPECT_EQ(form->Label5->text(), QStringLiteral("地震波(Ground Motion Data)"));
    EXPECT_EQ(form->Label7->pos(), QPoint(613, 349));

    EXPECT_EQ(ws.NSTORY, 4);
    EXPECT_EQ(form->SpinEdit1->value(), 4);
    // One row more than there are stories, because row 0 holds the headings.
    EXPECT_EQ(form->StringGrid1->rowCount(), 5);
    EXPECT_EQ(form->StringGrid2->rowCount(), 5);
    // cell takes the column first, then the row: (1, 0) is the heading of column 1, and (0, i) is
    // the name of story i.
    EXPECT_EQ(form->StringGrid1->cell(1, 0), QStringLiteral("Mass"));
    EXPECT_EQ(form->StringGrid1->cell(2, 0), QStringLiteral("Stiff"));
    EXPECT_EQ(form->StringGrid2->cell(1, 0), QStringLiteral("Mode"));
    EXPECT_TRUE(form->StringGrid1->cell(0, 0).isEmpty());
    const char* masses[] = {"3", "2", "2", "1"};
    const char* stiffnesses[] = {"3200", "2400", "1600", "800"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(form->StringGrid1->cell(0, i), QStringLiteral("Story_%1").arg(i));
        EXPECT_EQ(form->StringGrid2->cell(0, i), QStringLiteral("Story_%1").arg(i));
        EXPECT_EQ(form->StringGrid1->cell(1, i), QString::fromLatin1(masses[i - 1]));
        EXPECT_EQ(form->StringGrid1->cell(2, i), QString::fromLatin1(stiffnesses[i - 1]));
    }
    // This starting line also serves later tests as the sign that the report pane has not been
    // touched.
    EXPECT_EQ(form->memoLines(), QStringList{QStringLiteral("Memo2")});
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 50);
    EXPECT_NE(ws.FILE_LINES, nullptr);

    // The widths add up to the window's 1062 pixels: 50 + 50 + 60 + 50 + 90 + 50 + 50 + 662.
    // Panels 0, 2 and 4 are captions for the values in 1, 3 and 5, and panel 7 names the record
    // the next calculation reads.
    const std::pair<QString, int> panels[] = {{QStringLiteral("楼层"), 50}, {"", 50}, {QStringLiteral("周期"), 60},
                                              {"", 50}, {QStringLiteral("迭代数"), 90}, {"", 50}, {"", 50},
                                              {QStringLiteral("计算用地震波: GM1.TXT，时间间隔 0.02 s（用户输入）"), 662}};
    ASSERT_EQ(form->StatusBar1->panelCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(form->StatusBar1->panelText(i), panels[i].first);
        EXPECT_EQ(form->StatusBar1->panelWidth(i), panels[i].second);
    }

    const std::vector<std::pair<QAction*, QString>> items{
        {form->N6, "打开"}, {form->N7, "保存"}, {form->N8, "退出"}, {form->N3, "计算"},
        {form->N5, "动画"}, {form->N4, "保存结果"}, {form->N10, "关于程序"}};
    for (const auto& [action, text] : items) {
        EXPECT_EQ(action->text(), text);
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(form->N1->title(), QStringLiteral("文件"));
    EXPECT_EQ(form->N2->title(), QStringLiteral("计算"));
    EXPECT_EQ(form->N9->title(), QStringLiteral("帮助"));
    EXPECT_EQ(form->useImportedRecordAction->text(), QStringLiteral("使用导入的地震波计算"));
    EXPECT_TRUE(form->useImportedRecordAction->isCheckable());
    // Off at the start, so calculations read GM1.TXT until the user asks for the imported record.
    EXPECT_FALSE(form->useImportedRecordAction->isChecked());
    EXPECT_TRUE(form->N2->actions().contains(form->useImportedRecordAction));

    EXPECT_EQ(form->SaveDialog1.Filter, QStringLiteral("数据文件|*.dat"));
    EXPECT_EQ(form->OpenDialog1.Filter, QStringLiteral("数据文件|*.dat"));
    EXPECT_EQ(form->SaveDialog2.Filter, QStringLiteral("输出文件|*.out"));
    EXPECT_EQ(form->SaveDialog2.DefaultExt, QStringLiteral("*.out"));

    // Tab order.
    const QList<QWidget*> order{form->SpinEdit1, form->StringGrid1, form->ComboBox1, form->Edit1, form->Edit2,
                                form->StringGrid2, form->Button2, form->Button3, form->Memo2, form->ComboBox2,
                                form->Button1, form->Edit3, form->Edit4, form->Edit5, form->Edit6, form->Button4,
                                form->Button5};
    // Stops one short of the end, as each step compares a widget with its successor.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        // Qt's focus chain also holds widgets that never take the focus, such as labels and
        // panels; these are passed over.
        QWidget* next = order[i]->nextInFocusChain();
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        // Compound widgets put their inner parts in the chain too. The stop may be the expected
        // widget, something that contains it, or a child of the current one, such as a spin box's
        // line edit.
        EXPECT_TRUE(next == order[i + 1] || next->isAncestorOf(order[i + 1]) || order[i]->isAncestorOf(next)) << i;
    }
}

TEST_F(FormTest, SpinEditStaysWithinTwoToOneHundredAndNotifiesOnlyChanges)
{
    // Typing is blocked; the Up and Down keys step by one.
    QTest::keyClicks(form->SpinEdit1, QStringLiteral("7"));
    EXPECT_EQ(ws.NSTORY, 4);
    QTest::keyClick(form->SpinEdit1, Qt::Key_Up);
    EXPECT_EQ(ws.NSTORY, 5);
    QTest::keyClick(form->SpinEdit1, Qt::Key_Down);
    EXPECT_EQ(ws.NSTORY, 4);

    // The spy is attached after the key presses, so its count starts from zero at a value of 4.
    QSignalSpy changes(form->SpinEdit1, &QSpinBox::valueChanged);
    EXPECT_TRUE(form->SpinEdit1->findChild<QLineEdit*>()->isReadOnly());
    form->SpinEdit1->setValue(4); // the value already shown
    EXPECT_EQ(changes.count(), 0);
    // 250 is cut to the upper limit of 100: one change, and 101 grid rows with the heading.
    form->SpinEdit1->setValue(250);
    EXPECT_EQ(ws.NSTORY, 100);
    EXPECT_EQ(form->StringGrid1->rowCount(), 101);
    form->SpinEdit1->stepUp(); // the up button at 100
    EXPECT_EQ(changes.count(), 1);
    // -3 is raised to the lower limit of 2, the second change. The step down that follows has
    // nowhere to go and must not add a third.
    form->SpinEdit1->setValue(-3);
    EXPECT_EQ(ws.NSTORY, 2);
    form->SpinEdit1->stepDown();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(form->StringGrid2->rowCount(), 3);
}

TEST_F(FormTest, HiddenRowsKeepTheirTexts)
{
    // Results for four stories have to exist first, so that the test can show that resizing the
    // table leaves them alone.
    calculate();
    form->SpinEdit1->setValue(6);
    EXPECT_EQ(form->StringGrid1->cell(0, 6), QStringLiteral("Story_6"));
    EXPECT_TRUE(form->StringGrid1->cell(1, 5).isEmpty());
    // The model's index takes row, then column, while cell takes column, then row: index(6, 2) and
    // cell(2, 6) are the same cell.
    form->StringGrid1->model()->setData(form->StringGrid1->model()->index(6, 2), QStringLiteral("500"));
    form->SpinEdit1->setValue(3);
    EXPECT_EQ(form->StringGrid1->rowCount(), 4);
    EXPECT_EQ(ws.NSTORY, 3);
    // NSTORY follows the spin box, while CALC_NSTORY belongs to the last calculation. The two may
    // differ until the next one runs, so code reading results has to use the latter.
    EXPECT_EQ(ws.CALC_NSTORY, 4); // the results stay
    // Four modes plus the unused slot 0.
    EXPECT_EQ(ws.PHI.size(), 5u);
    // Growing the table again brings back row 6 as edited and row 4 with its starting mass, so
    // shrinking only hid them.
    form->SpinEdit1->setValue(6);
    EXPECT_EQ(form->StringGrid1->cell(2, 6), QStringLiteral("500"));
    EXPECT_EQ(form->StringGrid1->cell(1, 4), QStringLiteral("1"));
}

TEST_F(FormTest, MenuItemsClickTheirButtons)
{
    QSignalSpy calculateClicks(form->Button2, &QPushButton::clicked);
    QSignalSpy animateClicks(form->Button3, &QPushButton::clicked);
    form->N3->trigger();
    EXPECT_EQ(calculateClicks.count(), 1);
    // 1044 lines in all; the 1000 matches the step count that Edit5 holds at the start.
    EXPECT_EQ(form->memoLines().size(), 16 + 28 + 1000);
    // The same entry starts and stops the animation: the first trigger sets the timer running and
    // the second halts it, without calculating again.
    form->N5->trigger();
    EXPECT_EQ(animateClicks.count(), 1);
    EXPECT_TRUE(form->Timer1->isActive());
    form->N5->trigger();
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(calculateClicks.count(), 1);
}

TEST_F(FormTest, AboutBoxHasThreeLinesSeparatedByCarriageReturns)
{
    form->N10->trigger();
    EXPECT_TRUE(seam.messages.empty()); // not over the window but centred on the screen
    ASSERT_EQ(seam.screenCentredMessages.size(), 1u);
    // Three parts mean exactly two carriage returns. Line feeds are ruled out separately below.
    EXPECT_EQ(seam.screenCentredMessages[0].split(u'\r').size(), 3);
    EXPECT_FALSE(seam.screenCentredMessages[0].contains(u'\n'));
    EXPECT_EQ(platform::applicationTitle(), QStringLiteral("MDOF振型叠加法程序"));
}

TEST_F(FormTest, ExitReleasesTheLineList)
{
    // A QPointer turns null when its object is destroyed, so it can still be tested after the
    // exit, when the plain pointer would dangle.
    QPointer<TForm1> window(form);
    form->N8->trigger();
    // The window goes by a deferred deletion, which waits for an event loop. None runs here, so
    // the test delivers the event itself.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ws.FILE_LINES, nullptr);
    // The fixture's pointer would otherwise still refer to the deleted window.
    form = nullptr;
}

TEST_F(FormTest, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    form->Edit3->setText(QStringLiteral("abc"));
    form->Button2->click();
    ASSERT_EQ(seam.errors.size(), 1u);
    EXPECT_TRUE(seam.errors[0].contains(QStringLiteral("“abc”不是有效的数"))) << seam.errors[0].toStdString();
    // The text was refused before the report pane was emptied, so the starting line is still
    // there.
    EXPECT_EQ(form->memoLines(), QStringList{QStringLiteral("Memo2")});
    form->Edit3->setText(QStringLiteral("1000"));
    // Dropped so that the next run starts with an empty error list.
    seam.errors.clear();
    calculate();
    EXPECT_EQ(form->memoLines().size(), 1044);
}

// ---- Calculate ------------------------------------------------------------------

TEST_F(FormTest, CalculateFillsModesStatusBarReportAndStories)
{
    calculate();
    EXPECT_EQ(form->StatusBar1->panelText(1), QStringLiteral("4"));
    EXPECT_EQ(form->StatusBar1->panelText(3), QStringLiteral("0.473"));
    // Only the sign is checked, since the number of iterations depends on how the solver
    // converges.
    EXPECT_GT(form->StatusBar1->panelText(5).toInt(), 0);
    EXPECT_TRUE(form->StatusBar1->panelText(6).isEmpty());
    ASSERT_EQ(form->ComboBox1->count(), 4);
    EXPECT_EQ(form->ComboBox1->itemText(3), QStringLiteral("mode 4"));
    EXPECT_EQ(form->ComboBox1->itemIndex(), 0);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("0.473"));
    // This fits the reciprocal of the unrounded period: 1/0.473 would give 2.114, while a period
    // near 0.4726 gives 2.116 and still shows as 0.473.
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("2.116"));
    // The shape is scaled so that its largest component, here the top story's, reads 1.
    EXPECT_EQ(form->StringGrid2->cell(1, 4), QStringLiteral("1.000"));
    EXPECT_EQ(form->StringGrid2->cell(1, 1), QStringLiteral("0.235"));
    ASSERT_EQ(form->ComboBox2->count(), 4);
    EXPECT_EQ(form->ComboBox2->itemText(0), QStringLiteral("STORY1"));
    EXPECT_EQ(form->ComboBox2->itemText(3), QStringLiteral("STORY4"));
    EXPECT_EQ(form->ComboBox2->itemIndex(), 0);
    const QStringList report = form->memoLines();
    ASSERT_EQ(report.size(), 1044);
    EXPECT_EQ(report[0], QString());
    // The first row of the stiffness matrix scaled by the masses: (3200 + 2400)/3 = 1866.7 on the
    // diagonal and -2400/√(3·2) = -979.8 beside it. Each value fills 12 characters.
    EXPECT_EQ(report[2], QStringLiteral("  1.867E+003 -9.798E+002  0.000E+000  0.000E+000"));
    // The record's chart and mode 1's figure are drawn.
    EXPECT_EQ(form->Image2->canvas().pixel(60, 100), platform::colors::black);
    EXPECT_EQ(form->Image1->canvas().pixel(90 - 50, 20), platform::colors::red); // top story at component 1
}

TEST_F(FormTest, CalculateStopsOnAnEmptyNewRowAfterDrawingTheRecord)
{
    calculate();
    // The new fifth row has no mass or stiffness yet, which is what stops the calculation.
    form->SpinEdit1->setValue(5);
    const QImage chartBefore = form->Image2->canvas().image();
    // Half the earlier multiplier changes the curve's height, so a redraw can be told from the old
    // picture.
    form->Edit3->setText(QStringLiteral("500"));
    form->Button2->click();
    ASSERT_EQ(seam.errors.size(), 1u);
    EXPECT_TRUE(seam.errors[0].contains(QStringLiteral("Story_5")));
    EXPECT_NE(form->Image2->canvas().image(), chartBefore); // redrawn at the new scale
    EXPECT_EQ(form->memoLines().size(), 1044);              // the report pane is emptied only later
    EXPECT_EQ(form->ComboBox2->count(), 4);
    // A failed run leaves no valid results behind, even though the old report and story list are
    // still on show. Zero is the mark for that.
    EXPECT_EQ(ws.CALC_NSTORY, 0);
}

TEST_F(FormTest, MissingRecordIsNamed)
{
    // Removed once the window is up: the error shows that the file is read at the click, not kept
    // from start-up.
    QFile::remove(path("GM1.TXT"));
    form->Button2->click();
    ASSERT_EQ(seam.errors.size(), 1u);
    EXPECT_TRUE(seam.errors[0].contains(QStringLiteral("无法打开文件“GM1.TXT”")));
    // The working folder it was looked up in, as an absolute path.
    EXPECT_TRUE(seam.errors[0].contains(QStringLiteral("文件夹“%1”中没有此文件").arg(QDir::currentPath())))
        << seam.errors[0].toStdString();
}

// ---- The record import --------------------------------------------------------------

TEST_F(FormTest, ImportReadsScalesAndDrawsARecord)
{
    write(path("three.txt"), "0.1\r\n-0.25\r\n2E-2\r\n");
    seam.answers = {path("three.txt")};
    form->Button4->click();
    ASSERT_TRUE(seam.errors.empty());
    EXPECT_EQ(seam.shown.back().Filter,
              QStringLiteral("GM_Data|*.txt|PEER AT2|*.AT2;*.at2|时间-数值|*.csv;*.txt;*.dat|所有文件|*"));
    EXPECT_EQ(seam.shown.back().DefaultExt, QStringLiteral("*.txt"));
    EXPECT_EQ(ws.GM_COUNT, 3);
    // The samples take indices 1 to 3, with one more slot before and one after them.
    EXPECT_EQ(ws.GM_ACC.size(), 5u);
    // Each value is multiplied by the 1000 in Edit3: 0.1 becomes 100, -0.25 becomes -250 and 2E-2
    // becomes 20.
    EXPECT_EQ(ws.GM_ACC[1], 100.0);
    EXPECT_EQ(ws.GM_ACC[2], -250.0);
    EXPECT_EQ(ws.GM_ACC[3], 20.0);
    // The file states no time step, so the one typed in Edit6 is used.
    EXPECT_EQ(ws.GM_DT, 0.02);
    EXPECT_EQ(form->Image2->canvas().pixel(404, 100), platform::colors::black);

    // A line that is not a number: refused, the record stays.
    write(path("bad.txt"), "0.1\r\nabc\r\n2E-2\r\n");
    seam.answers = {path("bad.txt")};
    form->Button4->click();
    ASSERT_EQ(seam.errors.size(), 1u);
    EXPECT_TRUE(seam.errors[0].contains(QStringLiteral("第 2 行"))) << seam.errors[0].toStdString();
    // The first line of the refused file was readable, yet nothing of it is taken over: a record
    // is replaced as a whole or not at all.
    EXPECT_EQ(ws.GM_COUNT, 3);
    // The import's dialog offers the record last chosen, never the model file.
    EXPECT_EQ(seam.shown.back().FileName, path("three.txt"));

    // A cancel still redraws the chart and leaves the record filter set.
    form->Image2->canvas().rectangle(0, 0, 435, 239);
    seam.answers = {std::nullopt};
    form->Button4->click();
    EXPECT_EQ(form->Image2->canvas().pixel(60, 100), platform::colors::black);
    EXPECT_EQ(form->OpenDialog1.Filter, QStringLiteral("数据文件|*.dat")); // the model file's dialog is untouched

    // A record with a byte-order mark reads like one without.
    write(path("bom.txt"), "\xEF\xBB\xBF" "1\r\n2\r\n");
    seam.answers = {path("bom.txt")};
    form->Button4->click();
    // Two samples, so the mark was neither refused nor counted as a value of its own; the second
    // is 2 · 1000.
    EXPECT_EQ(ws.GM_COUNT, 2);
    EXPECT_EQ(ws.GM_ACC[2], 2000.0);
}

TEST_F(FormTest, ImportAfterCalculateLeavesTheHistories)
{
    calculate();
    const matrx2 histories = ws.MODAL_HIST;
    write(path("two.txt"), "1\n2\n");
    seam.answers = {path("two.txt")};
    form->Button4->click();
    // From here until the next calculation the loaded record and the histories belong to different
    // records.
    EXPECT_EQ(ws.GM_COUNT, 2);
    EXPECT_EQ(ws.MODAL_HIST, histories);
}

// What 计算 reads after an import, with the menu entry 使用导入的地震波计算 off or on.
TEST_F(FormTest, ImportedRecordIsCalculatedOnlyWhileTheMenuEntryIsOn)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(MDOF_SOURCE_DIR "/tests/files/fixtures/synthetic_pulse.AT2"),
                            path("synthetic_pulse.AT2")));
    write(path("three.txt"), "0.1\r\n-0.25\r\n2E-2\r\n");
    struct Case {
        const char* file;
        bool entryOn;
        const char* timeStepBox; // 时间间隔 after the import
        const char* stepsBox;    // 总计算步数 after the import: the imported record's length
        const char* status;
        const char* statusAfter; // after 计算: how much of the record a short step count analysed
        int samplesCalculated;
        double secondSample; // GM_ACC[2] after 计算
        double timeStep;     // GM_DT after 计算
    };
    // The file's second value, 0.0125 g, comes to 0.0125 · 9.80665 · 1000 ≈ 122.58.
    const double at2Second = 0.0125 * 9.80665 * 1000; // g to m/s², times the multiplier
    // With the entry on, the AT2 file replaces both boxes, while three.txt states no step and sets
    // only the step count. With it off, both boxes stay as typed and GM1.TXT is read: 1000 steps
    // of 0.02 s cover 20 s of its 2000 · 0.02 = 40 s, hence the added remark.
    const Case cases[] = {
        {"synthetic_pulse.AT2", true, "0.01", "12",
         "计算用地震波: synthetic_pulse.AT2，时间间隔 0.01 s（取自 synthetic_pulse.AT2）",
         "计算用地震波: synthetic_pulse.AT2，时间间隔 0.01 s（取自 synthetic_pulse.AT2）", 12, at2Second, 0.01},
        {"synthetic_pulse.AT2", false, "0.02", "1000", "计算用地震波: GM1.TXT，时间间隔 0.02 s（用户输入）",
         "计算用地震波: GM1.TXT，时间间隔 0.02 s（用户输入）（只算了前 20 s，共 40 s）", 2000, 0.0, 0.02},
        {"three.txt", true, "0.02", "3", "计算用地震波: three.txt，时间间隔 0.02 s（用户输入）",
         "计算用地震波: three.txt，时间间隔 0.02 s（用户输入）", 3, -250.0, 0.02},
        {"three.txt", false, "0.02", "1000", "计算用地震波: GM1.TXT，时间间隔 0.02 s（用户输入）",
         "计算用地震波: GM1.TXT，时间间隔 0.02 s（用户输入）（只算了前 20 s，共 40 s）", 2000, 0.0, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.entryOn ? " on" : " off"));
        // The entry is switched before the boxes are filled, because switching it can itself
        // rewrite them. Each pass thus starts from 0.02 and 1000.
        form->useImportedRecordAction->setChecked(c.entryOn);
        form->Edit6->setText(QStringLiteral("0.02"));
        form->Edit5->setText(QStringLiteral("1000"));
        seam.answers = {path(c.file)};
        form->Button4->click();
        ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
        EXPECT_EQ(form->Edit6->text(), QString::fromUtf8(c.timeStepBox));
        EXPECT_EQ(form->Edit5->text(), QString::fromUtf8(c.stepsBox));
        EXPECT_EQ(form->StatusBar1->panelText(7), QString::fromUtf8(c.status));
        calculate();
        EXPECT_EQ(form->StatusBar1->panelText(7), QString::fromUtf8(c.statusAfter));
        EXPECT_EQ(ws.GM_COUNT, c.samplesCalculated);
        EXPECT_EQ(ws.GM_DT, c.timeStep);
        // In the rows with the entry off, secondSample is only a filler and is not compared.
        if (c.entryOn) {
            EXPECT_DOUBLE_EQ(ws.GM_ACC[2], c.secondSample);
        }
    }

    // Switching the entry names the record the next 计算 reads at once.
    form->useImportedRecordAction->setChecked(true);
    // three.txt was last imported while the entry was off; the import was kept all the same, and
    // switching on makes it the record to read.
    EXPECT_EQ(form->StatusBar1->panelText(7), QStringLiteral("计算用地震波: three.txt，时间间隔 0.02 s（用户输入）"));
}

TEST_F(FormTest, SwitchingTheImportedRecordOffGivesTheUsersStepBack)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(MDOF_SOURCE_DIR "/tests/files/fixtures/synthetic_pulse.AT2"),
                            path("synthetic_pulse.AT2")));
    calculate();
    // The lambda runs at once, so the roof's history is captured as text before an import changes
    // anything.
    const QString roofWithGm1 = [&] {
        form->ComboBox2->setItemIndex(3);
        form->Button5->click();
        return form->memoLines().join(u'\n');
    }();
    struct Case {
        const char* name;
        std::function<void()> between; // after the record set the boxes, before switching off
        const char* timeStep;          // 时间间隔 after switching off
        const char* steps;             // 总计算步数 after switching off
    };
    const Case cases[] = {
        {"boxes untouched", [] {}, "0.02", "1000"},
        {"steps edited since", [&] { form->Edit5->setText(QStringLiteral("40")); }, "0.02", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are filled while the entry is off, so that 0.02 and 1000 count as the user's
        // own values when the record puts its own in their place.
        form->Edit6->setText(QStringLiteral("0.02"));
        form->Edit5->setText(QStringLiteral("1000"));
        form->useImportedRecordAction->setChecked(true);
        seam.answers = {path("synthetic_pulse.AT2")};
        form->Button4->click();
        // If the record had not replaced the step, getting 0.02 back below would prove nothing.
        ASSERT_EQ(form->Edit6->text(), QStringLiteral("0.01"));
        c.between();
        form->useImportedRecordAction->setChecked(false);
        EXPECT_EQ(form->Edit6->text(), QString::fromUtf8(c.timeStep));
        // An untouched step count returns to the user's 1000, but a 40 typed after the import is
        // the user's newer wish and stays.
        EXPECT_EQ(form->Edit5->text(), QString::fromUtf8(c.steps));
        EXPECT_EQ(form->StatusBar1->panelText(7),
                  QStringLiteral("计算用地震波: GM1.TXT，时间间隔 %1 s（用户输入）").arg(QString::fromUtf8(c.timeStep)));
    }
    // GM1.TXT is analysed at its own step again: the roof's history is the first calculation's.
    form->Edit5->setText(QStringLiteral("1000"));
    // The step count had to be restored first, since the last case left 40 in the box and the
    // history text would not match.
    calculate();
    EXPECT_EQ(ws.GM_DT, 0.02);
    form->ComboBox2->setItemIndex(3);
    form->Button5->click();
    EXPECT_EQ(form->memoLines().join(u'\n'), roofWithGm1);
}

TEST_F(FormTest, ImportedRecordRefusalsWhileTheMenuEntryIsOn)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(MDOF_SOURCE_DIR "/tests/files/fixtures/synthetic_pulse.AT2"),
                            path("pulse.AT2")));
    // Switching on with nothing imported is allowed and only named in the status bar; the refusal
    // comes when a calculation is asked for.
    form->useImportedRecordAction->setChecked(true);
    EXPECT_EQ(form->StatusBar1->panelText(7), QStringLiteral("计算用地震波: 未导入 (none imported)，时间间隔 0.02 s（用户输入）"));
    form->Button2->click();
    ASSERT_EQ(seam.errors.size(), 1u);
    EXPECT_TRUE(seam.errors[0].contains(QStringLiteral("no record has been imported")));
    EXPECT_EQ(ws.CALC_NSTORY, 0);

    // Imported first, switched on after: the record's own step still reaches 时间间隔.
    form->useImportedRecordAction->setChecked(false);
    seam.answers = {path("pulse.AT2")};
    form->Button4->click();
    // While the entry is off, an import leaves the time step box alone; switching it on below
    // brings in the record's 0.01.
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("0.02"));
    form->useImportedRecordAction->setChecked(true);
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("0.01"));
    // The entry is already on, so Qt sends no toggled signal and this call changes nothing.
    form->useImportedRecordAction->setChecked(true);

    // The record states 0.01 s: another step in 时间间隔 would stretch it in time.
    seam.answers = {path("pulse.AT2")};
    form->Button4->click();
    form->Edit6->setText(QStringLiteral("0.02"));
    form->Button2->click();
    // The list was not cleared after the first refusal, so the new message is at index 1.
    ASSERT_EQ(seam.errors.size(), 2u);
    EXPECT_TRUE(seam.errors[1].contains(QStringLiteral("'0.02' differs from the time step 0.01 s")))
        << seam.errors[1].toStdString();
}

// A mode whose raw components are all negative is drawn within the figure.
TEST_F(FormTest, SixStoryModeShapeStaysInsideItsPanel)
{
    form->SpinEdit1->setValue(6);
    const char* masses[] = {"5", "5", "2", "5", "4", "2"};
    const char* stiffnesses[] = {"2400", "800", "2400", "1600", "1600", "3200"};
    for (int i = 1; i <= 6; ++i) {
        form->StringGrid1->setCell(1, i, QString::fromLatin1(masses[i - 1]));
        form->StringGrid1->setCell(2, i, QString::fromLatin1(stiffnesses[i - 1]));
    }
    calculate();
    for (int mode = 0; mode < 6; ++mode) {
        form->ComboBox1->setItemIndex(mode);
        // The handler is called directly, so the test does not depend on whether an index set in
        // code notifies the form.
        form->ComboBox1Change();
        for (int i = 1; i <= 6; ++i) {
            const double component = platform::textToFloat(form->StringGrid2->cell(1, i).toStdString());
            // The limit holds when the shape is divided by its component of largest magnitude. Raw
            // values -0.2 and -0.8 then give 0.25 and 1; divided by -0.2 they would give 1 and 4,
            // and 4 · 50 pixels from an axis at x = 90 lies far outside the figure.
            EXPECT_LE(std::fabs(component), 1.0) << "mode " << mode + 1 << ", story " << i;
        }
    }
    form->ComboBox1->setItemIndex(0);
    form->ComboBox1Change();
    EXPECT_EQ(form->StringGrid2->cell(1, 6), QStringLiteral("1.000"));
    // The top story's mark, 50 pixels left of the axis at x = 90, with nothing red beyond the figure's edge.
    EXPECT_EQ(form->Image1->canvas().pixel(40, 20), platform::colors::red);
    const platform::Canvas& figure = form->Image1->canvas();
    // The outermost column on each side is scanned over the full height, since a line running out
    // of the figure would have to cross one of them.
    for (int y = 0; y < figure.height(); ++y) {
        EXPECT_NE(figure.pixel(0, y), platform::colors::red) << y;
        EXPECT_NE(figure.pixel(figure.width() - 1, y), platform::colors::red) << y;
    }
}

// Started where there is no GM1.TXT (the desktop menu starts the program in
// the home folder), the window says so at once and reads the example record
// installed beside the program; with no example either, it says what to do,
// and Calculate fails with the file's name rather than silently.
TEST_F(FormTest, WithoutGm1InTheFolderTheExampleRecordIsReadAndSaid)
{
    // The file has to be gone before chooseStartRecord runs, because that call looks in the
    // working folder first.
    ASSERT_TRUE(QFile::remove(path("GM1.TXT")));
    QTemporaryDir installed;
    // Lays out an installation in miniature: the call gets the bin folder, and the example is
    // found from there under the neighbouring share folder.
    ASSERT_TRUE(QDir(installed.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(installed.path()).mkpath(QStringLiteral("share/mdof/examples")));
    const QString example = installed.filePath(QStringLiteral("share/mdof/examples/GM1.TXT"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MDOF_SOURCE_DIR "/examples/GM1.TXT"), example));

    form->chooseStartRecord(installed.filePath(QStringLiteral("bin")));
    const QString said = form->StatusBar1->panelText(7);
    EXPECT_TRUE(said.contains(QStringLiteral("当前文件夹中没有 GM1.TXT，计算读取示例"))) << said.toStdString();
    // The canonical path resolves symbolic links, which a temporary folder may contain, and the
    // separators are those of the platform, as in the text shown.
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(QFileInfo(example).canonicalFilePath()))) << said.toStdString();
    calculate();
    EXPECT_EQ(form->StatusBar1->panelText(1), QStringLiteral("4"));
    EXPECT_EQ(form->StatusBar1->panelText(3), QStringLiteral("0.473")) << "the example is the record GM1.TXT holds";

    // A folder without an example beside it. The second call replaces the choice made by the
    // first, so the example read before is no longer used.
    QTemporaryDir bare;
    form->chooseStartRecord(bare.path());
    EXPECT_TRUE(form->StatusBar1->panelText(7).contains(QStringLiteral("中没有 GM1.TXT：请先导入地震波或打开工程")))
        << form->StatusBar1->panelText(7).toStdString();
    form->Button2->click();
    // Just one error: the calculation with the example went through, and only this click was
    // refused.
    ASSERT_EQ(seam.errors.size(), 1u);
    EXPECT_TRUE(seam.errors.front().contains(QStringLiteral("GM1.TXT"))) << seam.errors.front().toStdString();
}
