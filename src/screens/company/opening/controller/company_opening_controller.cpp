/*
 * Manages the lifecycle of the opening controller. The constructor looks up the holiday controller
 * in the Registry and may find none. onInit evaluates once, re-evaluates on every holiday-list
 * change and starts a repeating timer every monitorIntervalMs. onClose stops and deletes the timer
 * and drops the holiday notifier.
 */
#include "screens/company/opening/controller/company_opening_controller.h"

#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "kit/state/registry.h"

#include <QTimer>

CompanyOpeningController::CompanyOpeningController(QObject *parent)
    : Controller(parent),
      holidayController(Registry::instance().find<CompanyHolidayController>())
{
}

CompanyOpeningController::~CompanyOpeningController() = default;

void CompanyOpeningController::onInit()
{
    if (holidayController)
        m_holidayWatch = holidayController->holidayList.addNotifier([this] { monitorOpening(); });
    monitorOpening();
    monitorTimer = new QTimer(this);
    monitorTimer->setInterval(monitorIntervalMs);
    connect(monitorTimer, &QTimer::timeout, this, &CompanyOpeningController::monitorOpening);
    monitorTimer->start();
}

void CompanyOpeningController::onClose()
{
    if (monitorTimer) {
        monitorTimer->stop();
        delete monitorTimer;
    }
    m_holidayWatch.reset();
}
