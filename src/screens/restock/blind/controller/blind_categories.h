#pragma once

#include <QList>
#include <QString>

// A blind category: the code stored in restocks.category and the label shown to the user.
struct BlindCategory
{
    QString code;
    QString label;
};

// Every blind category, in the order the restock dialog offers them.
const QList<BlindCategory> &blindCategories();

// The label for a category code, or a null QString when the code is not a blind category.
QString blindCategoryLabel(const QString &code);

bool isBlindCategory(const QString &code);
