#include "form_fixture.h"

#include <QAction>
#include <QApplication>

#include <random>

// Clicks every button and menu item, picks modes and stories, edits the boxes
// and the table and changes the story count in random order. Under the
// sanitizer build an out-of-bounds access or a crash fails the run; here the
// window must simply stay consistent.
TEST_F(FormTest, MonkeyFindsNoCrash)
{
    write(path("record.txt"), "0.5\n-1\n0.25\n2\n");
    write(path("model.dat"), "3\n1\n1\n1\n100\n100\n100\n");
    std::mt19937 random(20261216);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const QStringList steps{"1000", "1", "0", "2", "-4", "3000", "x", "20"};
    const QStringList times{"0.02", "0", "0.01", "abc"};
    const QStringList cells{"1", "2.5", "", "0", "-1", "1e3", "abc"};
    const QStringList files{path("record.txt"), path("model.dat"), path("nowhere/out.dat"), path("saved.dat"),
                            path("saved.out")};

    for (int event = 0; event < 3000; ++event) {
        seam.answers.clear();
        if (pick(3) == 0)
            seam.answers.push_back(std::nullopt);
        else
            seam.answers.push_back(files[pick(files.size())]);
        switch (pick(16)) {
        case 0: form->Button1->click(); break;
        case 1: if (pick(4) == 0) form->Button2->click(); break; // calculating is the slow one
        case 2: form->Button3->click(); break;
        case 3: form->Button4->click(); break;
        case 4: form->Button5->click(); break;
        case 5: form->N6->trigger(); break;
        case 6: form->N7->trigger(); break;
        case 7: form->N4->trigger(); break;
        case 8: form->N5->trigger(); break;
        case 9: form->SpinEdit1->setValue(2 + pick(8)); break;
        case 10:
            form->ComboBox1->setItemIndex(pick(form->ComboBox1->count() + 1) - 1);
            form->ComboBox1Change();
            break;
        case 11: form->ComboBox2->setItemIndex(pick(form->ComboBox2->count() + 1) - 1); break;
        case 12: form->Timer1Timer(); break;
        case 13: form->Edit5->setText(steps[pick(steps.size())]); break;
        case 14: form->Edit6->setText(times[pick(times.size())]); break;
        case 15: form->StringGrid1->setCell(1 + pick(2), 1 + pick(ws.NSTORY), cells[pick(cells.size())]); break;
        }
        if (event % 50 == 0) { // restore a calculable model now and then
            form->Edit5->setText(QStringLiteral("200"));
            form->Edit6->setText(QStringLiteral("0.02"));
            for (int i = 1; i <= ws.NSTORY; ++i) {
                form->StringGrid1->setCell(1, i, QStringLiteral("2"));
                form->StringGrid1->setCell(2, i, QStringLiteral("1000"));
            }
        }
        ASSERT_EQ(ws.NSTORY, form->SpinEdit1->value());
        ASSERT_EQ(form->StringGrid1->rowCount(), ws.NSTORY + 1);
        ASSERT_TRUE(ws.CALC_NSTORY == 0 || ws.MODAL_HIST.size() == static_cast<std::size_t>(ws.CALC_NSTORY) + 1);
    }
    form->Timer1->stop();
    EXPECT_FALSE(seam.messages.empty());
}
