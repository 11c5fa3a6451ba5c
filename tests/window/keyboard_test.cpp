#include "form_fixture.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

// The window as a person uses it: shown and active, so the focus moves.
class KeyboardTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    QModelIndex storyCell(int column, int row) const { return form->StringGrid1->model()->index(row, column); }

    // Types into a cell of the story table and stays in it, editor open.
    void typeIntoCell(int column, int row, const QString& text)
    {
        form->StringGrid1->setFocus(Qt::MouseFocusReason);
        form->StringGrid1->setCurrentIndex(storyCell(column, row)); // a new current cell opens its editor
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_NE(form->StringGrid1->indexWidget(storyCell(column, row)), nullptr) << "no editor opened";
    }

    QString focusName() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing");
    }
};

} // namespace

TEST_F(KeyboardTest, TabAndShiftTabWalkTheWholeTabOrder)
{
    const QList<QWidget*> order{form->SpinEdit1, form->StringGrid1, form->ComboBox1, form->Edit1, form->Edit2,
                                form->StringGrid2, form->Button2, form->Button3, form->Memo2, form->ComboBox2,
                                form->Button1, form->Edit3, form->Edit4, form->Edit5, form->Edit6, form->Button4,
                                form->Button5};
    form->SpinEdit1->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), order[0]);
    // The story table takes the focus into the editor it shows on its current cell.
    auto holds = [](QWidget* control) {
        QWidget* focus = QApplication::focusWidget();
        return focus == control || (qobject_cast<platform::StringGrid*>(control) && control->isAncestorOf(focus));
    };
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(holds(order[i])) << "Tab to #" << i << ", focus on " << focusName().toStdString();
    }
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(holds(order[i])) << "Shift+Tab to #" << i << ", focus on " << focusName().toStdString();
    }
    EXPECT_EQ(form->memoLines(), QStringList{QStringLiteral("Memo2")}); // no tab typed into the report
}

TEST_F(KeyboardTest, ArrowsMoveBetweenCellsAndTabFromAnEditorLeavesTheGrid)
{
    form->StringGrid1->setFocus(Qt::TabFocusReason);
    form->StringGrid1->setCurrentIndex(storyCell(1, 1));
    QTest::keyClick(form->StringGrid1, Qt::Key_Down);
    QTest::keyClick(form->StringGrid1, Qt::Key_Right);
    EXPECT_EQ(form->StringGrid1->currentIndex(), storyCell(2, 2));
    EXPECT_TRUE(form->StringGrid1->isAncestorOf(QApplication::focusWidget())) << focusName().toStdString();

    typeIntoCell(2, 2, QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->ComboBox1);
    EXPECT_EQ(form->StringGrid1->cell(2, 2), QStringLiteral("7"));
    EXPECT_EQ(form->StringGrid1->indexWidget(storyCell(2, 2)), nullptr);
    EXPECT_EQ(form->StringGrid1->currentIndex(), storyCell(2, 2)); // not moved on to the next cell

    typeIntoCell(1, 3, QStringLiteral("8"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1);
    EXPECT_EQ(form->StringGrid1->cell(1, 3), QStringLiteral("8"));
}

TEST_F(KeyboardTest, StoryCountMovesOnlyByOneStepWithSpinKeys)
{
    struct Case {
        const char* input;
        std::function<void()> send;
        int expected;
    };
    auto wheel = [this](QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWidget* target = form->SpinEdit1;
        const QPointF at(5, 5);
        QWheelEvent event(at, target->mapToGlobal(at), {}, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    const Case cases[] = {
        {"wheel up", [&] { wheel({0, 120}, Qt::NoModifier); }, 4},
        {"wheel down", [&] { wheel({0, -120}, Qt::NoModifier); }, 4},
        {"Ctrl+wheel up", [&] { wheel({0, 120}, Qt::ControlModifier); }, 4},
        {"PageDown", [&] { QTest::keyClick(form->SpinEdit1, Qt::Key_PageDown); }, 4},
        {"PageUp", [&] { QTest::keyClick(form->SpinEdit1, Qt::Key_PageUp); }, 4},
        {"Up", [&] { QTest::keyClick(form->SpinEdit1, Qt::Key_Up); }, 5},
        {"Down", [&] { QTest::keyClick(form->SpinEdit1, Qt::Key_Down); }, 3},
    };
    form->SpinEdit1->setFocus(Qt::TabFocusReason);
    for (const Case& c : cases) {
        form->SpinEdit1->setValue(4);
        c.send();
        EXPECT_EQ(form->SpinEdit1->value(), c.expected) << c.input;
        EXPECT_EQ(ws.NSTORY, c.expected) << c.input;
    }
    // The wheel does not take the focus either.
    form->Edit3->setFocus(Qt::TabFocusReason);
    wheel({0, 120}, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit3);
}

TEST_F(KeyboardTest, CommandsUseTheTextOfACellStillBeingEdited)
{
    struct Case {
        const char* command;
        QString typed;
        std::function<void()> run;
        std::function<QString()> used;
    };
    const Case cases[] = {
        {"menu Calculate", QStringLiteral("5"), [&] { form->N3->trigger(); },
         [&] { return QString::number(ws.STORY_MASS[1]); }},
        {"Calculate button", QStringLiteral("6"), [&] { form->Button2->click(); },
         [&] { return QString::number(ws.STORY_MASS[1]); }},
        {"model save", QStringLiteral("7"),
         [&] {
             seam.answers = {path("typed.dat")};
             form->N7->trigger();
         },
         [&] { return QString::fromLatin1(bytes(path("typed.dat")).split('\n').value(1).trimmed()); }},
    };
    for (const Case& c : cases) {
        typeIntoCell(1, 1, c.typed);
        c.run();
        ASSERT_TRUE(seam.errors.empty()) << c.command << ": " << seam.errors.front().toStdString();
        EXPECT_EQ(c.used(), c.typed) << c.command;
        EXPECT_EQ(form->StringGrid1->cell(1, 1), c.typed) << c.command;
        EXPECT_EQ(form->StringGrid1->indexWidget(storyCell(1, 1)), nullptr) << c.command << ": editor still open";
    }
}

TEST_F(KeyboardTest, NoKeystrokeIsLostAfterAClickOnTheCurrentCell)
{
    struct Case {
        const char* name;
        int clicks;       // 1 a click, 2 a double click on the cell
        int delayBefore;  // ms between the click and the first key
        int delayBetween; // ms between keys
        bool editorOpen;  // the cell's editor is open (text selected) before the click
        QString typed;
        QString expected;
    };
    const int lateEdit = QApplication::doubleClickInterval() + 150; // past any delayed edit
    const Case cases[] = {
        {"click, keys at once", 1, 0, 0, false, QStringLiteral("2468"), QStringLiteral("2468")},
        {"click, 0.2 s, a key each 150 ms", 1, 200, 150, false, QStringLiteral("5000"), QStringLiteral("5000")},
        {"click, keys around the double-click interval", 1, 50, 100, false, QStringLiteral("6400"),
         QStringLiteral("6400")},
        {"double click, keys at once", 2, 0, 0, false, QStringLiteral("1234"), QStringLiteral("1234")},
        // A click inside the open editor places the caret at the click: here before the first digit.
        {"click at the left of the open editor", 1, 0, 0, true, QStringLiteral("9"), QStringLiteral("93200")},
    };
    for (const Case& c : cases) {
        form->StringGrid1->setCell(2, 1, QStringLiteral("3200"));
        form->StringGrid1->setCurrentIndex(storyCell(1, 1)); // so that the cell below becomes current anew
        typeIntoCell(2, 1, QString());
        if (!c.editorOpen)
            form->StringGrid1->commitEdit(); // the cell stays current and selected, its editor closed
        ASSERT_EQ(form->StringGrid1->currentIndex(), storyCell(2, 1)) << c.name;
        QWidget* target = form->StringGrid1->viewport();
        QPoint at = form->StringGrid1->visualRect(storyCell(2, 1)).center();
        if (c.editorOpen) {
            target = form->StringGrid1->indexWidget(storyCell(2, 1));
            ASSERT_NE(target, nullptr) << c.name;
            at = QPoint(1, target->height() / 2);
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        if (c.clicks == 2) {
            // The second click of a double click lands on what the first one showed there.
            QWidget* under = form->StringGrid1->indexWidget(storyCell(2, 1));
            ASSERT_NE(under, nullptr) << c.name;
            QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(target, at));
        }
        // The editor is there the moment the click is, so the first key goes into it.
        QWidget* editor = form->StringGrid1->indexWidget(storyCell(2, 1));
        ASSERT_NE(editor, nullptr) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), editor) << c.name;
        QTest::qWait(c.delayBefore);
        for (QChar key : c.typed) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            if (c.delayBetween > 0)
                QTest::qWait(c.delayBetween);
        }
        QTest::qWait(lateEdit);
        form->StringGrid1->commitEdit();
        EXPECT_EQ(form->StringGrid1->cell(2, 1), c.expected) << c.name;
    }
}
