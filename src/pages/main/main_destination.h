#pragma once

#include <QList>
#include <QString>

// One destination of the navigation rail.
struct MainDestination
{
    QString label;
    QString outlinedIcon; // resource path, shown when not selected
    QString filledIcon;   // resource path, shown when selected
};

// The seven destinations in rail order; the index is the position.
QList<MainDestination> mainDestinations();
