// What the program keeps for parents: the record of the child's answers and
// the folder of the parent's own clips, as this run's options and the lasting
// choices say; and the report page made from the record.
#pragma once

#include <string>

#include "shell/settings_more.h"

struct Options;

// Starts recording and the parent's clips as chosen; again whenever the
// choices change (the settings page turns the record on or off).
void ApplyParentsChoices();

// The second settings page's rows: how hard the questions are, the record on or off, and clearing
// it (Enter held three seconds, so one stray key never loses a child's history).
settings_more::Row LevelRow();
settings_more::Row RecordRow();
settings_more::Row ClearRecordRow();

// qez --report [FILE.html]: the page for the record the options name, else
// beside --settings, else the desktop's. The exit code.
int RunReport(const Options& options);
// The report of the record this run keeps, as an HTML page (what the program
// offers its backend: backend::SetReportProvider).
std::string ReportOfThisRun();
