/*
 * Defines the stored code for each order status and delivery type. Each code is paired with its
 * Korean label in a function-local static table built on first use. Also picks the status chip's
 * colour and Seoul's date for today.
 */
#include "screens/order/order_labels.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

QString orderStatusReceived() { return u"received"_s; }
QString orderStatusProducing() { return u"producing"_s; }
QString orderStatusShipped() { return u"shipped"_s; }
QString orderStatusCancelled() { return u"cancelled"_s; }

const ChoiceLabels &orderStatuses()
{
    static const ChoiceLabels statuses{
        {u"received"_s, u"접수"_s},
        {u"producing"_s, u"제작중"_s},
        {u"shipped"_s, u"출고"_s},
        {u"cancelled"_s, u"취소"_s},
    };
    return statuses;
}

QString orderDeliveryFreight() { return u"daesin_freight"_s; }
QString orderDeliveryParcel() { return u"parcel"_s; }
QString orderDeliveryPickup() { return u"pickup"_s; }

const ChoiceLabels &orderDeliveryTypes()
{
    static const ChoiceLabels types{
        {u"daesin_freight"_s, u"대신화물"_s},
        {u"parcel"_s, u"일반택배"_s},
        {u"pickup"_s, u"직접수령"_s},
    };
    return types;
}

QString orderStatusChipKind(const QString &status)
{
    // Only 접수 and 제작중 get "primary"; 출고, 취소 and any unknown or empty code get "default".
    return status == orderStatusReceived() || status == orderStatusProducing() ? u"primary"_s : u"default"_s;
}

QTimeZone orderTimeZone()
{
    // Korea keeps no summer time: a fixed offset needs no zone database.
    return QTimeZone(9 * 3600);
}

QDate orderToday()
{
    // The clock is read in UTC and shifted by the fixed offset, so the machine's zone never moves
    // the date: 23:30 UTC falls on the next day here.
    return QDateTime::currentDateTimeUtc().toTimeZone(orderTimeZone()).date();
}
