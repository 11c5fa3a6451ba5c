// 记录组检验 driven as a user would, against the real mdof-batch --check on
// the same small suite.
#include "window/record_set_window.h"

#include "analysis/modal_solution.h"
#include "form_fixture.h"
#include "program_run.h"
#include "files/record_list.h"
#include "platform/errors.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include <memory>

namespace {

std::vector<double> accelerogram(double frequency, double amplitude)
{
    std::vector<double> samples;
    for (int k = 0; k < 400; ++k) {
        const double t = 0.02 * k;
        samples.push_back(amplitude * std::exp(-0.3 * t) *
                          (std::sin(2 * M_PI * frequency * t) + 0.4 * std::sin(2 * M_PI * 2.3 * frequency * t + 0.7)));
    }
    return samples;
}

class RecordSetWindowTest : public ::testing::Test, protected TestFolder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Three stories in t-kN-m with heights, so the drift ratios and moments are checked too.
        write("three.dat", "3\n2\n2\n1.5\n1800\n1500\n1200\n3.6\n3.3\n3.3\n");
        write("a.txt", onePerLineExact(accelerogram(1.1, 2.0)));
        write("b.txt", onePerLineExact(accelerogram(1.9, 1.5)));
        write("c.txt", onePerLineExact(accelerogram(0.8, 2.5)));
        write("set.txt", "a.txt\nb.txt   # artificial\nc.txt\n");
        write("broken.txt", "a.txt\nmissing.txt\nc.txt\n");
        calculation.model = analysis::readModel({"2", "2", "1.5"}, {"1800", "1500", "1200"}, 3);
        analysis::readHeights(calculation.model, {"3.6", "3.3", "3.3"});
        platform::SilentNotifier notifier;
        calculation.solution = analysis::solveModes(calculation.model, notifier);
        calculation.settings.damping = 0.05;
        calculation.settings.timeStep = 0.02;
    }
    // The window as the main window opens it, then its texts as a user types them.
    std::unique_ptr<app::RecordSetWindow> open(const analysis::Units& units, const QString& design)
    {
        // The calculation as the main window's 计算 leaves it, with what it was given.
        auto shown = calculation;
        shown.settings.units = units;
        studies::RequestTexts texts;
        texts.modelTable = files::ModelTexts{3, {"2", "2", "1.5"}, {"1800", "1500", "1200"}, {"3.6", "3.3", "3.3"}};
        texts.units = units;
        texts.multiplier = studies::Given{units.declared() ? "1" : "1000", "地震波输入倍数 (multiplier)"};
        texts.damping = studies::Given{"0.05", "阻尼比 (damping ratio)"};
        texts.timeStep = studies::Given{"0.02", "时间间隔 (time step)"};
        texts.steps = studies::Given{"1000", "总计算步数 (number of steps)"};
        const app::ShownCalculation calculated{std::make_shared<const analysis::Calculation>(shown), QStringLiteral("three.dat"),
                                               QString::fromLatin1(texts.multiplier->text.c_str()), 1,
                                               std::make_shared<const studies::RequestTexts>(texts), std::nullopt, {}};
        auto window = std::make_unique<app::RecordSetWindow>(calculated, design, seam);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return window;
    }
    void check(app::RecordSetWindow& window, const QString& list, const QString& scale)
    {
        seam.answers.push_back(path(list));
        window.listButton->click();
        window.scaleBox->setEditText(scale);
        window.runButton->click();
    }
    int batch(const QStringList& arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(MDOF_BATCH_EXE),
                      QStringList{"--model", "three.dat", "--dt", "0.02", "--damping", "0.05", "--units", "t-kN-m",
                                  "--record-unit", "m/s2"} +
                          arguments);
        process.waitForFinished(60000);
        return process.exitCode();
    }

    // The class of the table's row, chosen as the user does in its cell.
    static void choose(app::RecordSetWindow& window, int row, bool artificial)
    {
        auto* box = qobject_cast<QComboBox*>(window.recordTable->cellWidget(row, 1));
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(artificial ? 1 : 0);
    }
    // The result of GB 50011's share of natural records, as the tests table shows it.
    static QString naturalShare(const app::RecordSetWindow& window)
    {
        for (int row = 0; row < window.testTable->rowCount(); ++row)
            if (window.testTable->item(row, 0)->text().startsWith(QStringLiteral("天然记录所占比例")))
                return window.testTable->item(row, 4)->text();
        return QStringLiteral("no such test");
    }
    // The record's row of a check's CSV.
    static std::string csvRow(const std::string& csv, const std::string& record)
    {
        const std::size_t at = csv.find("\n" + record + ",");
        return at == std::string::npos ? std::string() : csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
    }

    const analysis::Units declared{analysis::ModelUnits::TonneKilonewtonMetre,
                                   analysis::RecordUnit::MetrePerSecondSquared};
    analysis::Calculation calculation;
    ScriptedSeam seam;
};

TEST_F(RecordSetWindowTest, SavesTheCheckByteForByteAsMdofBatchWritesIt)
{
    struct Case {
        QString design, scale, list;
        int failed; // records that cannot be read
    };
    const std::vector<Case> cases{
        {"gb50011:intensity=8,level=frequent,site=II,group=1", "pga=code", "set.txt", 0},
        {"ec8:ag=0.3,ground=B,type=1", "spectrum", "set.txt", 0},
        {"asce7:sds=1.0,sd1=0.6,tl=8", "none", "broken.txt", 1},
        {"asce7:sds=1.0,sd1=0.6,tl=8", "spectrum,suite", "set.txt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design.toStdString());
        QStringList arguments{"--records", c.list, "--design-spectrum", c.design, "--check", "batch.csv"};
        if (c.scale != QStringLiteral("none"))
            arguments << "--scale-to" << c.scale;
        EXPECT_EQ(batch(arguments), c.failed > 0 ? 1 : 0);
        ASSERT_TRUE(bytes("batch.csv").startsWith("# record-set check against " + c.design.toUtf8()));

        seam.messages.clear();
        auto window = open(declared, c.design);
        check(*window, c.list, c.scale);
        ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
        // A record that fails is said once and listed with its error; the others are checked.
        ASSERT_EQ(seam.messages.size(), static_cast<std::size_t>(c.failed > 0));
        if (c.failed > 0) {
            EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("missing.txt"))) << seam.messages[0].toStdString();
        }
        ASSERT_EQ(window->recordTable->rowCount(), 3);
        EXPECT_EQ(window->recordTable->item(1, 14)->text().isEmpty(), c.failed == 0);
        // A failed record's numbers were never computed: its scale factor and measures stay empty.
        EXPECT_EQ(window->recordTable->item(1, 3)->text().isEmpty(), c.failed > 0 || c.scale == "none");
        // The suite's one factor is said where the verdict is.
        EXPECT_EQ(window->verdictLabel->text().contains(QStringLiteral("整组系数")),
                  bytes("batch.csv").contains("\n# suite factor "));
        if (c.list == QStringLiteral("set.txt"))
            EXPECT_EQ(window->recordTable->item(1, 1)->text(), QStringLiteral("人工")) << "b.txt # artificial";
        EXPECT_GT(window->testTable->rowCount(), 0);
        EXPECT_EQ(window->designTable->rowCount(), 3);
        EXPECT_EQ(window->designTable->columnCount(), 16) << "heights add drift ratio and moment";
        const QByteArray verdict = bytes("batch.csv").contains(": PASS;")   ? "PASS"
                                   : bytes("batch.csv").contains(": FAIL;") ? "FAIL"
                                                                            : "INCOMPLETE";
        EXPECT_EQ(verdict == "INCOMPLETE", c.failed > 0);
        EXPECT_TRUE(window->verdictLabel->text().contains(QString::fromUtf8(verdict)));

        seam.answers.push_back(path("window.csv"));
        window->saveCsvButton->click();
        EXPECT_EQ(bytes("window.csv"), bytes("batch.csv"));
    }
}

// The calculation's time step is for the records that state none: an AT2 at
// its own 0.01 s is checked beside a plain record at the window's 0.02 s.
TEST_F(RecordSetWindowTest, ARecordThatStatesItsTimeStepIsReadAtIt)
{
    QByteArray at2 = "PEER NGA STRONG MOTION DATABASE RECORD\nA made-up record\n"
                     "ACCELERATION TIME SERIES IN UNITS OF G\nNPTS=  400, DT=   .0100 SEC\n";
    std::vector<double> inG = accelerogram(1.4, 0.2);
    write("own-step.AT2", at2 + onePerLineExact(inG));
    write("mixed.txt", "a.txt\nown-step.AT2\n");
    auto window = open(declared, QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1"));
    check(*window, QStringLiteral("mixed.txt"), QStringLiteral("none"));
    EXPECT_TRUE(seam.messages.empty()) << seam.messages.front().toStdString();
    ASSERT_EQ(window->recordTable->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(window->recordTable->item(row, 14)->text().isEmpty()) << window->recordTable->item(row, 14)->text().toStdString();
    // Its PGA in g is the file's own largest sample: read in g at its own step.
    double largest = 0.0;
    for (const double sample : inG)
        largest = std::max(largest, std::fabs(sample));
    EXPECT_NEAR(window->recordTable->item(1, 4)->text().toDouble(), largest, 1e-3 * largest);
    // Base shear shows as a magnitude; the file keeps its sign.
    const QStringList lines = QString::fromStdString(window->checkCsv()).split(u'\n');
    for (int row = 0; row < 2; ++row) {
        const double signedShear = lines[row + 2].section(u',', 12, 12).toDouble();
        const double shown = window->recordTable->item(row, 12)->text().toDouble();
        EXPECT_GE(shown, 0.0);
        EXPECT_NEAR(shown, std::fabs(signedShear), 1e-3 * std::fabs(signedShear));
    }
}

TEST_F(RecordSetWindowTest, SavesTheChartItShows)
{
    auto window = open(declared, QStringLiteral("gb50011:alpha_max=0.16,tg=0.35"));
    check(*window, QStringLiteral("set.txt"), QStringLiteral("spectrum"));
    ASSERT_FALSE(window->chart().isNull());
    seam.answers.push_back(path("chart.png"));
    window->saveChartButton->click();
    EXPECT_EQ(QImage(path("chart.png")).convertToFormat(window->chart().format()), window->chart());
    EXPECT_EQ(seam.shown.back().Filter, QStringLiteral("PNG 图像|*.png"));
    // Everything fits a 1024 × 600 screen: the chart shrinks and the tables scroll.
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_LE(window->minimumSizeHint().height(), 600);

    // Looking at the window: MDOF_SCREENSHOTS=folder keeps it at 1024 × 600 and at its own size.
    if (const QByteArray shots = qgetenv("MDOF_SCREENSHOTS"); !shots.isEmpty()) {
        window->grab().save(QString::fromLocal8Bit(shots) + "/default.png");
        window->resize(1024, 600);
        QApplication::processEvents();
        window->grab().save(QString::fromLocal8Bit(shots) + "/small.png");
        for (const int tab : {1, 2}) {
            window->tabs->setCurrentIndex(tab);
            window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/small-tab%1.png").arg(tab));
        }
        window->chart().save(QString::fromLocal8Bit(shots) + "/chart.png");
    }
}

TEST_F(RecordSetWindowTest, RefusesWithAMessageAndLeavesNothingShown)
{
    struct Case {
        bool unitsDeclared;
        QString design;
        QString list;
        QString reason;
    };
    const std::vector<Case> cases{
        {false, "gb50011:alpha_max=0.16,tg=0.35", "set.txt", QStringLiteral("声明单位")},
        {true, "gb50011:intensity=10,level=frequent,site=II,group=1", "set.txt", QStringLiteral("intensity")},
        {true, "gb50011:alpha_max=0.16,tg=0.35", "", QStringLiteral("记录列表")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        auto window = open(c.unitsDeclared ? declared : analysis::Units{}, QStringLiteral("gb50011:alpha_max=0.16,tg=0.35"));
        if (c.unitsDeclared) {
            // A check shown before is not left standing beside the refusal.
            check(*window, QStringLiteral("set.txt"), QStringLiteral("none"));
            ASSERT_EQ(window->recordTable->rowCount(), 3);
        }
        seam.messages.clear();
        window->designEdit->setText(c.design);
        window->listEdit->setText(c.list.isEmpty() ? QString() : path(c.list));
        window->runButton->click();
        ASSERT_EQ(seam.messages.size(), 1u);
        EXPECT_TRUE(seam.messages[0].contains(c.reason)) << seam.messages[0].toStdString();
        EXPECT_TRUE(seam.errors.empty());
        for (QTableWidget* table : {window->recordTable, window->testTable, window->designTable})
            EXPECT_EQ(table->rowCount(), 0);
        EXPECT_TRUE(window->checkCsv().empty());
        EXPECT_FALSE(window->saveCsvButton->isEnabled());
    }
}

// GB 50011 asks for two thirds of the records natural: a class chosen in the
// row decides it, from the records already run, and the saved check says so.
TEST_F(RecordSetWindowTest, AClassChosenInTheTableJudgesTheRecordsAlreadyRun)
{
    const QString gb = QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1");
    auto window = open(declared, gb);
    check(*window, QStringLiteral("set.txt"), QStringLiteral("pga=code"));
    ASSERT_EQ(window->recordTable->rowCount(), 3);
    const std::string listed = window->checkCsv();
    EXPECT_EQ(naturalShare(*window), QStringLiteral("PASS")) << "a and c natural, b artificial";

    // Nothing is read again: the records may be gone.
    for (const char* record : {"a.txt", "b.txt", "c.txt"})
        ASSERT_TRUE(QFile::remove(path(record)));
    choose(*window, 2, true);
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    EXPECT_EQ(naturalShare(*window), QStringLiteral("FAIL")) << "one natural record of three";
    EXPECT_TRUE(window->verdictLabel->text().contains(QStringLiteral("FAIL")));
    EXPECT_EQ(window->recordTable->item(2, 1)->text(), QStringLiteral("人工"));
    EXPECT_TRUE(window->recordTable->item(2, 2)->text().contains(QStringLiteral("第 3 行")));
    seam.answers.push_back(path("chosen.csv"));
    window->saveCsvButton->click();
    EXPECT_EQ(bytes("chosen.csv").toStdString(), window->checkCsv());
    // Only the class and its source moved: the record's numbers are those of the first check.
    const std::string before = csvRow(listed, "c.txt");
    const std::string source = "c.txt,natural,line 3: no comment marks it artificial,";
    ASSERT_EQ(before.substr(0, source.size()), source);
    EXPECT_EQ(csvRow(window->checkCsv(), "c.txt"),
              "c.txt,artificial,chosen in the record-set window (list line 3: no comment marks it artificial)," +
                  before.substr(source.size()));

    // Chosen back as the list has it, the check is the first one, byte for byte.
    choose(*window, 2, false);
    EXPECT_EQ(window->checkCsv(), listed);
    EXPECT_EQ(naturalShare(*window), QStringLiteral("PASS"));
}

TEST_F(RecordSetWindowTest, SavedListReadsBackWithTheClassesChosen)
{
    write("classes.txt", "# the set\r\na.txt, 1\r\nb.txt 1   # artificial (SIMQKE)\r\nc.txt\r\n");
    const std::vector<files::SuiteEntry> read = files::readRecordList(path("classes.txt").toStdString());
    auto window = open(declared, QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1"));
    check(*window, QStringLiteral("classes.txt"), QStringLiteral("none"));
    choose(*window, 1, false);
    choose(*window, 2, true);
    EXPECT_TRUE(window->verdictLabel->text().contains(QStringLiteral("保存列表")));
    const std::string chosenCheck = window->checkCsv();

    seam.answers.push_back(path("classes.txt"));
    window->saveListButton->click();
    ASSERT_TRUE(seam.messages.empty()) << seam.messages.front().toStdString();
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    EXPECT_EQ(seam.questions.size(), 1u) << "the list is replaced only when the user says so";
    const std::vector<files::SuiteEntry> saved = files::readRecordList(path("classes.txt").toStdString());
    ASSERT_EQ(saved.size(), read.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].listed, read[i].listed);
        EXPECT_EQ(saved[i].path, read[i].path);
        EXPECT_EQ(saved[i].multiplier, read[i].multiplier);
        EXPECT_EQ(saved[i].artificial, i == 2) << saved[i].listed;
    }
    EXPECT_TRUE(bytes("classes.txt").contains("\r\nb.txt 1   # natural\r\nc.txt  # artificial\r\n"))
        << bytes("classes.txt").toStdString();
    // The classes now come from the list's lines, which a new check reads to the same verdict.
    EXPECT_FALSE(window->verdictLabel->text().contains(QStringLiteral("保存列表")));
    EXPECT_TRUE(window->recordTable->item(2, 2)->text().startsWith(QStringLiteral("第 5 行：注释")))
        << window->recordTable->item(2, 2)->text().toStdString();
    const std::string savedCheck = window->checkCsv();
    EXPECT_NE(savedCheck, chosenCheck) << "the class sources name the lines";
    window->runButton->click();
    EXPECT_EQ(window->checkCsv(), savedCheck);
}

// A new 检验 reads the list again: choices not saved stay for the records it
// still lists, and are dropped, with a word, for another list.
TEST_F(RecordSetWindowTest, ANewCheckKeepsTheChoicesOfItsOwnList)
{
    write("other.txt", "a.txt\nb.txt   # artificial\nc.txt\n");
    const struct {
        const char* name;
        QString list;
        bool kept;
    } cases[] = {{"the same list", QStringLiteral("set.txt"), true}, {"another list", QStringLiteral("other.txt"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open(declared, QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1"));
        check(*window, QStringLiteral("set.txt"), QStringLiteral("none"));
        choose(*window, 0, true);
        seam.messages.clear();
        check(*window, c.list, QStringLiteral("none"));
        ASSERT_EQ(window->recordTable->rowCount(), 3);
        EXPECT_EQ(window->recordTable->item(0, 1)->text(), c.kept ? QStringLiteral("人工") : QStringLiteral("天然"));
        EXPECT_EQ(naturalShare(*window), c.kept ? QStringLiteral("FAIL") : QStringLiteral("PASS"));
        ASSERT_EQ(seam.messages.size(), c.kept ? 0u : 1u);
        if (!c.kept)
            EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("不再使用"))) << seam.messages[0].toStdString();
    }
}

} // namespace
