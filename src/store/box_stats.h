#pragma once

#include <QtGlobal>

struct BoxStats
{
    qint64 frames = 0;          // frames in the box file, deletion frames included
    qint64 liveKeys = 0;        // keys that currently have a value
    qint64 obsoleteFrames = 0;  // frames a later frame replaced or deleted
    qint64 fileSize = 0;        // bytes in the box file (the write position)
};
