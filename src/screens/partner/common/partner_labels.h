#pragma once

#include <QList>
#include <QString>

#include <utility>

// A code as stored and what the screens show for it, in the order the selectors offer them.
using PartnerCodeLabel = std::pair<QString, QString>;

// active "거래중", inactive "거래중단", temporary "일회성거래".
const QList<PartnerCodeLabel> &partnerStatusLabels();
// The chip kind of each status: "primary" for active, "default" for the others.
const QList<PartnerCodeLabel> &partnerStatusChipKinds();
// daesin_freight "대신화물", parcel "일반택배".
const QList<PartnerCodeLabel> &deliveryTypeLabels();

// The entry for a code, or a null QString when the list has none.
QString labelForCode(const QList<PartnerCodeLabel> &entries, const QString &code);
bool hasCode(const QList<PartnerCodeLabel> &entries, const QString &code);

QString partnerStatusLabel(const QString &status);
// "default" for an unknown status, so a stray value still draws a grey chip.
QString partnerStatusChipKind(const QString &status);
