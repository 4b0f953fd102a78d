#pragma once

#include <QString>

// One stage of a work mode's programme as a progress display names it: the
// stage's name and how far the programme has come, as a fraction.
struct WorkStage
{
    QString name;
    double percent = 0;
};
