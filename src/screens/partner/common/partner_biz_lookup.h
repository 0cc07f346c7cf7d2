#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

class PartnerController;

// The lookup behind "조회" and Enter in the business-number field of both partner forms:
// checks the typed number, tests for a partner already stored with it (a supplier refuses, a
// guest asks first), asks the registration service and copies its findings into the
// controller. A table whose numbers are unique refuses a stored number; another asks first.
// Reports in one snackbar ("Success" / "Fail") and always takes the overlay down.
// Resolves when the flow is over; never throws.
QCoro::Task<> searchPartnerBiz(QPointer<PartnerController> controller);

// The failure message for a lookup failure code ("invalid", "existed", "banned", other).
QString bizLookupFailureText(const QString &code);
