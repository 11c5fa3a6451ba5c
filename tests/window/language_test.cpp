// The window in English and in Chinese: every text a user reads, walked
// widget by widget, and the report and files, which are the same bytes in both.
#include "window/language.h"
#include "window/model_units_dialog.h"
#include "window/peaks_window.h"
#include "window/program_settings.h"
#include "window/library_select_dialog.h"
#include "window/made_records_dialog.h"
#include "window/record_set_window.h"
#include "window/spectrum_window.h"
#include "form_fixture.h"
#include "views/spectrum_chart.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

namespace {

// Chinese characters, and the full-width punctuation that comes with them.
const QRegularExpression kChinese(QStringLiteral("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"));

void addMenu(const QMenu* menu, QStringList& texts)
{
    texts << menu->title();
    for (const QAction* action : menu->actions()) {
        texts << action->text() << action->toolTip();
        if (action->menu())
            addMenu(action->menu(), texts);
    }
}

void addHeaders(const QAbstractItemView* view, QStringList& texts)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
}

// What a user reads in a window, its children and the windows it opened: the
// captions, menus, headers, tips, items and placeholders. Not the report, nor
// the numbers and names the user typed or the grids hold.
QStringList readableTexts(const QWidget* root)
{
    QStringList texts{root->windowTitle(), root->toolTip()};
    if (const auto* window = qobject_cast<const QMainWindow*>(root)) {
        for (const QAction* action : window->menuBar()->actions())
            if (action->menu())
                addMenu(action->menu(), texts);
    }
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        texts << widget->windowTitle() << widget->toolTip() << widget->statusTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            texts << edit->placeholderText();
        if (const auto* box = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
            addHeaders(table, texts);
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (const QTableWidgetItem* item = table->item(row, column))
                        texts << item->text() << item->toolTip();
        }
        if (const auto* panels = qobject_cast<const platform::StatusPanels*>(widget))
            for (int i = 0; i < panels->panelCount(); ++i)
                texts << panels->panelText(i);
    }
    return texts;
}

QStringList chineseIn(const QStringList& texts)
{
    QStringList found;
    for (const QString& text : texts)
        if (text.contains(kChinese) && text != QStringLiteral("中文")) // 帮助 › 语言 names each language in itself
            found << text;
    return found;
}

// Two or more English words in a row: a sentence or phrase left untranslated.
// Single words (the fixed captions Mass, Stiff, Mode; PASS, CSV) and names with
// digits or underscores (GM1.TXT, Story_1) are not.
QStringList englishIn(const QStringList& texts)
{
    static const QRegularExpression phrase(QStringLiteral("(?<![\\w./\\\\-])[A-Za-z]{2,}(?: [A-Za-z]{2,})+(?![\\w.-])"));
    // The captions the window's own design sets in English.
    const QStringList fixed{QStringLiteral("地震波(Ground Motion Data)"), QStringLiteral("Story Displacement")};
    QStringList found;
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    for (const QString& text : texts)
        if (QString(text).remove(markup).contains(phrase) && !fixed.contains(text))
            found << text;
    found.removeDuplicates();
    return found;
}

// The window built with the translators of one language installed.
template <app::Language language>
class WindowIn : public FormTest {
protected:
    void SetUp() override
    {
        translators = std::make_unique<app::Translators>(language);
        FormTest::SetUp();
    }
    void TearDown() override
    {
        FormTest::TearDown();
        translators.reset();
    }
    std::unique_ptr<app::Translators> translators;
    // Every window, dialog, menu, file filter and message a user meets, walked
    // widget by widget: what each shows, as readableTexts reads it.
    void walkEveryWindow(QStringList& texts)
    {
        const QString name = language == app::Language::English ? QStringLiteral("english") : QStringLiteral("chinese");
        texts = readableTexts(form);
        // Units and heights declared through the dialog, read as it shows itself.
        seam.dialogScript = [&](QDialog& dialog) {
            auto& units = static_cast<app::ModelUnitsDialog&>(dialog);
            units.modelUnitsBox->setCurrentText(QStringLiteral("t-kN-m"));
            units.recordUnitBox->setCurrentText(QStringLiteral("m/s2"));
            units.uniformHeight->setText(QStringLiteral("3"));
            units.uniformButton->click();
            texts << readableTexts(&dialog);
            return true;
        };
        form->unitsAction->trigger();
        seam.dialogScript = nullptr;
        // The progress dialog of a calculation, read as it shows itself.
        form->stageRunner().setDialogDelay(0);
        form->stageRunner().setDialogShownHook([&](QProgressDialog& dialog) {
            texts << readableTexts(&dialog) << dialog.labelText();
        });
        calculate();
        form->stageRunner().setDialogShownHook(nullptr);
        form->peaksAction->trigger();
        form->spectrumAction->trigger();
        auto* spectrum = form->findChild<SpectrumWindow*>();
        ASSERT_NE(spectrum, nullptr);
        spectrum->designEdit->setText(QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1"));
        spectrum->designButton->click();
        if (const QString folder = qEnvironmentVariable("MDOF_SCREENSHOTS"); !folder.isEmpty()) {
            spectrum->ordinateBox->setCurrentIndex(2); // Sd: the longest title
            spectrum->chart().save(folder + QStringLiteral("/spectrum-%1-sd.png").arg(name));
            spectrum->ordinateBox->setCurrentIndex(0);
        }

        write(path("set.txt"), "GM1.TXT\nGM1.TXT 0.5   # artificial\nmissing.txt\n");
        form->recordSetAction->trigger();
        auto* check = form->findChild<app::RecordSetWindow*>();
        ASSERT_NE(check, nullptr);
        seam.answers.push_back(path("set.txt"));
        check->listButton->click();
        check->designEdit->setText(QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1"));
        check->scaleBox->setEditText(QStringLiteral("pga=code"));
        check->runButton->click();
        ASSERT_GT(check->testTable->rowCount(), 0);
        texts << readableTexts(form);
        // A class chosen in a row, then another list: the row's source, the note and the word that the choice is dropped.
        qobject_cast<QComboBox*>(check->recordTable->cellWidget(0, 1))->setCurrentIndex(1);
        texts << readableTexts(form);
        write(path("other.txt"), "GM1.TXT\n");
        check->listEdit->setText(path("other.txt"));
        check->runButton->click();
        // 从记录库选波…, read as it shows itself, its file dialogs and its refusal without a library.
        seam.dialogScript = [&](QDialog& dialog) {
            auto& select = dynamic_cast<app::LibrarySelectDialog&>(dialog);
            texts << readableTexts(&dialog);
            // The dialog fits a 1024 × 600 screen in either language.
            EXPECT_LE(dialog.minimumSizeHint().width(), 1024);
            EXPECT_LE(dialog.minimumSizeHint().height(), 600);
            if (const QByteArray shots = qgetenv("MDOF_SCREENSHOTS"); !shots.isEmpty()) {
                dialog.resize(1024, 600);
                dialog.grab().save(QString::fromLocal8Bit(shots) + "/select-" + name + ".png");
            }
            select.openButton->click();
            select.buildButton->click();
            select.selectButton->click();
            return false;
        };
        check->selectButton->click();
        // 生成人工波… and 拟合…, read as they show themselves, with their file dialogs and a refusal each.
        seam.dialogScript = [&](QDialog& dialog) {
            auto& made = dynamic_cast<app::MadeRecordsDialog&>(dialog);
            texts << readableTexts(&dialog);
            EXPECT_LE(dialog.minimumSizeHint().width(), 1024);
            EXPECT_LE(dialog.minimumSizeHint().height(), 600);
            if (const QByteArray shots = qgetenv("MDOF_SCREENSHOTS"); !shots.isEmpty()) {
                dialog.resize(1024, 600);
                dialog.grab().save(QString::fromLocal8Bit(shots) + "/made-" +
                                   (made.kind() == app::MadeRecordsDialog::Kind::Artificial ? "artificial-" : "match-") +
                                   name + ".png");
            }
            for (QPushButton* button : {made.folderButton, made.recordButton, made.outButton})
                if (button)
                    button->click();
            made.makeButton->click();
            return false;
        };
        check->artificialButton->click();
        check->matchButton->click();
        seam.dialogScript = nullptr;

        // The file dialogs of every command that saves or opens, each cancelled.
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(form->Button4), static_cast<QAbstractButton*>(spectrum->saveCsvButton),
                                        static_cast<QAbstractButton*>(check->saveCsvButton),
                                        static_cast<QAbstractButton*>(check->saveListButton)})
            button->click();
        for (QAction* action : {form->N6, form->N7, form->N4, form->openProjectAction, form->saveProjectAction})
            action->trigger();
        for (QPushButton* button : form->findChild<app::PeaksWindow*>()->findChildren<QPushButton*>())
            button->click();
        ASSERT_GE(seam.shown.size(), 10u);
        for (const platform::FileDialog& dialog : seam.shown)
            texts << dialog.Filter;

        // Messages: the about box, a refusal, and an engine's error that quotes a box's caption.
        form->N10->trigger();
        form->Edit6->setText(QStringLiteral("abc"));
        form->Button2->click();
        EXPECT_FALSE(seam.errors.empty());
        timeStepError = seam.errors.empty() ? QString() : seam.errors.back();
        form->SpinEdit1->setValue(5);
        form->peaksAction->trigger();
        for (const auto* said : {&seam.messages, &seam.errors, &seam.screenCentredMessages, &seam.questions})
            texts += QStringList(said->begin(), said->end());
        ASSERT_GE(seam.messages.size(), 3u) << "the failed record, the choice dropped and the refusal";

    }
    QString timeStepError; // the walk's refusal of 时间间隔 "abc"
};
using EnglishWindow = WindowIn<app::Language::English>;
using ChineseWindow = WindowIn<app::Language::Chinese>;

} // namespace

TEST_F(EnglishWindow, ShowsNoChineseInAnyWindowDialogMenuOrMessage)
{
    QStringList texts;
    walkEveryWindow(texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("integrating the modal equations")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Use this set…")));
    EXPECT_TRUE(timeStepError.startsWith(QStringLiteral("Time step"))) << timeStepError.toStdString();
    EXPECT_EQ(chineseIn(texts), QStringList{});
    // The terms an engineer reads in English tables.
    const QString all = texts.join(u'\n');
    for (const char* term : {"Story drift\n", "Story shear\n", "Floor\nacceleration", "Effective mass ratio\n"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(term))) << term;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("MDOF Time-History Analysis of Multi-Degree-of-Freedom Systems (Mode Superposition)"));
    EXPECT_EQ(form->Button2->text(), QStringLiteral("Calculate"));
    EXPECT_EQ(form->N1->title(), QStringLiteral("File"));
    EXPECT_EQ(views::ordinateTitle(views::SpectrumOrdinate::Displacement), "Sd displacement (record unit × multiplier·s²)");
    EXPECT_EQ(TForm1::shownLanguage(), app::Language::English);
    EXPECT_TRUE(form->englishAction->isChecked());
    // Qt's own boxes speak English too.
    QMessageBox box(QMessageBox::Question, {}, {}, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Yes"));
}

// The Chinese window walked as the English one is: no English sentence is
// left, the engine's messages included; only the captions its own design
// fixes in English, units, clause numbers and names the user gave stay.
TEST_F(ChineseWindow, ShowsNoEnglishSentenceInAnyWindowDialogMenuOrMessage)
{
    QStringList texts;
    walkEveryWindow(texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("积分振型方程")));
    EXPECT_TRUE(timeStepError.startsWith(QStringLiteral("时间间隔"))) << timeStepError.toStdString();
    EXPECT_EQ(englishIn(texts), QStringList{});
}

TEST_F(ChineseWindow, KeepsItsFixedTextsAndSpeaksChineseInQtsOwnBoxes)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("MDOF多自由度体系时程分析方法（振型叠加法）"));
    EXPECT_EQ(platform::applicationTitle(), QStringLiteral("MDOF振型叠加法程序"));
    const std::pair<QString, QString> captions[] = {
        {form->GroupBox1->title(), "楼层信息"}, {form->Label1->text(), "楼层"},     {form->GroupBox2->title(), "结果"},
        {form->Label2->text(), "振型"},         {form->Label3->text(), "周期"},     {form->Label4->text(), "频率"},
        {form->Button2->text(), "计算"},        {form->Button3->text(), "动画"},     {form->Button4->text(), "导入地震波"},
        {form->Button5->text(), "显示文本"},    {form->Button1->text(), "显示时程"}, {form->Label8->text(), "地震波输入倍数"},
        {form->Label9->text(), "阻尼比"},       {form->Label11->text(), "时间间隔"}, {form->Label10->text(), "总计算步数"},
        {form->N1->title(), "文件"},            {form->N2->title(), "计算"},         {form->N9->title(), "帮助"},
        {form->N6->text(), "打开"},             {form->N7->text(), "保存"},         {form->N8->text(), "退出"},
        {form->N3->text(), "计算"},             {form->N5->text(), "动画"},         {form->N4->text(), "保存结果"},
        {form->N10->text(), "关于程序"},        {form->SaveDialog1.Filter, "数据文件|*.dat"},
        {form->SaveDialog2.Filter, "输出文件|*.out"},
    };
    for (const auto& [shown, fixed] : captions)
        EXPECT_EQ(shown, fixed);
    EXPECT_EQ(form->Label1->pos(), QPoint(16, 24)) << "a caption that fits stays where it was placed";
    EXPECT_EQ(TForm1::shownLanguage(), app::Language::Chinese);
    EXPECT_TRUE(form->chineseAction->isChecked());
    // The buttons of Qt's own boxes (file dialogs, Yes and No) are Chinese, not English by accident.
    QMessageBox box(QMessageBox::Question, {}, {}, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是"))) << box.button(QMessageBox::Yes)->text().toStdString();
    // An engine's message in Chinese, its names and numbers as they were.
    EXPECT_EQ(platform::localisedMessage(QStringLiteral("时间间隔 (time step): 'abc' is not a valid floating point value")),
              QStringLiteral("时间间隔: “abc”不是有效的数"));
    EXPECT_EQ(platform::localisedMessage(QStringLiteral(
                  "Cannot open file \"GM1.TXT\": there is no such file in the folder \"/home/li\".")),
              QStringLiteral("无法打开文件“GM1.TXT”：文件夹“/home/li”中没有此文件。"));
}

TEST_F(ChineseWindow, WritesTheSameReportAndFilesAsTheEnglishWindow)
{
    const auto run = [this](TForm1& window, ScriptedSeam& dialogs, const char* tag) {
        window.Button2->click();
        EXPECT_TRUE(dialogs.errors.empty());
        dialogs.answers.push_back(path((std::string("model-") + tag + ".dat").c_str()));
        window.N7->trigger();
        dialogs.answers.push_back(path((std::string("results-") + tag + ".out").c_str()));
        window.N4->trigger();
        window.Button1->click();
        window.Button5->click(); // the story's history listed in Memo2
        return window.memoLines();
    };
    form->ComboBox2->setCurrentIndex(2);
    const QStringList chineseHistory = run(*form, seam, "zh");
    form->Button2->click();
    const QStringList chineseReport = form->memoLines();

    translators = std::make_unique<app::Translators>(app::Language::English);
    Workspace englishWorkspace;
    ScriptedSeam englishSeam;
    TForm1 english(englishWorkspace, englishSeam);
    english.show();
    english.ComboBox2->setCurrentIndex(2);
    EXPECT_EQ(run(english, englishSeam, "en"), chineseHistory);
    english.Button2->click();
    EXPECT_EQ(english.memoLines(), chineseReport);
    EXPECT_GT(chineseReport.size(), 100);
    EXPECT_EQ(bytes(path("model-en.dat")), bytes(path("model-zh.dat")));
    EXPECT_EQ(bytes(path("results-en.out")), bytes(path("results-zh.out")));
    EXPECT_FALSE(bytes(path("results-en.out")).isEmpty());
}

TEST(Language, FollowsTheSavedChoiceElseTheSystemLocale)
{
    QTemporaryDir folder;
    struct Case {
        const char* saved; // nullptr: never chosen
        const char* locale;
        app::Language expected;
    };
    const Case cases[] = {
        {nullptr, "zh_CN", app::Language::Chinese}, {nullptr, "zh_TW", app::Language::Chinese},
        {nullptr, "en_US", app::Language::English}, {nullptr, "de_DE", app::Language::English},
        {nullptr, "C", app::Language::English},     {"en", "zh_CN", app::Language::English},
        {"zh", "en_GB", app::Language::Chinese},    {"klingon", "zh_CN", app::Language::Chinese},
        {"klingon", "fr_FR", app::Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saved ? c.saved : "-") + " " + c.locale);
        QSettings settings(folder.filePath("settings.ini"), QSettings::IniFormat);
        settings.clear();
        if (c.saved)
            settings.setValue("language", c.saved);
        EXPECT_EQ(app::chosenLanguage(settings, QLocale(QString::fromLatin1(c.locale))), c.expected);
    }
}

TEST_F(ChineseWindow, TheLanguageMenuSavesTheChoiceForTheNextStart)
{
    form->englishAction->trigger();
    EXPECT_EQ(app::savedLanguage(QSettings()), app::Language::English);
    ASSERT_EQ(seam.messages.size(), 1u);
    form->chineseAction->trigger();
    EXPECT_EQ(app::savedLanguage(QSettings()), app::Language::Chinese);
    EXPECT_EQ(seam.messages.size(), 1u) << "choosing the language shown says nothing";
    QSettings().remove(QStringLiteral("language"));
}

TEST_F(EnglishWindow, EngineMessagesQuoteTheWindowsEnglishCaptions)
{
    const std::pair<QString, QString> cases[] = {
        {"时间间隔 (time step): 'abc' is not a number", "Time step: 'abc' is not a number"},
        {"There are no results to save yet: run \"计算\" first.", "There are no results to save yet: run \"Calculate\" first."},
        {"总计算步数 (number of steps): 0 lies outside", "Steps: 0 lies outside"},
        {"\"C:\\模型\\a.dat\" cannot be read", "\"C:\\模型\\a.dat\" cannot be read"}, // a user's name stays
        {"no Chinese at all", "no Chinese at all"},
    };
    for (const auto& [message, english] : cases)
        EXPECT_EQ(platform::localisedMessage(message), english);
}

// Qt's own widgets format sizes and dates by the default locale: under a
// Chinese system the English window's file dialog must not say "38 字节".
TEST(Language, QtsOwnWidgetsFormatInTheChosenLanguage)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    {
        const app::Translators english(app::Language::English);
        EXPECT_EQ(QLocale().language(), QLocale::English);
        EXPECT_EQ(QLocale().formattedDataSize(38), QStringLiteral("38 bytes"));
    }
    EXPECT_EQ(QLocale().language(), QLocale::Chinese) << "given back with the translators";
    QLocale::setDefault(before);
}

// The settings an earlier version kept under no organisation are taken over
// once; settings already in the new place are never overwritten.
TEST(ProgramSettings, TakesOverTheEarlierVersionsSettingsOnce)
{
    const QString organisation = QCoreApplication::organizationName();
    QSettings earlier(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Unknown Organization"),
                      QCoreApplication::applicationName());
    earlier.setValue("recentProjects", QStringList{"/a/b.json"});
    earlier.sync();
    app::useProgramSettings();
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("MDOF"));
    EXPECT_EQ(QSettings().value("recentProjects").toStringList(), QStringList{"/a/b.json"});
    QSettings().setValue("recentProjects", QStringList{"/c/d.json"});
    app::useProgramSettings();
    EXPECT_EQ(QSettings().value("recentProjects").toStringList(), QStringList{"/c/d.json"});
    QSettings().clear();
    earlier.clear();
    QCoreApplication::setOrganizationName(organisation);
}

// The selection's and the made records' refusals in the Chinese window: the
// rule that binds, and where a filter goes wrong, in Chinese with the names
// and numbers kept.
TEST_F(ChineseWindow, TheSelectionsRefusalsAreChinese)
{
    const struct {
        const char* english;
        const char* chinese;
    } cases[] = {
        {"No set of 7 records: only 3 of 12 records pass the record filter; 7 are needed.",
         "无法组成 7 条记录的记录组：12 条记录中只有 3 条符合筛选条件；需要 7 条。"},
        {"No set of 4 records: only 2 of 9 records last at least 5.1 s (effective duration); only 3 of 9 records are "
         "within the scale limits 0.25 to 4; 4 are needed.",
         "无法组成 4 条记录的记录组：9 条记录中只有 2 条有效持时不短于 5.1 s；9 条记录中只有 3 条的缩放系数在 0.25 至 4 "
         "之间；需要 4 条。"},
        {"The filter \"pga >> 1\": at character 6, expected a number after pga, found \">\".",
         "筛选条件“pga >> 1”：第 6 个字符处应为 pga 后的数值，实为\">\"。"},
        {"\"/data/lib.sqlite\" is not a record library", "“/data/lib.sqlite”不是记录库"},
        // The refusals of 生成人工波 and 拟合, and a made record's class.
        {"the time step 0.03 s is too long to fit the spectrum at 0.05 s: at most 0.025 s",
         "时间间隔 0.03 s 过长，无法拟合 0.05 s 处的反应谱：至多 0.025 s"},
        {"未能拟合：\"/r/elc.txt\" does not say the unit of its samples: give the record's unit (g, m/s2, cm/s2, ...)",
         "未能拟合：“/r/elc.txt”未注明采样值的单位：请给出记录的单位（g、m/s2、cm/s2 等）"},
        {"'4,20' is not three times in seconds, RISE,STRONG,DECAY (4,20,16)",
         "“4,20”不是以秒计的三个时长：上升,平稳,衰减（如 4,20,16）"},
        {"line 3: the record's header \"spectrum-matched ground acceleration in g\"",
         "第 3 行：记录文件头“spectrum-matched ground acceleration in g”"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::localisedMessage(QString::fromUtf8(c.english)), QString::fromUtf8(c.chinese));
}

// A record that does not read, in the Chinese window: the file, the line and
// what is wrong with it in Chinese, the line's text as it stands.
TEST_F(ChineseWindow, ARecordsRefusalIsChinese)
{
    const struct {
        const char* english;
        const char* chinese;
    } cases[] = {
        {"Ground-motion record \"a.AT2\", line 4 \"NPTS 40\": expected the count and time step as "
         "\"NPTS= 4000, DT= .0050 SEC\" or \"4000 .0050 NPTS, DT\"",
         "地震波记录“a.AT2”第 4 行：“NPTS 40”：应为采样数和时间间隔，如 \"NPTS= 4000, DT= .0050 SEC\" 或 "
         "\"4000 .0050 NPTS, DT\""},
        {"Ground-motion record \"b.txt\", line 7 \"0.5 0.1\": the time does not increase",
         "地震波记录“b.txt”第 7 行：“0.5 0.1”：时间没有递增"},
        {"Ground-motion record \"c.AT2\", line 12 \"0.1 0.2\": the record ends after 38 of the 40 samples line 4 "
         "announces",
         "地震波记录“c.AT2”第 12 行：“0.1 0.2”：第 4 行说有 40 个采样值，记录只有 38 个"},
        {"Ground-motion record \"d.txt\": the file holds no samples", "地震波记录“d.txt”：文件中没有采样值"},
        // The building as modelled, refused before 计算 replaces anything.
        {"Story 2 loses its lateral stiffness to P-Delta: its geometric stiffness P/h = 15000 / 3 = 5000 is not "
         "less than its stiffness 5000; the story is unstable under its gravity load.",
         "Story_2 计入 P-Delta 后失去侧向刚度：几何刚度 P/h = 15000 / 3 = 5000 不小于其刚度 5000，该层在重力荷载下失稳。"},
        {"The Rayleigh damping 5:0.05,4:0.2 gives mode 1 (period 0.8 s) the ratio -0.31, outside 0 up to, but not "
         "including, 1; anchor the pair nearer the building's periods.",
         "Rayleigh 阻尼 5:0.05,4:0.2 使第 1 振型（周期 0.8 s）的阻尼比为 -0.31，不在 0 至 1（不含 1）之内；"
         "请把两个锚点设在结构的周期附近。"},
        // The dialog's damping text, as its box names it.
        {"阻尼比: mode 2's ratio '0.5:0.05' is not a number.", "阻尼比: 第 2 振型的阻尼比“0.5:0.05”不是数。"},
        {"阻尼比: mode 1's ratio '1.5' is not a ratio from 0 up to, but not including, 1.",
         "阻尼比: 第 1 振型的阻尼比“1.5”不在 0 至 1（不含 1）之内。"},
        {"阻尼比: '0.5:0.05' is not two anchors; give PERIOD:RATIO,PERIOD:RATIO, e.g. 1.2:0.05,0.2:0.05.",
         "阻尼比: “0.5:0.05”不是两个锚点；请按 周期:阻尼比,周期:阻尼比 给出，如 1.2:0.05,0.2:0.05。"},
        {"阻尼比: anchor 2's period '-1' is not a positive number of seconds.",
         "阻尼比: 锚点 2 的周期“-1”不是以秒计的正数。"},
        {"阻尼比: both anchors are at 0.5 s; a Rayleigh pair needs two different periods.",
         "阻尼比: 两个锚点都在 0.5 s；Rayleigh 阻尼需要两个不同的周期。"},
        {"\"one.txt\" gives 1 floor's gravity load for a model of 2 stories; give one for each floor, floor 1 first.",
         "“one.txt”给出了 1 层的重力荷载，而模型有 2 层；请每层给一个，第 1 层起。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::localisedMessage(QString::fromUtf8(c.english)), QString::fromUtf8(c.chinese));
}
