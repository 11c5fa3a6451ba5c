// The engine's messages as the Chinese window shows them. The engine (and
// mdof-batch, and its files) speaks English; the window puts its messages in
// Chinese where they reach a box, a progress dialog or a table. Each phrase is
// replaced wherever it stands, so a message built of several parts is put
// into Chinese part by part; names, numbers and paths stay as they are.
#include "platform/ui_seam.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace platform {

namespace {

struct Phrase {
    QRegularExpression english;
    QString chinese; // \1, \2: the parts the pattern captures
};

std::vector<Phrase> makePhrasebook()
{
    const std::pair<const char*, const char*> phrases[] = {
        // Files and numbers.
        {R"x(Cannot open file "(.+?)": there is no such file in the folder "(.+?)"\.)x",
         "无法打开文件“\\1”：文件夹“\\2”中没有此文件。"},
        {R"x(Cannot open file "(.+?)": there is no folder "(.+?)"\.)x", "无法打开文件“\\1”：没有文件夹“\\2”。"},
        {R"x(Cannot open file "(.+?)"\. ?)x", "无法打开文件“\\1”："},
        {R"x(Cannot read file "(.+?)"\. ?)x", "无法读取文件“\\1”："},
        {R"x(Cannot read file "(.+?)": )x", "无法读取文件“\\1”："},
        {R"x(No such file or directory)x", "没有这个文件或文件夹"},
        {R"x(Permission denied)x", "没有访问权限"},
        {R"x(Is a directory)x", "这是一个文件夹"},
        {R"x('([^']*)' is not a valid floating point value)x", "“\\1”不是有效的数"},
        {R"x('([^']*)' is not a valid integer value)x", "“\\1”不是有效的整数"},
        {R"x(Ground-motion record "(.+?)", line (\d+) )x", "地震波记录“\\1”第 \\2 行："},
        {R"x(Ground-motion record "(.+?)": sample (\d+) )x", "地震波记录“\\1”第 \\2 个采样值："},
        {R"x(Ground-motion record "(.+?)": )x", "地震波记录“\\1”："},
        {R"x(行："(.*?)": )x", "行：“\\1”："},
        {R"x(the file holds no samples)x", "文件中没有采样值"},
        {R"x(the time does not increase)x", "时间没有递增"},
        {R"x(blank line before the last sample)x", "最后一个采样值之前有空行"},
        {R"x(no number at column (\d+))x", "第 \\1 列没有数"},
        {R"x(not an acceleration record \(line 3 should read "ACCELERATION \.\.\. IN UNITS OF G"\))x",
         "不是加速度记录（第 3 行应为 \"ACCELERATION ... IN UNITS OF G\"）"},
        {R"x(the unit is not named \(line 3 should read "\.\.\. IN UNITS OF G"\))x",
         "未写明单位（第 3 行应为 \"... IN UNITS OF G\"）"},
        {R"x(the file ends before line 4, which gives the count and time step of a PEER \.AT2 record)x",
         "文件在第 4 行之前就结束了（PEER .AT2 记录的第 4 行给出采样数和时间间隔）"},
        {R"x(expected the count and time step as ("[^"]*") or ("[^"]*"))x", "应为采样数和时间间隔，如 \\1 或 \\2"},
        {R"x(the record ends after (\d+) of the (\d+) samples line 4 announces)x",
         "第 4 行说有 \\2 个采样值，记录只有 \\1 个"},
        {R"x(the data hold (\d+) samples, more than the (\d+) line 4 announces; the first extra one is on this line)x",
         "数据有 \\1 个采样值，多于第 4 行所说的 \\2 个；多出的第一个在这一行"},
        {R"x(a time-value record needs at least two rows to give its time step)x", "时间–数值记录至少要有两行才能给出时间间隔"},
        {R"x(^(.+) holds no samples\.$)x", "\\1 中没有采样值。"},
        {R"x("(.+?)" is a ground-motion record, not a record list)x", "“\\1”是地震波记录，不是记录列表"},
        {R"x(The calculation was cancelled\.)x", "计算已取消。"},
        // The model file.
        {R"x(Model file "(.+?)" is empty: line 1 should hold the story count\.)x", "模型文件“\\1”是空的：第 1 行应为楼层数。"},
        {R"x(Model file "(.+?)" has (\d+) lines; a (\d+)-story model with heights needs (\d+) \(line (\d+) is missing\)\.)x",
         "模型文件“\\1”只有 \\2 行；含层高的 \\3 层模型需要 \\4 行（缺第 \\5 行）。"},
        {R"x(Model file "(.+?)" has (\d+) lines; a (\d+)-story model needs (\d+) \(line (\d+) is missing\)\.)x",
         "模型文件“\\1”只有 \\2 行；\\3 层模型需要 \\4 行（缺第 \\5 行）。"},
        {R"x(Model file "(.+?)", line (\d+): )x", "模型文件“\\1”第 \\2 行："},
        {R"x(the story count (\d+) lies outside 2\.\.(\d+)\.)x", "楼层数 \\1 不在 2..\\2 之内。"},
        {R"x(the height of story (\d+) is blank; a model with heights has (\d+) lines \((\d+) heights\)\.)x",
         "第 \\1 层的层高为空；含层高的模型有 \\2 行（\\3 个层高）。"},
        {R"x('([^']*)' follows the (\d+) lines of a (\d+)-story model)x", "“\\1”出现在 \\3 层模型的 \\2 行之后"},
        // The record library and picking a set from it.
        {R"x("(.+?)" is not a record library: there is no such file)x", "“\\1”不是记录库：没有这个文件"},
        {R"x("(.+?)" is not a record library)x", "“\\1”不是记录库"},
        {R"x("(.+?)" is this library itself; it cannot be merged into itself)x", "“\\1”就是本记录库，不能并入自身"},
        {R"x(No set of (\d+) records: )x", "无法组成 \\1 条记录的记录组："},
        {R"x(only (\d+) of (\d+) records pass the record filter)x", "\\2 条记录中只有 \\1 条符合筛选条件"},
        {R"x(only (\d+) of (\d+) records have a spectrum at (\S+ %) damping)x", "\\2 条记录中只有 \\1 条有阻尼比 \\3 的反应谱"},
        {R"x(only (\d+) of (\d+) records have a positive spectrum at the periods)x",
         "\\2 条记录中只有 \\1 条在各周期处的反应谱为正"},
        {R"x(only (\d+) of (\d+) records last at least (\S+) s \(effective duration\))x",
         "\\2 条记录中只有 \\1 条有效持时不短于 \\3 s"},
        {R"x(only (\d+) of (\d+) records are within the scale limits ([0-9.eE+-]+) to ([0-9.eE+-]+))x",
         "\\2 条记录中只有 \\1 条的缩放系数在 \\3 至 \\4 之间"},
        {R"x(only (\d+) of (\d+) records meet every rule together \()x", "\\2 条记录中同时满足各项规则的只有 \\1 条（"},
        {R"x((\d+) pass the record filter, )x", "\\1 条符合筛选条件，"},
        {R"x((\d+) last at least (\S+) s, (\d+) are within the scale limits ([0-9.eE+-]+) to ([0-9.eE+-]+)\))x",
         "\\1 条有效持时不短于 \\2 s，\\3 条缩放系数在 \\4 至 \\5 之间）"},
        {R"x(; (\d+) are needed\.)x", "；需要 \\1 条。"},
        {R"x(; (?=\d+ 条记录中))x", "；"},
        {R"x(The filter "(.*)": at character (\d+), expected (.+), found (.+)\.$)x",
         "筛选条件“\\1”：第 \\2 个字符处应为\\3，实为\\4。"},
        {R"x(应为a column \((.+)\)，)x", "应为列名（\\1），"},
        {R"x(应为a number after (\w+)，)x", "应为 \\1 后的数值，"},
        {R"x(应为an operator \((.+)\)，)x", "应为比较符（\\1），"},
        {R"x(应为AND, OR or the end of the filter，)x", "应为 AND、OR 或条件结尾，"},
        {R"x(实为the end of the filter。)x", "实为条件结尾。"},
        // How a record's class was decided.
        {R"x(line (\d+): no comment marks it artificial)x", "第 \\1 行：没有注释标明人工波"},
        {R"x(line (\d+): comment "(.*)" does not mark it artificial)x", "第 \\1 行：注释“\\2”未标明人工波"},
        {R"x(line (\d+): comment "(.*)")x", "第 \\1 行：注释“\\2”"},
        {R"x(given alone, counted as recorded)x", "单独给出，按天然记录计"},
        {R"x(line (\d+): the record's header "(.*)")x", "第 \\1 行：记录文件头“\\2”"},
        {R"x(given alone; the record's header "(.*)")x", "单独给出；记录文件头“\\1”"},
        // Records made to fit a design spectrum.
        {R"x("(.+?)" does not say the unit of its samples: give the record's unit \(g, m/s2, cm/s2, \.\.\.\))x",
         "“\\1”未注明采样值的单位：请给出记录的单位（g、m/s2、cm/s2 等）"},
        {R"x("(.+?)" does not state its time step: give it \(s\))x", "“\\1”未注明时间间隔：请给出（s）"},
        {R"x("(.+?)" states a time step of (\S+) s, not the (\S+) s given)x",
         "“\\1”注明的时间间隔为 \\2 s，不是所给的 \\3 s"},
        {R"x(the time step (\S+) s is too long to fit the spectrum at (\S+) s: at most (\S+) s)x",
         "时间间隔 \\1 s 过长，无法拟合 \\2 s 处的反应谱：至多 \\3 s"},
        {R"x(the time step (\S+) s is not at least 0\.001 s)x", "时间间隔 \\1 s 小于 0.001 s"},
        {R"x(the duration (\S+) s is not between 5 s and 600 s)x", "持时 \\1 s 不在 5 s 与 600 s 之间"},
        {R"x(a duration of (\S+) s at (\S+) s would be more than 2,000,000 samples)x",
         "持时 \\1 s、时间间隔 \\2 s 将超过 2,000,000 个采样"},
        {R"x(the envelope (\S+) s \(rise, strong phase, decay\) needs three positive times that together last at most the duration, (\S+) s)x",
         "包络 \\1 s（上升、平稳、衰减）应为三个正的时长，总和不超过持时 \\2 s"},
        {R"x('(.*)' is not three times in seconds, RISE,STRONG,DECAY \(4,20,16\))x",
         "“\\1”不是以秒计的三个时长：上升,平稳,衰减（如 4,20,16）"},
        {R"x('(.*)' is not a period range in seconds, T1-T2 \(0\.1-3\))x", "“\\1”不是以秒计的周期范围 T1-T2（如 0.1-3）"},
        {R"x(the period range (\S+) s to (\S+) s is not a range of positive periods, shortest first)x",
         "周期范围 \\1 s 至 \\2 s 不是由短到长的正周期范围"},
        {R"x(the period range ends at (\S+) s, beyond the design spectrum's longest period (\S+) s)x",
         "周期范围止于 \\1 s，超出设计反应谱的最长周期 \\2 s"},
        {R"x(the record's time step (\S+) s is too long to match at (\S+) s: at most (\S+) s)x",
         "记录的时间间隔 \\1 s 过长，无法在 \\2 s 处拟合：至多 \\3 s"},
        {R"x(the record lasts (\S+) s; matching up to (\S+) s needs at least twice that)x",
         "记录长 \\1 s；拟合到 \\2 s 需要记录长度至少为其两倍"},
        {R"x(the record has no motion to match)x", "记录没有可拟合的运动"},
        // Any other line a message names.
        {R"x(\bline (\d+): )x", "第 \\1 行："},
        {R"x(chosen in the record-set window)x", "在记录组检验窗口选定"},
        // The record-set check's tests, limits and clauses.
        {R"x(^records analysed$)x", "参与计算的记录数"},
        {R"x(^natural records, share of the set$)x", "天然记录所占比例"},
        {R"x(^smallest record base shear / CQC base shear$)x", "单条记录基底剪力 / CQC 基底剪力，最小值"},
        {R"x(^mean record base shear / CQC base shear$)x", "记录基底剪力平均值 / CQC 基底剪力"},
        {R"x(^largest record base shear / CQC base shear$)x", "单条记录基底剪力 / CQC 基底剪力，最大值"},
        {R"x(^mean spectrum against the design spectrum at the periods of the modes with 90 % of the mass, largest deviation$)x",
         "平均反应谱与设计反应谱在累计质量 90 % 的各振型周期处的最大偏差"},
        {R"x(^shortest effective duration / T1$)x", "最短有效持时 / T1"},
        {R"x(^mean PGA / \(ag·S\)$)x", "平均 PGA / (ag·S)"},
        {R"x(^mean 5 % spectrum / 5 % elastic spectrum, lowest from 0\.2 T1 to 2 T1$)x",
         "5 % 阻尼平均反应谱 / 5 % 弹性反应谱，0.2 T1 至 2 T1 之间的最小值"},
        {R"x(^mean 5 % spectrum / target spectrum, lowest over the period range$)x",
         "5 % 阻尼平均反应谱 / 目标谱，周期范围内的最小值"},
        {R"x( \(advice\))x", "（建议）"},
        {R"x(^within ±(\d+) %$)x", "±\\1 % 以内"},
        {R"x(§5\.1\.2 commentary)x", "§5.1.2 条文说明"},
        // The building as modelled: damping per mode, Rayleigh, P-Delta.
        {R"x(^Story (\d+) loses its lateral stiffness to P-Delta: its geometric stiffness P/h = (.+?) is not less than its stiffness (\S+); the story is unstable under its gravity load\.$)x",
         "Story_\\1 计入 P-Delta 后失去侧向刚度：几何刚度 P/h = \\2 不小于其刚度 \\3，该层在重力荷载下失稳。"},
        {R"x(The Rayleigh damping (\S+) gives mode (\d+) \(period (\S+) s\) the ratio (\S+), outside 0 up to, but not including, 1; anchor the pair nearer the building's periods\.$)x",
         "Rayleigh 阻尼 \\1 使第 \\2 振型（周期 \\3 s）的阻尼比为 \\4，不在 0 至 1（不含 1）之内；请把两个锚点设在结构的周期附近。"},
        {R"x(The damping (\S+) gives (\d+) ratios for a building of (\d+) modes; give one per mode at most \(the last is repeated for the modes after it\)\.$)x",
         "阻尼比 \\1 给出了 \\2 个值，而结构只有 \\3 个振型；每个振型至多一个（末项用于其后各振型）。"},
        {R"x(mode (\d+)'s ratio '([^']*)' is not a number\.)x", "第 \\1 振型的阻尼比“\\2”不是数。"},
        {R"x(mode (\d+)'s ratio '([^']*)' is not a ratio from 0 up to, but not including, 1\.)x",
         "第 \\1 振型的阻尼比“\\2”不在 0 至 1（不含 1）之内。"},
        {R"x(give one damping ratio per mode, mode 1 first, e\.g\. 0\.02,0\.03,0\.05\.)x",
         "请每个振型给一个阻尼比，第 1 振型起，如 0.02,0.03,0.05。"},
        {R"x('([^']*)' is not two anchors; give PERIOD:RATIO,PERIOD:RATIO, e\.g\. 1\.2:0\.05,0\.2:0\.05\.)x",
         "“\\1”不是两个锚点；请按 周期:阻尼比,周期:阻尼比 给出，如 1.2:0.05,0.2:0.05。"},
        {R"x(anchor (\d+) '([^']*)' is not PERIOD:RATIO\.)x", "锚点 \\1“\\2”不是 周期:阻尼比。"},
        {R"x(anchor (\d+)'s period '([^']*)' is not a number\.)x", "锚点 \\1 的周期“\\2”不是数。"},
        {R"x(anchor (\d+)'s period '([^']*)' is not a positive number of seconds\.)x",
         "锚点 \\1 的周期“\\2”不是以秒计的正数。"},
        {R"x(anchor (\d+)'s ratio '([^']*)' is not a number\.)x", "锚点 \\1 的阻尼比“\\2”不是数。"},
        {R"x(anchor (\d+)'s ratio '([^']*)' is not a ratio from 0 up to, but not including, 1\.)x",
         "锚点 \\1 的阻尼比“\\2”不在 0 至 1（不含 1）之内。"},
        {R"x(the anchors at (\S+) s and (\S+) s give no Rayleigh pair a number can hold; anchor it at periods near the building's\.)x",
         "锚点 \\1 s 与 \\2 s 得不到可用的 Rayleigh 阻尼系数；请把锚点设在结构的周期附近。"},
        {R"x(both anchors are at (\S+) s; a Rayleigh pair needs two different periods\.)x",
         "两个锚点都在 \\1 s；Rayleigh 阻尼需要两个不同的周期。"},
        {R"x(^"(.+?)" gives (\d+) floors?(?:'s|') gravity loads? for a model of (\d+) stories; give one for each floor, floor 1 first\.$)x",
         "“\\1”给出了 \\2 层的重力荷载，而模型有 \\3 层；请每层给一个，第 1 层起。"},
        {R"x(^(.+?) gives (\d+) floors?(?:'s|') gravity loads? for a model of (\d+) stories; give one for each floor, floor 1 first\.$)x",
         "\\1 给出了 \\2 层的重力荷载，而模型有 \\3 层；请每层给一个，第 1 层起。"},
        {R"x(^(.+?) gives no floor's gravity load for a model of (\d+) stories; give one for each floor, floor 1 first\.$)x",
         "\\1 没有给出重力荷载，而模型有 \\2 层；请每层给一个，第 1 层起。"},
    };
    std::vector<Phrase> book;
    for (const auto& [english, chinese] : phrases)
        book.push_back({QRegularExpression(QString::fromUtf8(english)), QString::fromUtf8(chinese)});
    return book;
}

} // namespace

bool windowInChinese()
{
    // The English translation renders the window's own word for Calculate; without it the window is Chinese.
    return QCoreApplication::translate("Messages", "计算") == QStringLiteral("计算");
}

QString chineseMessage(const QString& text)
{
    static const std::vector<Phrase> book = makePhrasebook();
    // "积分振型方程 (integrating the modal equations)": the caption says it; its English gloss goes.
    static const QRegularExpression gloss(QStringLiteral("(\\p{Han}) \\([A-Za-z][A-Za-z ,'-]*\\)"));
    QString result = text;
    result.replace(gloss, QStringLiteral("\\1"));
    for (const Phrase& phrase : book)
        result.replace(phrase.english, phrase.chinese);
    return result;
}

} // namespace platform
