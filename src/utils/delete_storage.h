#pragma once

#include <QCoroTask>
#include <QStringList>

// Removes the objects at these paths from the bucket of SUPABASE_BUCKET in one request. Paths
// outside the notice folders or of a form this program never writes are skipped, never sent.
// True on success (also when nothing was left to send); false on any failure. Shows nothing.
QCoro::Task<bool> deleteStorageList(QStringList paths);
