#pragma once

#include "kit/state/choice_labels.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

// The order's choice lists, each written once: what the form offers, the list and the export show.
QString orderStatusReceived();
QString orderStatusProducing();
QString orderStatusShipped();
QString orderStatusCancelled();
// 접수, 제작중, 출고, 취소
const ChoiceLabels &orderStatuses();
// 대신화물, 일반택배, 직접수령
const ChoiceLabels &orderDeliveryTypes();
QString orderDeliveryFreight();
QString orderDeliveryParcel();
QString orderDeliveryPickup();
// The chip's colour: the orders still to make stand out.
QString orderStatusChipKind(const QString &status);
// The company's days are Seoul's (the database numbers orders by them too), whatever zone the
// computer is set to.
QTimeZone orderTimeZone();
// Today in Seoul.
QDate orderToday();
