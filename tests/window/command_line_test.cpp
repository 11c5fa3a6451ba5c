// `mdof house.json`: the window started with a project, as main starts it.
#include "form_fixture.h"

#include "window/command_line.h"

namespace {

const QByteArray kHouse = R"({
  "format": "mdof-project",
  "version": 1,
  "stories": [ { "mass": 3, "stiffness": 3200 }, { "mass": 2, "stiffness": 2400 }, { "mass": 1, "stiffness": 1600 } ],
  "analysis": { "multiplier": 500, "damping": 0.03, "time_step": 0.01, "steps": 800 }
}
)";

} // namespace

TEST_F(FormTest, AProjectNamedOnTheCommandLineFillsTheWindow)
{
    write(path("house.json"), kHouse);
    app::openCommandLineProjects(*form, seam, {"mdof", path("house.json")});
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    EXPECT_EQ(form->SpinEdit1->value(), 3);
    EXPECT_EQ(form->StringGrid1->cell(1, 2), QStringLiteral("2"));
    EXPECT_EQ(form->StringGrid1->cell(2, 3), QStringLiteral("1600"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("500"));
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("0.03"));
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("0.01"));
    EXPECT_EQ(form->Edit5->text(), QStringLiteral("800"));
    EXPECT_EQ(form->windowFilePath(), path("house.json"));
}

// A file that is no project is told in the error box by name, and the window keeps what it had.
TEST_F(FormTest, AFileOnTheCommandLineThatIsNoProjectIsToldByName)
{
    write(path("broken.json"), "{ \"format\": \"mdof-project\", ");
    write(path("GM1.json"), bytes(path("GM1.TXT")));
    struct Case {
        QStringList arguments;
        QString names; // the file the error box names; empty: no box
    };
    const Case cases[] = {
        {{"mdof", path("missing.json")}, path("missing.json")},
        {{"mdof", path("broken.json")}, path("broken.json")},
        {{"mdof", path("GM1.json")}, path("GM1.json")},
        {{"mdof", "--verbose"}, QString()}, // an option is main's, not a file
    };
    const QString damping = form->Edit4->text();
    const int stories = form->SpinEdit1->value();
    for (const Case& c : cases) {
        seam.errors.clear();
        app::openCommandLineProjects(*form, seam, c.arguments);
        if (c.names.isEmpty()) {
            EXPECT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
        } else {
            ASSERT_EQ(seam.errors.size(), 1u) << c.names.toStdString();
            EXPECT_TRUE(seam.errors.front().contains(c.names)) << seam.errors.front().toStdString();
        }
        EXPECT_EQ(form->Edit4->text(), damping);
        EXPECT_EQ(form->SpinEdit1->value(), stories);
        EXPECT_TRUE(form->isVisible());
    }
}
