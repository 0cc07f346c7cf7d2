#pragma once

#include "backend_fixture.h"

// The local backend with the holidays table as the company tests read and write it.
class CompanyBackend : public BackendFixture
{
public:
    using BackendFixture::insertRow;

    // Inserts a holiday row directly and gives its id.
    QString insertRow(const QString &date, const QString &content) const
    {
        return insertRow(QStringLiteral("holidays"),
                         {{QStringLiteral("date"), date}, {QStringLiteral("content"), content}});
    }
    void clearHolidays() const { clearTable(QStringLiteral("holidays")); }
};
