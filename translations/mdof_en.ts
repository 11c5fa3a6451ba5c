<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Charts</name>
    <message>
        <source>楼层（0 为地面）</source>
        <translation>Story (0 = ground)</translation>
    </message>
    <message>
        <source>最大位移 |u| (%1)</source>
        <translation>Peak displacement |u| (%1)</translation>
    </message>
    <message>
        <source>最大层间位移 |Δu| (%1)</source>
        <translation>Peak story drift |Δu| (%1)</translation>
    </message>
    <message>
        <source>最大层间位移角 |Δu/h|</source>
        <translation>Peak story drift ratio |Δu/h|</translation>
    </message>
    <message>
        <source>T 周期 (s)</source>
        <translation>Period T (s)</translation>
    </message>
    <message>
        <source>设计反应谱</source>
        <translation>Design spectrum</translation>
    </message>
    <message>
        <source>平均反应谱</source>
        <translation>Mean spectrum</translation>
    </message>
    <message>
        <source>各记录（缩放后）</source>
        <translation>Records (scaled)</translation>
    </message>
    <message>
        <source>检验周期</source>
        <translation>Check periods</translation>
    </message>
    <message>
        <source>记录单位×倍数</source>
        <translation>record unit × multiplier</translation>
    </message>
    <message>
        <source>记录单位×倍数/s</source>
        <translation>record unit × multiplier/s</translation>
    </message>
    <message>
        <source>记录单位×倍数·s²</source>
        <translation>record unit × multiplier·s²</translation>
    </message>
    <message>
        <source>Sa 拟加速度 (%1)</source>
        <translation>Sa pseudo-acceleration (%1)</translation>
    </message>
    <message>
        <source>Sv 拟速度 (%1)</source>
        <translation>Sv pseudo-velocity (%1)</translation>
    </message>
    <message>
        <source>Sd 位移 (%1)</source>
        <translation>Sd displacement (%1)</translation>
    </message>
    <message>
        <source>周期 T (s)</source>
        <translation>Period T (s)</translation>
    </message>
    <message>
        <source>反应谱  阻尼比 %1%</source>
        <translation>Response spectrum  damping %1%</translation>
    </message>
    <message>
        <source>  地震记录 </source>
        <translation>  record </translation>
    </message>
    <message>
        <source>设计谱 </source>
        <translation>Design spectrum </translation>
    </message>
    <message>
        <source>峰值绝对加速度 |ẍ + a_g|</source>
        <translation>Peak floor acceleration |ẍ + a_g|</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>MDOF振型叠加法程序</source>
        <translation>MDOF Mode Superposition</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>时间间隔</source>
        <translation>Time step</translation>
    </message>
    <message>
        <source>总计算步数</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>阻尼比</source>
        <translation>Damping</translation>
    </message>
    <message>
        <source>地震波输入倍数</source>
        <translation>Multiplier</translation>
    </message>
    <message>
        <source>导入地震波</source>
        <translation>Import record</translation>
    </message>
    <message>
        <source>使用导入的地震波计算</source>
        <translation>Calculate with the imported record</translation>
    </message>
    <message>
        <source>积分振型方程</source>
        <translation>integrating the modal equations</translation>
    </message>
    <message>
        <source>单位与层高</source>
        <translation>Units and story heights</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Stories</translation>
    </message>
    <message>
        <source>层高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>显示时程</source>
        <translation>Show history</translation>
    </message>
    <message>
        <source>显示文本</source>
        <translation>Show text</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存结果</source>
        <translation>Save results</translation>
    </message>
    <message>
        <source>%1 已存在。<byte value="xd"/>要替换它吗？</source>
        <translation>%1 already exists.<byte value="xd"/>Do you want to replace it?</translation>
    </message>
    <message>
        <source>意外的错误</source>
        <translation>Unexpected error</translation>
    </message>
</context>
<context>
    <name>ShownCalculation</name>
    <message>
        <source>计算 #%1：模型 %2，%3 层，地震记录 %4 × %5，阻尼比 %6，时间间隔 %7 s，%8 步</source>
        <translation>Calculation #%1: model %2, %3 stories, record %4 × %5, damping %6, time step %7 s, %8 steps</translation>
    </message>
    <message>
        <source>，逐振型阻尼比 %1</source>
        <translation>, damping per mode %1</translation>
    </message>
    <message>
        <source>，Rayleigh 阻尼 %1</source>
        <translation>, Rayleigh damping %1</translation>
    </message>
    <message>
        <source>，计入 P-Delta</source>
        <translation>, with P-Delta</translation>
    </message>
</context>
<context>
    <name>SpectrumWindow</name>
    <message>
        <source>CSV 文件|*.csv</source>
        <translation>CSV files|*.csv</translation>
    </message>
    <message>
        <source>PNG 图片|*.png</source>
        <translation>PNG images|*.png</translation>
    </message>
    <message>
        <source>反应谱 — 计算 #%1</source>
        <translation>Response spectrum — calculation #%1</translation>
    </message>
    <message>
        <source>最近一次“计算”没有完成（取消或出错）：此窗口显示的是较早的计算 #%1。</source>
        <translation>The last Calculate did not complete (cancelled or failed): this window shows the earlier calculation #%1.</translation>
    </message>
    <message>
        <source>Sa 拟加速度</source>
        <translation>Sa pseudo-acceleration</translation>
    </message>
    <message>
        <source>Sv 拟速度</source>
        <translation>Sv pseudo-velocity</translation>
    </message>
    <message>
        <source>Sd 位移</source>
        <translation>Sd displacement</translation>
    </message>
    <message>
        <source>对数周期轴</source>
        <translation>Logarithmic period axis</translation>
    </message>
    <message>
        <source>线性周期轴</source>
        <translation>Linear period axis</translation>
    </message>
    <message>
        <source>保存数据 (CSV)</source>
        <translation>Save data (CSV)</translation>
    </message>
    <message>
        <source>保存图片 (PNG)</source>
        <translation>Save picture (PNG)</translation>
    </message>
    <message>
        <source>保存反应谱法 (CSV)</source>
        <translation>Save RSA (CSV)</translation>
    </message>
    <message>
        <source>设计谱，如 gb50011:intensity=8,level=frequent,site=II,group=1</source>
        <translation>Design spectrum, e.g. gb50011:intensity=8,level=frequent,site=II,group=1</translation>
    </message>
    <message>
        <source>gb50011:intensity=6|7|7.5|8|8.5|9,level=frequent|rare,site=I0|I1|II|III|IV,group=1|2|3（或 alpha_max=…,tg=…）；asce7:sds=…,sd1=…,tl=…；ec8:ag=…,ground=A…E,type=1|2</source>
        <translation>gb50011:intensity=6|7|7.5|8|8.5|9,level=frequent|rare,site=I0|I1|II|III|IV,group=1|2|3 (or alpha_max=…,tg=…); asce7:sds=…,sd1=…,tl=…; ec8:ag=…,ground=A…E,type=1|2</translation>
    </message>
    <message>
        <source>应用设计谱</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>设计谱</source>
        <translation>Design spectrum</translation>
    </message>
    <message>
        <source>纵轴</source>
        <translation>Ordinate</translation>
    </message>
    <message>
        <source>振型分解反应谱法: 各楼层峰值 (SRSS 与 CQC 组合; 层剪力 = 层刚度 × 层间位移)</source>
        <translation>Response-spectrum analysis: story peaks (SRSS and CQC combinations; story shear = story stiffness × drift)</translation>
    </message>
    <message>
        <source>设计谱以 g 计：请先在 计算 › 单位与层高 中声明单位，再计算，才能与本记录的反应谱相比。</source>
        <translation>The design spectrum is in g: declare the units in Calculate › Units and story heights and calculate again to compare it with this record&apos;s spectrum.</translation>
    </message>
    <message>
        <source>设计谱 %1，阻尼比 %2：曲线画在 Sa 图上，其振型分解反应谱法结果列在表的右侧。</source>
        <translation>Design spectrum %1, damping %2: drawn on the Sa chart; its response-spectrum analysis is in the table&apos;s right-hand columns.</translation>
    </message>
    <message>
        <source>记录单位×倍数·s²</source>
        <translation>record unit × multiplier·s²</translation>
    </message>
    <message>
        <source>刚度×位移单位</source>
        <translation>stiffness × displacement unit</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Story</translation>
    </message>
    <message>
        <source>位移 SRSS (%1)</source>
        <translation>Displacement SRSS (%1)</translation>
    </message>
    <message>
        <source>位移 CQC (%1)</source>
        <translation>Displacement CQC (%1)</translation>
    </message>
    <message>
        <source>层间位移 SRSS (%1)</source>
        <translation>Story drift SRSS (%1)</translation>
    </message>
    <message>
        <source>层间位移 CQC (%1)</source>
        <translation>Story drift CQC (%1)</translation>
    </message>
    <message>
        <source>层剪力 SRSS (%1)</source>
        <translation>Story shear SRSS (%1)</translation>
    </message>
    <message>
        <source>层剪力 CQC (%1)</source>
        <translation>Story shear CQC (%1)</translation>
    </message>
    <message>
        <source>位移</source>
        <translation>Displacement</translation>
    </message>
    <message>
        <source>层间位移</source>
        <translation>Story drift</translation>
    </message>
    <message>
        <source>层剪力</source>
        <translation>Story shear</translation>
    </message>
    <message>
        <source>设计谱%1 SRSS (%2)</source>
        <translation>Design %1 SRSS (%2)</translation>
    </message>
    <message>
        <source>设计谱%1 CQC (%2)</source>
        <translation>Design %1 CQC (%2)</translation>
    </message>
    <message>
        <source>反应谱：计算 #%1</source>
        <translation>Response spectrum: calculation #%1</translation>
    </message>
    <message>
        <source>计算 #%1 的反应谱已取消：此窗口显示的是较早的计算 #%2。选 计算 › 反应谱 可再显示计算 #%1。</source>
        <translation>The response spectrum of calculation #%1 was cancelled: this window shows the earlier calculation #%2. Choose Calculate › Response spectrum to show calculation #%1.</translation>
    </message>
    <message>
        <source>记录：PGA %1 g，PGV %2 %3，PGD %4 %5，Arias 强度 %6 m/s，D5-75 %7 s，D5-95 %8 s，有效持时 %9 s = %10 T1</source>
        <translation>Record: PGA %1 g, PGV %2 %3, PGD %4 %5, Arias intensity %6 m/s, D5-75 %7 s, D5-95 %8 s, effective duration %9 s = %10 T1</translation>
    </message>
    <message>
        <source>记录（单位未声明）：PGA %1 记录单位×倍数，PGV %2 记录单位×倍数·s，PGD %3 记录单位×倍数·s²，D5-75 %4 s，D5-95 %5 s，有效持时 %6 s = %7 T1</source>
        <translation>Record (units not declared): PGA %1 record unit × multiplier, PGV %2 record unit × multiplier·s, PGD %3 record unit × multiplier·s², D5-75 %4 s, D5-95 %5 s, effective duration %6 s = %7 T1</translation>
    </message>
</context>
<context>
    <name>StageRunner</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Calculate</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>GM_Data|*.txt|PEER AT2|*.AT2;*.at2|时间-数值|*.csv;*.txt;*.dat|所有文件|*</source>
        <translation>GM_Data|*.txt|PEER AT2|*.AT2;*.at2|Time-value|*.csv;*.txt;*.dat|All files|*</translation>
    </message>
    <message>
        <source>MDOF多自由度体系时程分析方法（振型叠加法）</source>
        <translation>MDOF Time-History Analysis of Multi-Degree-of-Freedom Systems (Mode Superposition)</translation>
    </message>
    <message>
        <source>楼层信息</source>
        <translation>Story data</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Stories</translation>
    </message>
    <message>
        <source>周期</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>迭代数</source>
        <translation>Iterations</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>振型</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>动画</source>
        <translation>Animate</translation>
    </message>
    <message>
        <source>地震波(Ground Motion Data)</source>
        <translation>Ground Motion Data</translation>
    </message>
    <message>
        <source>导入地震波</source>
        <translation>Import record</translation>
    </message>
    <message>
        <source>显示文本</source>
        <translation>Show text</translation>
    </message>
    <message>
        <source>显示时程</source>
        <translation>Show history</translation>
    </message>
    <message>
        <source>地震波输入倍数</source>
        <translation>Multiplier</translation>
    </message>
    <message>
        <source>阻尼比</source>
        <translation>Damping</translation>
    </message>
    <message>
        <source>时间间隔</source>
        <translation>Time step</translation>
    </message>
    <message>
        <source>总计算步数</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>数据文件|*.dat</source>
        <translation>Data files|*.dat</translation>
    </message>
    <message>
        <source>输出文件|*.out</source>
        <translation>Output files|*.out</translation>
    </message>
    <message>
        <source>项目文件|*.json</source>
        <translation>Project files|*.json</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>打开项目</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>保存项目</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>最近的项目</source>
        <translation>Recent projects</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>保存结果</source>
        <translation>Save results</translation>
    </message>
    <message>
        <source>使用导入的地震波计算</source>
        <translation>Calculate with the imported record</translation>
    </message>
    <message>
        <source>峰值响应</source>
        <translation>Peak responses</translation>
    </message>
    <message>
        <source>反应谱</source>
        <translation>Response spectrum</translation>
    </message>
    <message>
        <source>单位与层高</source>
        <translation>Units and story heights</translation>
    </message>
    <message>
        <source>记录组检验</source>
        <translation>Record-set check</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于程序</source>
        <translation>About</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>中文</source>
        <comment>the language the window&apos;s texts are in</comment>
        <translation>English</translation>
    </message>
    <message>
        <source>下次启动程序时窗口将使用英文。</source>
        <translation>The window will be in English from the next start of the program.</translation>
    </message>
    <message>
        <source>下次启动程序时窗口将使用中文。</source>
        <translation>The window will be in Chinese from the next start of the program.</translation>
    </message>
    <message>
        <source>使用导入的地震波计算 is on, but no record has been imported yet: choose one with 导入地震波, or switch the entry off to calculate with GM1.TXT.</source>
        <translation>&quot;Calculate with the imported record&quot; is on, but no record has been imported yet: choose one with &quot;Import record&quot;, or switch the entry off to calculate with GM1.TXT.</translation>
    </message>
    <message>
        <source>未保存</source>
        <translation>unsaved</translation>
    </message>
    <message>
        <source>（只算了前 %1 s，共 %2 s）</source>
        <translation> (only the first %1 s of %2 s calculated)</translation>
    </message>
    <message>
        <source>未导入 (none imported)</source>
        <translation>none imported</translation>
    </message>
    <message>
        <source>取自 %1</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>用户输入</source>
        <translation>entered</translation>
    </message>
    <message>
        <source>计算用地震波: %1，时间间隔 %2 s（%3）%4</source>
        <translation>Record for Calculate: %1, time step %2 s (%3)%4</translation>
    </message>
    <message>
        <source>已声明单位：地震波输入倍数改为 1（按记录原样计算）</source>
        <translation>Units declared: the multiplier is now 1 (the record as it stands)</translation>
    </message>
    <message>
        <source>地震波输入倍数 (multiplier)</source>
        <translation>Multiplier</translation>
    </message>
    <message>
        <source>反应谱需要一次完成的计算：最近一次完成的计算是 %1 层，而窗口现在显示 %2 层。<byte value="xd"/>请先按“计算”重新计算。</source>
        <translation>The response spectrum needs a completed calculation: the last one that completed has %1 stories, but the window now shows %2.<byte value="xd"/>Press &quot;Calculate&quot; to calculate again.</translation>
    </message>
    <message>
        <source>反应谱需要一次完成的计算: 请先按“计算”。</source>
        <translation>The response spectrum needs a completed calculation: press &quot;Calculate&quot; first.</translation>
    </message>
    <message>
        <source>MDOF 多自由度剪切型结构地震时程分析（振型叠加法）%1<byte value="xd"/>由本程序的开发者编写<byte value="xd"/>使用说明见 README.md（程序目录中，安装后在 share/doc/mdof 中）</source>
        <translation>MDOF seismic time-history analysis of shear buildings (mode superposition)%1<byte value="xd"/>Written by the developers of this program<byte value="xd"/>Instructions: README.md (in the program&apos;s folder; once installed, in share/doc/mdof)</translation>
    </message>
    <message>
        <source>（按 %1 缩放 × %2）</source>
        <translation> (scaled to %1 × %2)</translation>
    </message>
    <message>
        <source>（当前文件夹 %1 中没有 %2：请先导入地震波或打开工程）</source>
        <translation> (the current folder %1 holds no %2: import a record or open a project first)</translation>
    </message>
    <message>
        <source>（当前文件夹中没有 %1，计算读取示例 %2）</source>
        <translation> (no %1 in the current folder: Calculate reads the example %2)</translation>
    </message>
    <message>
        <source>文本文件|*.txt</source>
        <translation>Text files|*.txt</translation>
    </message>
    <message>
        <source>保存报告</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>打印…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>粘贴的内容有 %1 列，从 %2 列起表格只容得下 %3 列（Mass、Stiff；层高在 计算 › 单位与层高 中粘贴）。表格未改动。</source>
        <translation>The pasted cells have %1 columns; from column %2 the table has room for %3 (Mass, Stiff; paste story heights under Calculate › Units and story heights). The table is unchanged.</translation>
    </message>
    <message>
        <source>粘贴被拒绝：粘贴内容第 %1 行第 %2 列的“%3”不是数字（应填入 %4 的 %5 列）。表格未改动。</source>
        <translation>Paste refused: “%3” in row %1, column %2 of the pasted cells is not a number (it would go to %4, column %5). The table is unchanged.</translation>
    </message>
    <message>
        <source>楼层数最多为 %1：粘贴内容的后 %2 行未填入。</source>
        <translation>The table holds at most %1 stories: the last %2 rows of the pasted cells were left out.</translation>
    </message>
    <message>
        <source>还没有计算报告：请先按“计算”。</source>
        <translation>There is no calculation report yet: press “Calculate” first.</translation>
    </message>
    <message>
        <source>保存计算报告</source>
        <translation>Saving the calculation report</translation>
    </message>
    <message>
        <source>MDOF 计算报告</source>
        <translation>MDOF calculation report</translation>
    </message>
    <message>
        <source>准备打印计算报告</source>
        <translation>Preparing the calculation report for printing</translation>
    </message>
    <message>
        <source>项目的重力荷载 (gravity_load)</source>
        <translation>the project&apos;s gravity loads (gravity_load)</translation>
    </message>
</context>
<context>
    <name>app::LibrarySelectDialog</name>
    <message>
        <source>从记录库选波</source>
        <translation>Pick a set from a record library</translation>
    </message>
    <message>
        <source>记录库|*.sqlite;*.db|所有文件|*</source>
        <translation>Record libraries|*.sqlite;*.db|All files|*</translation>
    </message>
    <message>
        <source>记录列表|*.txt;*.lst|所有文件|*</source>
        <translation>Record lists|*.txt;*.lst|All files|*</translation>
    </message>
    <message>
        <source>记录库：</source>
        <translation>Library:</translation>
    </message>
    <message>
        <source>mdof-batch --library 建立的 SQLite 文件，或从文件夹建库</source>
        <translation>an SQLite file made by mdof-batch --library, or build one from a folder</translation>
    </message>
    <message>
        <source>打开记录库…</source>
        <translation>Open library…</translation>
    </message>
    <message>
        <source>从文件夹建库…</source>
        <translation>Build from folder…</translation>
    </message>
    <message>
        <source>读入文件夹（含子文件夹）中程序能读的所有记录；已在库中且未改动的文件不再读。未注明时间间隔与单位的记录（每行一个数）按本次计算的 %1 s 与 %2 读入。</source>
        <translation>Reads every record the program can read in the folder and its subfolders; files the library holds unchanged are not read again. Records that state no time step or unit (one sample a line) are read at this calculation&apos;s %1 s and in %2.</translation>
    </message>
    <message>
        <source>未声明的单位</source>
        <translation>undeclared units</translation>
    </message>
    <message>
        <source>作为人工波</source>
        <translation>As artificial</translation>
    </message>
    <message>
        <source>从文件夹加入的记录是人工波（非实际记录），选波时按天然波比例计</source>
        <translation>The records added from the folder are artificial (not recordings); the natural share counts them so</translation>
    </message>
    <message>
        <source>记录数：</source>
        <translation>Records:</translation>
    </message>
    <message>
        <source>天然波比例：</source>
        <translation>Natural share:</translation>
    </message>
    <message>
        <source>按规范</source>
        <translation>the code&apos;s</translation>
    </message>
    <message>
        <source>组中天然记录至少占的比例，如 2/3 或 0.5；空：按规范（GB 50011 为 2/3，其他规范不限）</source>
        <translation>The least share of natural records in the set, e.g. 2/3 or 0.5; empty: the code&apos;s (2/3 for GB 50011, none for the others)</translation>
    </message>
    <message>
        <source>缩放系数范围：</source>
        <translation>Scale factor limits:</translation>
    </message>
    <message>
        <source>同一地震最多：</source>
        <translation>Most of one earthquake:</translation>
    </message>
    <message>
        <source>不限</source>
        <translation>no limit</translation>
    </message>
    <message>
        <source>筛选条件：</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>按记录库的列筛选：pga (g)、pgv (m/s)、pgd (m)、arias_intensity (m/s)、d5_75、d5_95、effective_duration、dt (s)、samples 用 &lt; &lt;= &gt; &gt;= = !=；class (natural/artificial)、event、station、component、format、unit、path 用 = !=；AND、OR、NOT 与括号组合</source>
        <translation>Filters on the library&apos;s columns: pga (g), pgv (m/s), pgd (m), arias_intensity (m/s), d5_75, d5_95, effective_duration, dt (s) and samples with &lt; &lt;= &gt; &gt;= = !=; class (natural/artificial), event, station, component, format, unit and path with = !=; joined with AND, OR, NOT and parentheses</translation>
    </message>
    <message>
        <source>缩放：</source>
        <translation>Scaling:</translation>
    </message>
    <message>
        <source>选波时每条记录各自的缩放：none 不缩放；pga=code 或 pga=数值[g|gal|m/s2]；spectrum 在检验周期范围内与设计反应谱一致</source>
        <translation>How each record is scaled to be compared: none, not scaled; pga=code or pga=VALUE[g|gal|m/s2]; spectrum, to the design spectrum over the check&apos;s periods</translation>
    </message>
    <message>
        <source>选波</source>
        <translation>Pick</translation>
    </message>
    <message>
        <source>设计反应谱（记录组检验）：%1</source>
        <translation>Design spectrum (record-set check): %1</translation>
    </message>
    <message>
        <source>未给出</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>排名</source>
        <translation>Rank</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>地震</source>
        <translation>Earthquake</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>缩放系数</source>
        <translation>Scale factor</translation>
    </message>
    <message>
        <source>自身失配</source>
        <translation>Own misfit</translation>
    </message>
    <message>
        <source>入选 / 排除原因</source>
        <translation>Chosen / why left out</translation>
    </message>
    <message>
        <source>使用此组…</source>
        <translation>Use this set…</translation>
    </message>
    <message>
        <source>保存所选记录组为记录列表（与 mdof-batch --select 的 --list 相同），并在记录组检验中检验</source>
        <translation>Saves the chosen set as a record list (as mdof-batch --select writes its --list) and checks it in the record-set check</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>记录库中有 %1 条记录（天然 %2 条，人工 %3 条）。</source>
        <translation>The library holds %1 records (%2 natural, %3 artificial).</translation>
    </message>
    <message>
        <source>记录库 &quot;%1&quot; 不存在；可用“从文件夹建库…”建立。</source>
        <translation>The record library &quot;%1&quot; does not exist; build one with &quot;Build from folder…&quot;.</translation>
    </message>
    <message>
        <source>记录库未能打开：</source>
        <translation>The record library could not be opened: </translation>
    </message>
    <message>
        <source>文件夹 &quot;%1&quot; 不存在。</source>
        <translation>The folder &quot;%1&quot; does not exist.</translation>
    </message>
    <message>
        <source>从文件夹建库</source>
        <translation>Building the library from the folder</translation>
    </message>
    <message>
        <source>已取消建库。记录库 &quot;%1&quot; 中有 %2 条完整的记录；其余文件未加入，再次从同一文件夹建库可补全。</source>
        <translation>Building cancelled. The record library &quot;%1&quot; holds %2 whole records; the other files were not added; building from the same folder again adds them.</translation>
    </message>
    <message>
        <source>记录库未能建立：</source>
        <translation>The record library could not be built: </translation>
    </message>
    <message>
        <source>从 &quot;%1&quot; 加入 %2 条记录，%3 条未改动，%4 个文件未能读入。</source>
        <translation>From &quot;%1&quot;: %2 records added, %3 unchanged, %4 files could not be read.</translation>
    </message>
    <message>
        <source>……另有 %1 个文件未能读入。</source>
        <translation>… and %1 more files could not be read.</translation>
    </message>
    <message>
        <source>天然波比例 &quot;%1&quot; 不是 0 到 1 之间的比例（如 2/3 或 0.67）；留空则按规范。</source>
        <translation>The natural share &quot;%1&quot; is not a share from 0 to 1 (such as 2/3 or 0.67); leave it empty for the code&apos;s.</translation>
    </message>
    <message>
        <source>缩放系数范围 &quot;%1&quot; – &quot;%2&quot; 不是两个正数（下限不大于上限），如 0.25 – 4。</source>
        <translation>The scale factor limits &quot;%1&quot; – &quot;%2&quot; are not two positive numbers, the lower not above the upper, such as 0.25 – 4.</translation>
    </message>
    <message>
        <source>选波时每条记录各自缩放：缩放应为 none、pga=code、pga=数值 或 spectrum（不带周期范围，也不带 ,suite），而不是 &quot;%1&quot;。</source>
        <translation>A pick scales each record on its own: the scaling is none, pga=code, pga=VALUE or spectrum (without a range of periods or ,suite), not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>请先打开记录库，或从文件夹建库。</source>
        <translation>Open a record library, or build one from a folder, first.</translation>
    </message>
    <message>
        <source>选波已取消。</source>
        <translation>The pick was cancelled.</translation>
    </message>
    <message>
        <source>未能选出记录组：</source>
        <translation>No set could be picked: </translation>
    </message>
    <message>
        <source>&lt;b style=&apos;color:#007000&apos;&gt;PASS 通过&lt;/b&gt;</source>
        <translation>&lt;b style=&apos;color:#007000&apos;&gt;PASS&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b style=&apos;color:#c00000&apos;&gt;FAIL 不通过&lt;/b&gt;</source>
        <translation>&lt;b style=&apos;color:#c00000&apos;&gt;FAIL&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b style=&apos;color:#a06400&apos;&gt;INCOMPLETE 不完整&lt;/b&gt;</source>
        <translation>&lt;b style=&apos;color:#a06400&apos;&gt;INCOMPLETE&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&#x3000;从 %1 条记录中选出 %2 条，失配 %3，检验了 %4 组</source>
        <translation>  %2 of %1 records chosen, misfit %3, %4 sets checked</translation>
    </message>
    <message>
        <source>&lt;br&gt;没有一组能通过检验；下表 ✓ 为最接近的一组，它未通过：</source>
        <translation>&lt;br&gt;No set passes the check; the closest (✓ below) fails: </translation>
    </message>
    <message>
        <source>被筛选条件排除</source>
        <translation>left out by the filter</translation>
    </message>
    <message>
        <source>检验后排除</source>
        <translation>left out after a check</translation>
    </message>
    <message>
        <source>无该阻尼反应谱</source>
        <translation>no spectrum at the damping</translation>
    </message>
    <message>
        <source>有效持时不足</source>
        <translation>effective duration too short</translation>
    </message>
    <message>
        <source>缩放系数超限</source>
        <translation>scale factor beyond the limits</translation>
    </message>
    <message>
        <source>天然</source>
        <translation>Natural</translation>
    </message>
    <message>
        <source>人工</source>
        <translation>Artificial</translation>
    </message>
    <message>
        <source>尚未选择记录库：打开一个，或从文件夹建库。</source>
        <translation>No record library chosen yet: open one, or build one from a folder.</translation>
    </message>
</context>
<context>
    <name>app::MadeRecordsDialog</name>
    <message>
        <source>%1 &quot;%2&quot; 不是数。</source>
        <translation>%1 &quot;%2&quot; is not a number.</translation>
    </message>
    <message>
        <source>生成人工波</source>
        <translation>Make artificial records</translation>
    </message>
    <message>
        <source>拟合</source>
        <translation>Match a record</translation>
    </message>
    <message>
        <source>地震动记录|*.at2;*.txt;*.csv;*.dat|所有文件|*</source>
        <translation>Ground-motion records|*.at2;*.txt;*.csv;*.dat|All files|*</translation>
    </message>
    <message>
        <source>时程文件|*.txt|所有文件|*</source>
        <translation>Time histories|*.txt|All files|*</translation>
    </message>
    <message>
        <source>记录列表|*.txt;*.lst|所有文件|*</source>
        <translation>Record lists|*.txt;*.lst|All files|*</translation>
    </message>
    <message>
        <source>记录库|*.sqlite;*.db|所有文件|*</source>
        <translation>Record libraries|*.sqlite;*.db|All files|*</translation>
    </message>
    <message>
        <source>设计反应谱：</source>
        <translation>Design spectrum:</translation>
    </message>
    <message>
        <source>阻尼比：</source>
        <translation>Damping ratio:</translation>
    </message>
    <message>
        <source>拟合的反应谱的阻尼比</source>
        <translation>The damping ratio of the spectrum fitted</translation>
    </message>
    <message>
        <source>条数：</source>
        <translation>Records:</translation>
    </message>
    <message>
        <source>持时 (s)：</source>
        <translation>Duration (s):</translation>
    </message>
    <message>
        <source>时间间隔 (s)：</source>
        <translation>Time step (s):</translation>
    </message>
    <message>
        <source>包络 (s)：</source>
        <translation>Envelope (s):</translation>
    </message>
    <message>
        <source>上升段,平稳段,衰减段 (s)，如 4,20,16；空为持时的 10%、50%、40%</source>
        <translation>Rise, strong phase, decay (s), e.g. 4,20,16; empty: 10 %, 50 % and 40 % of the duration</translation>
    </message>
    <message>
        <source>上升,平稳,衰减</source>
        <translation>rise,strong,decay</translation>
    </message>
    <message>
        <source>随机种子：</source>
        <translation>Seed:</translation>
    </message>
    <message>
        <source>同一种子生成同样的记录</source>
        <translation>The same seed makes the same records</translation>
    </message>
    <message>
        <source>输出文件夹：</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>原记录：</source>
        <translation>Record:</translation>
    </message>
    <message>
        <source>记录单位：</source>
        <translation>Record unit:</translation>
    </message>
    <message>
        <source>（文件注明）</source>
        <translation>(as the file states)</translation>
    </message>
    <message>
        <source>文件未注明单位时（每行一个数、时间-数值）的加速度单位；AT2 文件以 g 为单位</source>
        <translation>The acceleration unit of a file that does not state one (one sample a line, time-value); AT2 files are in g</translation>
    </message>
    <message>
        <source>文件未注明时间间隔时（每行一个数）</source>
        <translation>For a file that does not state its time step (one sample a line)</translation>
    </message>
    <message>
        <source>周期范围 (s)：</source>
        <translation>Period range (s):</translation>
    </message>
    <message>
        <source>T1-T2，如 0.1-3；空为规范的范围（GB 50011 0.05-6 s，其余 0.05-4 s）</source>
        <translation>T1-T2, e.g. 0.1-3; empty: the code&apos;s range (GB 50011 0.05-6 s, the others 0.05-4 s)</translation>
    </message>
    <message>
        <source>输出文件：</source>
        <translation>Output file:</translation>
    </message>
    <message>
        <source>生成</source>
        <translation>Make</translation>
    </message>
    <message>
        <source>拟合</source>
        <comment>a button: match the record</comment>
        <translation>Match</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>Sa/目标 最小</source>
        <translation>Sa/target lowest</translation>
    </message>
    <message>
        <source>Sa/目标 最大</source>
        <translation>Sa/target highest</translation>
    </message>
    <message>
        <source>峰值 (g)</source>
        <translation>Peak (g)</translation>
    </message>
    <message>
        <source>有效持时 (s)</source>
        <translation>Effective duration (s)</translation>
    </message>
    <message>
        <source>±10% 以内</source>
        <translation>Within ±10 %</translation>
    </message>
    <message>
        <source>加入记录库…</source>
        <translation>Add to library…</translation>
    </message>
    <message>
        <source>把生成的记录作为人工波加入记录库（新建或已有）</source>
        <translation>Add the made records to a record library (new or existing) as artificial records</translation>
    </message>
    <message>
        <source>加入检验列表…</source>
        <translation>Check with the list…</translation>
    </message>
    <message>
        <source>把记录组检验的列表与生成的记录写成一个列表，在记录组检验中检验</source>
        <translation>Write the record-set check&apos;s list and the made records as one list and check it there</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>阻尼比</source>
        <translation>Damping ratio</translation>
    </message>
    <message>
        <source>持时</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>时间间隔</source>
        <translation>Time step</translation>
    </message>
    <message>
        <source>随机种子 &quot;%1&quot; 不是 0 或正整数。</source>
        <translation>Seed &quot;%1&quot; is not a whole number of 0 or more.</translation>
    </message>
    <message>
        <source>请选择输出文件夹。</source>
        <translation>Choose the output folder.</translation>
    </message>
    <message>
        <source>已取消，未写入文件。</source>
        <translation>Cancelled; no file was written.</translation>
    </message>
    <message>
        <source>未能生成人工波：</source>
        <translation>The artificial records could not be made: </translation>
    </message>
    <message>
        <source>请选择原记录与输出文件。</source>
        <translation>Choose the record and the output file.</translation>
    </message>
    <message>
        <source>周期范围：</source>
        <translation>Period range: </translation>
    </message>
    <message>
        <source>未能拟合：</source>
        <translation>The record could not be matched: </translation>
    </message>
    <message>
        <source>各人工波</source>
        <translation>Artificial records</translation>
    </message>
    <message>
        <source>拟合后</source>
        <translation>Matched</translation>
    </message>
    <message>
        <source>原记录（缩放后）</source>
        <translation>Record (scaled)</translation>
    </message>
    <message>
        <source>人工</source>
        <translation>artificial</translation>
    </message>
    <message>
        <source>人工（拟合）</source>
        <translation>artificial (matched)</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>拟合周期范围 %1–%2 s，%3 阻尼；文件已写入。</source>
        <translation>Fitted from %1 to %2 s at %3 damping; the files are written.</translation>
    </message>
    <message>
        <source>原记录先乘以 %1；拟合后的位移时程与原记录（缩放后）的相关系数为 %2。</source>
        <translation> The record was first scaled by %1; the matched displacement history correlates %2 with the scaled record&apos;s.</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 条记录在某些周期超出目标谱 ±10%&lt;/b&gt;（见“±10% 以内”一列）。</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 record(s) beyond ±10 % of the target at some period&lt;/b&gt; (see the column Within ±10 %).</translation>
    </message>
    <message>
        <source>加入记录库</source>
        <translation>Adding to the library</translation>
    </message>
    <message>
        <source>未能加入记录库：</source>
        <translation>Could not add to the library: </translation>
    </message>
    <message>
        <source>已把 %1 条记录作为人工波加入记录库 &quot;%2&quot;（%3 条未改动）。</source>
        <translation>%1 record(s) added to the library &quot;%2&quot; as artificial (%3 unchanged).</translation>
    </message>
</context>
<context>
    <name>app::ModelUnitsDialog</name>
    <message>
        <source>未声明（记录单位 × 倍数）</source>
        <translation>Undeclared (record unit × multiplier)</translation>
    </message>
    <message>
        <source>单位与层高</source>
        <translation>Units and story heights</translation>
    </message>
    <message>
        <source>模型单位（质量-刚度-层高）</source>
        <translation>Model units (mass-stiffness-height)</translation>
    </message>
    <message>
        <source>地震波单位</source>
        <translation>Record unit</translation>
    </message>
    <message>
        <source>t-kN-m：质量 t，刚度 kN/m，层高 m；kg-N-m：kg，N/m，m；kip-in：kip·s²/in，kip/in，in。
声明两者后结果为 mm（in）、kN（kip）、kN·m（kip·in）和 g，地震波输入倍数只是比例系数：按记录原样计算为 1。
未声明时一切结果为“记录单位 × 倍数”（GM1.TXT 以 m/s² 乘 1000 得 mm）。</source>
        <translation>t-kN-m: mass t, stiffness kN/m, height m; kg-N-m: kg, N/m, m; kip-in: kip·s²/in, kip/in, in.
With both declared, results are in mm (in), kN (kip), kN·m (kip·in) and g, and the multiplier is only a scale factor: 1 for the record as it stands.
Undeclared, every result is in &quot;record unit × multiplier&quot; (GM1.TXT in m/s² times 1000 gives mm).</translation>
    </message>
    <message>
        <source>层高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>统一层高</source>
        <translation>Uniform height</translation>
    </message>
    <message>
        <source>各层都用此层高</source>
        <translation>Use for every story</translation>
    </message>
    <message>
        <source>不用层高</source>
        <translation>No heights</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>位移单位（记录单位 × 倍数）</source>
        <translation>the displacement unit (record unit × multiplier)</translation>
    </message>
    <message>
        <source>各层层高，单位：%1（第 1 层在地面）</source>
        <translation>Story heights in %1 (story 1 at the ground)</translation>
    </message>
    <message>
        <source>模型单位与地震波单位须同时声明，或都不声明。</source>
        <translation>Declare the model units and the record unit together, or neither.</translation>
    </message>
    <message>
        <source> 的层高为空：请给出每层的层高，或都不填。</source>
        <translation>: the height is empty. Give every story a height, or none.</translation>
    </message>
    <message>
        <source> 的层高 &apos;%1&apos; 须为正数。</source>
        <translation>: the height &apos;%1&apos; must be a positive number.</translation>
    </message>
    <message>
        <source>粘贴被拒绝：层高须为一列，且不多于从 Story_%1 起的 %2 层（粘贴内容为 %3 行 %4 列）。层高未改动。</source>
        <translation>Paste refused: heights must be one column of at most the %2 stories from Story_%1 on (the pasted cells are %3 rows, %4 columns). The heights are unchanged.</translation>
    </message>
    <message>
        <source>粘贴被拒绝：粘贴内容第 %1 行的“%2”不是数字（应填入 Story_%3）。层高未改动。</source>
        <translation>Paste refused: “%2” in row %1 of the pasted cells is not a number (it would go to Story_%3). The heights are unchanged.</translation>
    </message>
    <message>
        <source>阻尼与重力二阶效应</source>
        <translation>Damping and gravity (P-Delta)</translation>
    </message>
    <message>
        <source>各振型同一阻尼比（主窗口的阻尼比）</source>
        <translation>One ratio for every mode (the main window&apos;s damping)</translation>
    </message>
    <message>
        <source>逐振型阻尼比</source>
        <translation>A ratio for each mode</translation>
    </message>
    <message>
        <source>Rayleigh 阻尼</source>
        <translation>Rayleigh damping</translation>
    </message>
    <message>
        <source>振型阻尼</source>
        <translation>Modal damping</translation>
    </message>
    <message>
        <source>阻尼比</source>
        <translation>Damping ratios</translation>
    </message>
    <message>
        <source>每振型一个，第 1 振型起，例如 0.02,0.03,0.05（末项用于其后各振型）</source>
        <translation>One per mode, mode 1 first, e.g. 0.02,0.03,0.05 (the last for every later mode)</translation>
    </message>
    <message>
        <source>周期:阻尼比,周期:阻尼比，例如 1.2:0.05,0.2:0.05</source>
        <translation>period:ratio,period:ratio, e.g. 1.2:0.05,0.2:0.05</translation>
    </message>
    <message>
        <source>P-Delta 需声明单位并给出各层层高：几何刚度为重力荷载除以层高。</source>
        <translation>P-Delta needs declared units and every story&apos;s height: the geometric stiffness is the gravity load over the height.</translation>
    </message>
    <message>
        <source>计入重力二阶效应 P-Delta</source>
        <translation>Include gravity&apos;s P-Delta</translation>
    </message>
    <message>
        <source>P-Delta 需声明单位与层高；重力荷载取项目给出的各层 gravity_load，未给出时取 g × 该层及以上质量。以上用于峰值响应、反应谱分析与记录组检验；“计算”及计算书仍用主窗口的阻尼比、不计 P-Delta。</source>
        <translation>P-Delta needs declared units and story heights; the gravity loads are the project&apos;s gravity_load of each floor, else g times the mass at and above each story. These are used by Peak responses, the response-spectrum analysis and the record-set check; Calculate and its report keep the main window&apos;s damping, without P-Delta.</translation>
    </message>
</context>
<context>
    <name>app::PeaksWindow</name>
    <message>
        <source>记录单位×倍数·s²</source>
        <translation>rec. unit×mult.·s²</translation>
    </message>
    <message>
        <source>刚度×位移单位</source>
        <translation>stiff.×disp. unit</translation>
    </message>
    <message>
        <source>剪力×层高单位</source>
        <translation>shear×height unit</translation>
    </message>
    <message>
        <source>记录单位×倍数</source>
        <translation>rec. unit×mult.</translation>
    </message>
    <message>
        <source>不画限值</source>
        <translation>No limit</translation>
    </message>
    <message>
        <source>1/550 GB 50011 钢筋混凝土框架（多遇）</source>
        <translation>1/550 GB 50011 RC frames (frequent)</translation>
    </message>
    <message>
        <source>1/800 GB 50011 框架-抗震墙、框架-核心筒（多遇）</source>
        <translation>1/800 GB 50011 frame-shear wall, frame-core tube (frequent)</translation>
    </message>
    <message>
        <source>1/1000 GB 50011 抗震墙、筒中筒（多遇）</source>
        <translation>1/1000 GB 50011 shear walls, tube in tube (frequent)</translation>
    </message>
    <message>
        <source>1/250 GB 50011 多、高层钢结构（多遇）</source>
        <translation>1/250 GB 50011 steel buildings (frequent)</translation>
    </message>
    <message>
        <source>1/50 GB 50011 钢筋混凝土框架（罕遇）</source>
        <translation>1/50 GB 50011 RC frames (rare)</translation>
    </message>
    <message>
        <source>1/100 GB 50011 抗震墙（罕遇）</source>
        <translation>1/100 GB 50011 shear walls (rare)</translation>
    </message>
    <message>
        <source>0.020 ASCE 7 其他结构（I、II 类）</source>
        <translation>0.020 ASCE 7 all other structures (risk category I, II)</translation>
    </message>
    <message>
        <source>0.025 ASCE 7 四层及以下（I、II 类）</source>
        <translation>0.025 ASCE 7 four stories or fewer (risk category I, II)</translation>
    </message>
    <message>
        <source>0.010 ASCE 7 砌体抗震墙结构</source>
        <translation>0.010 ASCE 7 masonry shear-wall structures</translation>
    </message>
    <message>
        <source>没有可显示的峰值响应：最近一次完成的计算是 %1 层，而窗口现在显示 %2 层。<byte value="xd"/>请先按“计算”重新计算。</source>
        <translation>No peak responses to show: the last calculation that completed has %1 stories, but the window now shows %2.<byte value="xd"/>Press &quot;Calculate&quot; to calculate again.</translation>
    </message>
    <message>
        <source>没有可显示的峰值响应：还没有完成的计算。<byte value="xd"/>请先按“计算”。</source>
        <translation>No peak responses to show: no calculation has completed yet.<byte value="xd"/>Press &quot;Calculate&quot; first.</translation>
    </message>
    <message>
        <source>CSV 文件|*.csv</source>
        <translation>CSV files|*.csv</translation>
    </message>
    <message>
        <source>PNG 图像|*.png</source>
        <translation>PNG images|*.png</translation>
    </message>
    <message>
        <source>峰值响应 — 计算 #%1</source>
        <translation>Peak responses — calculation #%1</translation>
    </message>
    <message>
        <source>时刻
(s)</source>
        <translation>Time
(s)</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Story</translation>
    </message>
    <message>
        <source>位移
(%1)</source>
        <translation>Displacement
(%1)</translation>
    </message>
    <message>
        <source>层间位移
(%1)</source>
        <translation>Story drift
(%1)</translation>
    </message>
    <message>
        <source>层剪力
(%1)</source>
        <translation>Story shear
(%1)</translation>
    </message>
    <message>
        <source>绝对加速度
(%1)</source>
        <translation>Floor
acceleration (%1)</translation>
    </message>
    <message>
        <source>层间位移角
Δu/h</source>
        <translation>Story drift ratio
Δu/h</translation>
    </message>
    <message>
        <source>倾覆力矩
(%1)</source>
        <translation>Overturning
moment (%1)</translation>
    </message>
    <message>
        <source>单位：位移 %1，剪力 %2，倾覆力矩 %3，加速度 %4。基底剪力系数 V/W = %5。峰值为绝对值最大处带符号的值及其时刻。</source>
        <translation>Units: displacement %1, shear %2, overturning moment %3, acceleration %4. Base shear coefficient V/W = %5. A peak is the signed value where the absolute value is largest, with its time.</translation>
    </message>
    <message>
        <source>未声明单位（计算 › 单位与层高）：位移、层间位移为“记录单位×倍数”（示例 GM1.TXT 以 m/s² × 1000 为 mm）；层剪力 = 刚度单位 × 位移单位；楼层绝对加速度与放大后的记录同单位。峰值为绝对值最大处带符号的值及其时刻。</source>
        <translation>Units undeclared (Calculate › Units and story heights): displacements and drifts are in &quot;record unit × multiplier&quot; (the example GM1.TXT in m/s² × 1000 gives mm); story shear = stiffness unit × displacement unit; floor accelerations are in the unit of the scaled record. A peak is the signed value where the absolute value is largest, with its time.</translation>
    </message>
    <message>
        <source>最近一次“计算”没有完成（取消或出错）：此窗口显示的是较早的计算 #%1。</source>
        <translation>The last Calculate did not complete (cancelled or failed): this window shows the earlier calculation #%1.</translation>
    </message>
    <message>
        <source>振型</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>周期
(s)</source>
        <translation>Period
(s)</translation>
    </message>
    <message>
        <source>频率
(Hz)</source>
        <translation>Frequency
(Hz)</translation>
    </message>
    <message>
        <source>参与
系数 Γ</source>
        <translation>Participation
factor Γ</translation>
    </message>
    <message>
        <source>有效
质量</source>
        <translation>Effective
mass</translation>
    </message>
    <message>
        <source>质量比
(%)</source>
        <translation>Effective mass ratio
(%)</translation>
    </message>
    <message>
        <source>累计
(%)</source>
        <translation>Cumulative
(%)</translation>
    </message>
    <message>
        <source>振型分解反应谱法（本记录的反应谱，各振型取其阻尼比，SRSS 与 CQC 组合）与时程峰值之比：</source>
        <translation>Response-spectrum analysis (this record&apos;s spectrum, each mode at its damping ratio, SRSS and CQC combinations) over the time-history peaks:</translation>
    </message>
    <message>
        <source>位移</source>
        <translation>Displacement</translation>
    </message>
    <message>
        <source>层间位移</source>
        <translation>Story drift</translation>
    </message>
    <message>
        <source>层剪力</source>
        <translation>Story shear</translation>
    </message>
    <message>
        <source>SRSS/
时程</source>
        <translation>SRSS/
time history</translation>
    </message>
    <message>
        <source>CQC/
时程</source>
        <translation>CQC/
time history</translation>
    </message>
    <message>
        <source>层间位移角包络图上的限值（需层高：计算 › 单位与层高）</source>
        <translation>The limit drawn on the drift-ratio envelope (needs story heights: Calculate › Units and story heights)</translation>
    </message>
    <message>
        <source>位移角限值</source>
        <translation>Drift ratio limit</translation>
    </message>
    <message>
        <source>保存楼层峰值 CSV</source>
        <translation>Save story peaks CSV</translation>
    </message>
    <message>
        <source>保存振型参数 CSV</source>
        <translation>Save modal properties CSV</translation>
    </message>
    <message>
        <source>保存反应谱法 CSV</source>
        <translation>Save RSA CSV</translation>
    </message>
    <message>
        <source>保存包络图 PNG</source>
        <translation>Save envelopes PNG</translation>
    </message>
    <message>
        <source>峰值响应：计算 #%1</source>
        <translation>Peak responses: calculation #%1</translation>
    </message>
    <message>
        <source>计算 #%1 的峰值响应已取消：此窗口显示的是较早的计算 #%2。选 计算 › 峰值响应 可再显示计算 #%1。</source>
        <translation>The peak responses of calculation #%1 were cancelled: this window shows the earlier calculation #%2. Choose Calculate › Peak responses to show calculation #%1.</translation>
    </message>
    <message>
        <source>超过限值 %1</source>
        <translation>Beyond the limit %1</translation>
    </message>
    <message>
        <source>各层均不超过 %1</source>
        <translation>No story beyond %1</translation>
    </message>
    <message>
        <source>%1 层超过 %2</source>
        <translation>%1 stories beyond %2</translation>
    </message>
    <message>
        <source>Γ 随振型的缩放而变（此处振型顶层为 1）；Γφ 和有效质量与缩放无关。总质量 %1。顶层位移达 90%/99%：前 %2/%3 个振型；基底剪力达 90%/99%：前 %4/%5 个振型。</source>
        <translation>Γ depends on how the shape is scaled (here its top story is 1); Γφ and the effective mass do not. Total mass %1. Roof displacement within 90 %/99 %: the first %2/%3 modes; base shear: the first %4/%5 modes.</translation>
    </message>
    <message>
        <source>顶层位移
贡献 Γφ</source>
        <translation>Roof disp.
contribution Γφ</translation>
    </message>
    <message>
        <source>累计
Γφ</source>
        <translation>Cumulative
Γφ</translation>
    </message>
    <message>
        <source>有效质量比，即该振型对基底剪力的贡献系数 M*/M</source>
        <translation>The effective mass ratio: the mode&apos;s contribution factor to the base shear, M*/M</translation>
    </message>
    <message>
        <source>该振型对顶层位移的贡献系数 Γφ（顶层），各振型之和为 1</source>
        <translation>The mode&apos;s contribution factor to the roof displacement, Γφ at the top story; the modes&apos; sum is 1</translation>
    </message>
    <message>
        <source>稳定系数
θ=PΔ/(Vh)</source>
        <translation>Stability coefficient
θ=PΔ/(Vh)</translation>
    </message>
    <message>
        <source>刚重比
kh/P</source>
        <translation>Stiffness-to-weight
kh/P</translation>
    </message>
    <message>
        <source>%1稳定系数最大 θ = %2（Story_%3；ASCE 7-22 §12.8.7：θ ≤ 0.10 时可不计 P-Delta）；刚重比最小 kh/P = %4（Story_%5；JGJ 3-2010 §5.4.1 框架 ≥ 20 可不计重力二阶效应，§5.4.4 ≥ 10 满足整体稳定）。</source>
        <translation>%1Largest stability coefficient θ = %2 (Story_%3; ASCE 7-22 §12.8.7: P-Delta need not be considered for θ ≤ 0.10); smallest stiffness-to-weight ratio kh/P = %4 (Story_%5; JGJ 3-2010 §5.4.1: frames ≥ 20 need no second-order effect, §5.4.4: ≥ 10 for overall stability).</translation>
    </message>
    <message>
        <source>已计入 P-Delta。</source>
        <translation>P-Delta included. </translation>
    </message>
    <message>
        <source>阻尼比
ζ</source>
        <translation>Damping
ζ</translation>
    </message>
    <message>
        <source>积分该振型所用的阻尼比（单位与层高 › 振型阻尼）</source>
        <translation>The damping ratio the mode is integrated with (Units and story heights › Modal damping)</translation>
    </message>
</context>
<context>
    <name>app::RecordSetWindow</name>
    <message>
        <source>记录组检验</source>
        <translation>Record-set check</translation>
    </message>
    <message>
        <source>记录列表|*.txt;*.lst|所有文件|*</source>
        <translation>Record lists|*.txt;*.lst|All files|*</translation>
    </message>
    <message>
        <source>CSV 文件|*.csv</source>
        <translation>CSV files|*.csv</translation>
    </message>
    <message>
        <source>PNG 图像|*.png</source>
        <translation>PNG images|*.png</translation>
    </message>
    <message>
        <source>记录列表：</source>
        <translation>Record list:</translation>
    </message>
    <message>
        <source>每行一个记录文件，可跟倍数；注释为 artificial 的行是人工波</source>
        <translation>One record file a line, optionally with a multiplier; a line whose comment is artificial names an artificial record</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>设计反应谱：</source>
        <translation>Design spectrum:</translation>
    </message>
    <message>
        <source>缩放：</source>
        <translation>Scaling:</translation>
    </message>
    <message>
        <source>检验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>未声明</source>
        <translation>undeclared</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>天然</source>
        <translation>Natural</translation>
    </message>
    <message>
        <source>缩放系数</source>
        <translation>Scale factor</translation>
    </message>
    <message>
        <source>基底剪力
(%1)</source>
        <translation>Base shear
(%1)</translation>
    </message>
    <message>
        <source>与 CQC
之比</source>
        <translation>Ratio to
CQC</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>检验项</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>限值</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Story</translation>
    </message>
    <message>
        <source>位移</source>
        <translation>Displacement</translation>
    </message>
    <message>
        <source>层间位移</source>
        <translation>Story drift</translation>
    </message>
    <message>
        <source>层剪力</source>
        <translation>Story shear</translation>
    </message>
    <message>
        <source>层间位移角</source>
        <translation>Story drift ratio</translation>
    </message>
    <message>
        <source>倾覆力矩</source>
        <translation>Overturning moment</translation>
    </message>
    <message>
        <source>时程</source>
        <translation>time history</translation>
    </message>
    <message>
        <source>设计值</source>
        <translation>design value</translation>
    </message>
    <message>
        <source>各记录</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>楼层设计值</source>
        <translation>Story design values</translation>
    </message>
    <message>
        <source>保存检验 CSV</source>
        <translation>Save check CSV</translation>
    </message>
    <message>
        <source>保存反应谱图 PNG</source>
        <translation>Save spectra PNG</translation>
    </message>
    <message>
        <source>记录组检验需要声明单位（菜单“单位与层高”）：设计反应谱以 g 计，记录必须换算到同一单位。</source>
        <translation>The record-set check needs declared units (menu &quot;Units and story heights&quot;): the design spectrum is in g, and the records must be converted to the same unit.</translation>
    </message>
    <message>
        <source>请输入设计反应谱，例如 gb50011:intensity=8,level=frequent,site=II,group=1。</source>
        <translation>Enter a design spectrum, for example gb50011:intensity=8,level=frequent,site=II,group=1.</translation>
    </message>
    <message>
        <source>请先选择记录列表文件。</source>
        <translation>Choose a record list file first.</translation>
    </message>
    <message>
        <source>记录列表 &quot;%1&quot; 中没有记录。</source>
        <translation>The record list &quot;%1&quot; names no records.</translation>
    </message>
    <message>
        <source>%1  阻尼比 %2</source>
        <translation>%1  damping %2</translation>
    </message>
    <message>
        <source>%1 条记录（共 %2 条）未能计算，不参与检验：<byte value="xd"/></source>
        <translation>%1 of %2 records could not be calculated and are left out of the check:<byte value="xd"/></translation>
    </message>
    <message>
        <source>&lt;b style=&apos;color:#007000&apos;&gt;PASS 通过&lt;/b&gt;</source>
        <translation>&lt;b style=&apos;color:#007000&apos;&gt;PASS&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b style=&apos;color:#c00000&apos;&gt;FAIL 不通过&lt;/b&gt;</source>
        <translation>&lt;b style=&apos;color:#c00000&apos;&gt;FAIL&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&#x3000;设计值取时程平均值与 CQC 的较大者（7 条及以上记录）</source>
        <translation>  Design values: the larger of the time-history mean and the CQC (7 records or more)</translation>
    </message>
    <message>
        <source>&#x3000;设计值取时程包络值与 CQC 的较大者（少于 7 条记录）</source>
        <translation>  Design values: the larger of the time-history envelope and the CQC (fewer than 7 records)</translation>
    </message>
    <message>
        <source>&#x3000;%1 条记录</source>
        <translation>  %1 records</translation>
    </message>
    <message>
        <source>&lt;br&gt;未通过：</source>
        <translation>&lt;br&gt;Failed: </translation>
    </message>
    <message>
        <source>，&lt;span style=&apos;color:#c00000&apos;&gt;%1 条未能计算&lt;/span&gt;</source>
        <translation>, &lt;span style=&apos;color:#c00000&apos;&gt;%1 could not be calculated&lt;/span&gt;</translation>
    </message>
    <message>
        <source>ok（建议）</source>
        <translation>ok (advice)</translation>
    </message>
    <message>
        <source>advice 建议</source>
        <translation>advice</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>刚度×位移单位</source>
        <translation>stiffness × displacement unit</translation>
    </message>
    <message>
        <source>记录单位×倍数·s²</source>
        <translation>record unit × multiplier·s²</translation>
    </message>
    <message>
        <source>剪力×层高单位</source>
        <translation>shear × height unit</translation>
    </message>
    <message>
        <source>检验项</source>
        <comment>a column: one test</comment>
        <translation>Tests</translation>
    </message>
    <message>
        <source>结果</source>
        <comment>a column: one test&apos;s</comment>
        <translation>Results</translation>
    </message>
    <message>
        <source>%1：%2 层，阻尼比 %3，记录未注明时间间隔时取 %4 s；单位：%5，记录 %6；列表中未给倍数的记录乘以 %7。</source>
        <translation>%1: %2 stories, damping %3, time step %4 s where a record states none; units: %5, records %6; a record listed without a multiplier is multiplied by %7.</translation>
    </message>
    <message>
        <source>计算 #%1</source>
        <translation>Calculation #%1</translation>
    </message>
    <message>
        <source>已换为最近一次计算的建筑；请按“检验”重新检验。</source>
        <translation>Now the building of the latest calculation; press Check to check the set again.</translation>
    </message>
    <message>
        <source>最近一次计算未完成：本窗口检验的仍是上面所写那次计算的建筑。</source>
        <translation>The latest calculation did not complete: this window still checks the building of the calculation named above.</translation>
    </message>
    <message>
        <source>设计反应谱</source>
        <translation>Design spectrum</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>记录列表</source>
        <translation>Record list</translation>
    </message>
    <message>
        <source>条文</source>
        <translation>Clause</translation>
    </message>
    <message>
        <source>记录单位×倍数·s</source>
        <translation>record unit × multiplier·s</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>类别依据</source>
        <translation>Class from</translation>
    </message>
    <message>
        <source>PGV
(%1)</source>
        <translation>PGV
(%1)</translation>
    </message>
    <message>
        <source>PGD
(%1)</source>
        <translation>PGD
(%1)</translation>
    </message>
    <message>
        <source>Arias 强度
(m/s)</source>
        <translation>Arias intensity
(m/s)</translation>
    </message>
    <message>
        <source>D5-75
(s)</source>
        <translation>D5-75
(s)</translation>
    </message>
    <message>
        <source>D5-95
(s)</source>
        <translation>D5-95
(s)</translation>
    </message>
    <message>
        <source>有效持时
(s)</source>
        <translation>Effective duration
(s)</translation>
    </message>
    <message>
        <source>有效持时
/ T1</source>
        <translation>Effective duration
/ T1</translation>
    </message>
    <message>
        <source>&lt;b style=&apos;color:#a06400&apos;&gt;INCOMPLETE 不完整&lt;/b&gt;：有记录未能计算，以下检验不是对所提交记录组的结论</source>
        <translation>&lt;b style=&apos;color:#a06400&apos;&gt;INCOMPLETE&lt;/b&gt;: a record could not be analysed; the tests below judge the others, not the set submitted</translation>
    </message>
    <message>
        <source>人工</source>
        <translation>Artificial</translation>
    </message>
    <message>
        <source>保存列表…</source>
        <translation>Save list…</translation>
    </message>
    <message>
        <source>把各记录的类别（天然/人工）写入记录列表的注释</source>
        <translation>Writes each record&apos;s class (natural or artificial) into the record list&apos;s comments</translation>
    </message>
    <message>
        <source>在本窗口为记录列表 &quot;%1&quot; 选定的 %2 条记录类别尚未保存，检验另一列表时不再使用。</source>
        <translation>The classes of %2 records chosen in this window for the record list &quot;%1&quot; were not saved; they do not apply to another list and are dropped.</translation>
    </message>
    <message>
        <source>&lt;br&gt;%1 条记录的类别是在本窗口选定的，尚未写入记录列表（“保存列表…”）。</source>
        <translation>&lt;br&gt;The classes of %1 records were chosen in this window and are not yet in the record list (Save list…).</translation>
    </message>
    <message>
        <source>在本窗口选定（列表 %1）</source>
        <translation>chosen in this window (list %1)</translation>
    </message>
    <message>
        <source>GB 50011 要求天然记录不少于 2/3；改选后按已算的结果重新判定</source>
        <translation>GB 50011 asks for at least 2/3 natural records; a new choice judges the records already run again</translation>
    </message>
    <message>
        <source>记录列表未保存：</source>
        <translation>Record list not saved: </translation>
    </message>
    <message>
        <source>none 不缩放；pga=code 按 GB 50011 时程分析的峰值加速度；pga=数值[g|gal|m/s2]；spectrum 按检验周期范围与设计反应谱一致（ASCE 7 与 EN 1998-1 按 5% 阻尼）；spectrum:T1-T2 自定周期范围 (s)；后加 ,suite 再对整组乘同一系数，使平均谱在最低处达到目标谱的 90%（ASCE 7、EN 1998-1）</source>
        <translation>none: not scaled; pga=code: GB 50011&apos;s peak acceleration for time histories; pga=VALUE[g|gal|m/s2]; spectrum: to the design spectrum over the check&apos;s periods (at 5 % damping for ASCE 7 and EN 1998-1); spectrum:T1-T2: over your own periods (s); add ,suite to multiply the whole set by one factor that lifts its mean spectrum to 90 % of the target where it is lowest (ASCE 7, EN 1998-1)</translation>
    </message>
    <message>
        <source>&#x3000;整组系数 %1</source>
        <translation>; suite factor %1</translation>
    </message>
    <message>
        <source>从记录库选波…</source>
        <translation>From library…</translation>
    </message>
    <message>
        <source>按规范的规则从记录库中为本建筑选出一组记录，经检验后作为记录列表</source>
        <translation>Picks a set of records from a record library for this building by the code&apos;s rules, checks it, and takes it as the record list</translation>
    </message>
    <message>
        <source>&lt;br&gt;选自记录库：列表中的倍数即各记录的缩放系数，故缩放为 none。</source>
        <translation>&lt;br&gt;Picked from the library: the list&apos;s multipliers are the records&apos; scale factors, so the scaling is none.</translation>
    </message>
    <message>
        <source>生成人工波…</source>
        <translation>Make artificial…</translation>
    </message>
    <message>
        <source>生成与设计反应谱相符的人工波，与列表中的记录一起检验</source>
        <translation>Make artificial records that fit the design spectrum and check them with the list&apos;s</translation>
    </message>
    <message>
        <source>拟合…</source>
        <translation>Match…</translation>
    </message>
    <message>
        <source>把一条实际记录调整到与设计反应谱相符（频域修正加小波），与列表中的记录一起检验</source>
        <translation>Adjust a recorded motion to fit the design spectrum (frequency-domain correction and wavelets) and check it with the list&apos;s</translation>
    </message>
</context>
<context>
    <name>app::ReportPrint</name>
    <message>
        <source>无法打印：打印机或输出文件 %1 无法打开。</source>
        <translation>Cannot print: the printer or output file %1 cannot be opened.</translation>
    </message>
</context>
<context>
    <name>platform::TableClipboard</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
</context>
</TS>
