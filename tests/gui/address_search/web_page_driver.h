#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// Drives the search page inside the address search page's web view, for tests.
namespace WebPageDriver {

// Runs the script in the web view found under root (addressSearchWebView) and gives its value;
// an invalid value when there is no view or no answer within timeoutMs.
QVariant run(QWidget *root, const QString &script, int timeoutMs = 5000);

// Waits until the script gives true (polling); false when it never does within timeoutMs.
bool waitFor(QWidget *root, const QString &script, int timeoutMs = 20000);

} // namespace WebPageDriver
