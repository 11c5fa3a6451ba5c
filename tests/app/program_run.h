#pragma once
// Running mdof-batch (or a script) as a user's script runs it, and the
// texts its tests write and read: records of one sample a line, CSV tables.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

struct ProgramRun {
    int status;
    QString out;
    QString err;
};

inline ProgramRun runProgram(const QString& folder, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// One value a line, every digit a double holds.
inline QByteArray onePerLineExact(const std::vector<double>& values)
{
    QByteArray text;
    for (const double value : values)
        text += QByteArray::number(value, 'g', 17) + '\n';
    return text;
}

// A CSV table of numbers without quoted fields, header dropped, row by row.
inline std::vector<std::vector<double>> numberRows(const QString& text)
{
    std::vector<std::vector<double>> rows;
    const QStringList all = text.split(u'\n', Qt::SkipEmptyParts);
    for (int r = 1; r < all.size(); ++r) {
        std::vector<double> row;
        for (const QString& field : all[r].split(u','))
            row.push_back(field.toDouble());
        rows.push_back(row);
    }
    return rows;
}
