// What the program keeps for parents: the record of the child's answers and
// the folder of the parent's own clips, as this run's options and the lasting
// choices say; and the report page made from the record.
#pragma once

#include <string>

struct Options;

// The record this run writes (empty: none) and the parent's clip folder.
std::string ChosenRecordFile();
std::string ChosenVoicesFolder();
// Starts recording and the parent's clips as chosen; again whenever the
// choices change (the settings page turns the record on or off).
void ApplyParentsChoices();

// qez --report [FILE.html]: the page for the record the options name, else
// beside --settings, else the desktop's. The exit code.
int RunReport(const Options& options);
