#pragma once
// Running mdof-batch (or a script) as a user's script runs it, the folder
// its tests work in, and the texts they write and read: records of one sample
// a line, CSV tables.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// A temporary folder for a test's files: written by name, with the folders
// the name needs; read back whole, "<missing>" when there is no such file.
struct TestFolder {
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.filePath(name); }
    void write(const QString& name, const QByteArray& content) const
    {
        QDir(folder.path()).mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray bytes(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

// 10 s at 0.02 s of a decaying two-tone ground acceleration: the frequency
// and 2.7 times it, in whatever unit the amplitude is.
inline std::vector<double> decayingTwoTone(double frequency, double amplitude)
{
    std::vector<double> samples;
    for (int k = 0; k < 500; ++k) {
        const double t = 0.02 * k;
        samples.push_back(amplitude * std::exp(-0.25 * t) *
                          (std::sin(2 * M_PI * frequency * t) + 0.5 * std::sin(2 * M_PI * 2.7 * frequency * t + 1.0)));
    }
    return samples;
}

// One value a line, every digit a double holds.
inline QByteArray onePerLineExact(const std::vector<double>& values)
{
    QByteArray text;
    for (const double value : values)
        text += QByteArray::number(value, 'g', 17) + '\n';
    return text;
}

// A PEER NGA .AT2 file of these samples (in g) at this time step, in the
// database's own layout: four header lines, then five samples a line.
inline QByteArray peerAt2(const std::vector<double>& samplesInG, double timeStep)
{
    QByteArray text = "PEER NGA STRONG MOTION DATABASE RECORD\nGenerated test motion, not a recording\n"
                      "ACCELERATION TIME SERIES IN UNITS OF G\n";
    char line[64];
    std::snprintf(line, sizeof line, "NPTS=  %zu, DT=   %.4f SEC\n", samplesInG.size(), timeStep);
    text += line;
    for (std::size_t i = 0; i < samplesInG.size(); ++i) {
        std::snprintf(line, sizeof line, "%15.7E", samplesInG[i]);
        text += line;
        if (i % 5 == 4 || i + 1 == samplesInG.size())
            text += '\n';
    }
    return text;
}

// An NGA record in g with the names of its event, station and component
// (line 2): `count` samples every 0.01 s of a decaying sine.
inline QByteArray namedAt2(const char* names, int count, double amplitude, double frequency)
{
    QByteArray text = "PEER NGA STRONG MOTION DATABASE RECORD\n" + QByteArray(names) +
                      "\nACCELERATION TIME SERIES IN UNITS OF G\nNPTS= " + QByteArray::number(count) +
                      ", DT= .0100 SEC\n";
    for (int k = 0; k < count; ++k) {
        const double t = 0.01 * k;
        text += QByteArray::number(amplitude * std::exp(-0.2 * t) * std::sin(2 * M_PI * frequency * t), 'e', 8);
        text += k % 5 == 4 ? "\n" : "  ";
    }
    return text + "\n";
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
