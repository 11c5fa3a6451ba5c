/*
 * Prepares a two-mass shear model, solves its modes and opens a record-set window on the result.
 * SetUp fills the shared calculation, and open() copies it, adds the units and the matching input
 * texts, and hands both to the window together with the seam. Tests script their answers through
 * that seam, and batch() runs the command-line program in the same folder to compare with.
 */
#pragma once
// 记录组检验 of a two-story building (T1 about 1 s) as the main window
// opens it, in a test folder, with a scripted seam: the fixture of the
// tests of the window's dialogs.
#include "window/record_set_window.h"

#include "analysis/modal_solution.h"
#include "form_fixture.h"
#include "program_run.h"

#include <memory>

class RecordSetFixture : public ::testing::Test, protected TestFolder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        write("two.dat", "2\n2\n1.5\n180\n120\n");
        // Same numbers as two.dat and as the texts in open(), so change all three together. In t
        // and kN/m the lower root of w² - 230w + 7200 = 0 is 37.4, giving T1 = 2π/√37.4 = 1.03 s.
        calculation.model = analysis::readModel({"2", "1.5"}, {"180", "120"}, 2);
        platform::SilentNotifier notifier;
        calculation.solution = analysis::solveModes(calculation.model, notifier);
        calculation.settings.damping = 0.05;
        calculation.settings.timeStep = 0.02;
    }

    // 记录组检验 of the two-story building as the main window opens it, spectrum-scaled.
    std::unique_ptr<app::RecordSetWindow> open(const analysis::Units& units, const QString& design)
    {
        // A copy, so windows opened with different units in one test leave the fixture's
        // calculation as SetUp made it.
        auto shown = calculation;
        shown.settings.units = units;
        studies::RequestTexts texts;
        texts.modelTable = files::ModelTexts{2, {"2", "1.5"}, {"180", "120"}, {}};
        texts.units = units;
        texts.multiplier = studies::Given{"1", "地震波输入倍数 (multiplier)"};
        texts.damping = studies::Given{"0.05", "阻尼比 (damping ratio)"};
        texts.timeStep = studies::Given{"0.02", "时间间隔 (time step)"};
        texts.steps = studies::Given{"1000", "总计算步数 (number of steps)"};
        const app::ShownCalculation calculated{std::make_shared<const analysis::Calculation>(shown),
                                               QStringLiteral("two.dat"), QStringLiteral("1"), 1,
                                               std::make_shared<const studies::RequestTexts>(texts), std::nullopt, {}};
        auto window = std::make_unique<app::RecordSetWindow>(calculated, design, seam);
        // The unique_ptr owns the window; if closing deleted it too, it would be destroyed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->scaleBox->setEditText(QStringLiteral("spectrum"));
        window->show();
        return window;
    }

    ProgramRun batch(const QStringList& arguments) const
    {
        return runProgram(folder.path(), QStringLiteral(MDOF_BATCH_EXE), arguments);
    }

    const analysis::Units declared{analysis::ModelUnits::TonneKilonewtonMetre, analysis::RecordUnit::G};
    analysis::Calculation calculation;
    ScriptedSeam seam;
};
