#pragma once

#include <QList>
#include <QString>

// Visibility codes of notices and FAQs, in the order the forms offer them. The board stores and
// shows the code; it hides nothing by it.
struct ChoiceItem;

struct BoardVisibility
{
    QString code;
    QString label;
};

const QList<BoardVisibility> &boardVisibilities();
// "" for a code outside the table.
QString boardVisibilityLabel(const QString &code);
bool isBoardVisibility(const QString &code);
// The drop-down items of the forms: each label standing for its code.
QList<ChoiceItem> boardVisibilityItems();
