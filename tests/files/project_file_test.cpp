// The project file's format: what is written reads back as the same values,
// and record paths are kept relative to the project.
#include "files/project_file.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectFile, WhatIsWrittenReadsBackTheSame)
{
    files::Project project;
    project.units = {analysis::ModelUnits::KipInch, analysis::RecordUnit::G};
    project.masses = {0.1 + 0.2, 1.0 / 3.0, 7.0};
    project.stiffnesses = {3200, 2400.5, 1e-3};
    project.heights = {144, 120, 120};
    project.recordPath = "records/El Centro.at2";
    project.useImportedRecord = true;
    project.multiplier = 1.0;
    project.damping = 0.02;
    project.timeStep = 0.005;
    project.steps = 12000;
    project.designSpectrum = "gb50011:intensity=8,level=frequent,site=II,group=1";
    project.scaleTo = "pga=code";
    const std::string text = files::projectJson(project);
    const files::Project back = files::parseProject(text, "p.json");
    EXPECT_EQ(back.units.model, project.units.model);
    EXPECT_EQ(back.units.record, project.units.record);
    EXPECT_EQ(back.masses, project.masses) << "every double to its last bit";
    EXPECT_EQ(back.stiffnesses, project.stiffnesses);
    EXPECT_EQ(back.heights, project.heights);
    EXPECT_EQ(back.recordPath, project.recordPath);
    EXPECT_TRUE(back.useImportedRecord);
    EXPECT_EQ(back.multiplier, 1.0);
    EXPECT_EQ(back.damping, 0.02);
    EXPECT_EQ(back.timeStep, 0.005);
    EXPECT_EQ(back.steps, 12000);
    EXPECT_EQ(back.designSpectrum, project.designSpectrum);
    EXPECT_EQ(back.scaleTo, project.scaleTo);
    EXPECT_EQ(files::projectJson(back), text);

    // Undeclared units and no heights leave their keys out.
    files::Project plain;
    plain.masses = {3, 2};
    plain.stiffnesses = {3200, 2400};
    const std::string plainText = files::projectJson(plain);
    EXPECT_EQ(plainText.find("units"), std::string::npos);
    EXPECT_EQ(plainText.find("height"), std::string::npos);
    EXPECT_EQ(plainText.find("design"), std::string::npos);
    EXPECT_TRUE(files::parseProject(plainText, "p.json").heights.empty());
}

TEST(ProjectFile, RecordPathsAreRelativeToTheProject)
{
    EXPECT_EQ(files::projectRecordPath("/work/job/p.json", "/work/job/records/a.at2"), "records/a.at2");
    EXPECT_EQ(files::projectRecordPath("/work/job/p.json", "/work/other/a.at2"), "../other/a.at2");
    EXPECT_EQ(files::projectRecordFile("/work/job/p.json", "records/a.at2"), "/work/job/records/a.at2");
    EXPECT_EQ(files::projectRecordFile("/work/job/p.json", "/data/a.at2"), "/data/a.at2");
    EXPECT_EQ(files::projectRecordFile("p.json", "a.at2"), "a.at2");
}

} // namespace
