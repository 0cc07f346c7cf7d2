#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <utility>

// A span of days a list shows: 오늘, 최근 7일 (today and the six days before), 이번 달, a span of
// one's own, or everything (the ledger's default).
struct TransactionPeriod
{
    enum Kind { Today, LastWeek, ThisMonth, Custom, All };

    Kind kind = ThisMonth;
    // Only for Custom; swapped when given the wrong way round.
    QDate from;
    QDate to;

    // The first and last day on `today`; both invalid for All.
    std::pair<QDate, QDate> days(const QDate &today) const;
    // "오늘", "최근 7일", "이번 달", "직접 선택", "전체".
    static QString label(Kind kind);
    // "2026-12-01 ~ 2026-12-31"; "전체 기간" for All.
    QString rangeText(const QDate &today) const;

    friend bool operator==(const TransactionPeriod &a, const TransactionPeriod &b)
    {
        return a.kind == b.kind && (a.kind != Custom || (a.from == b.from && a.to == b.to));
    }
};
