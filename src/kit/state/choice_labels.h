#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

// One entry of a choice list: the code a row stores and the text shown for it.
struct ChoiceItem
{
    QString code;
    QString label;
};

// A choice list (a status, a category): its codes and texts in the order a drop-down offers
// them. Lists, forms, exports and input checks read the same table, so each text is written once.
// Codes and texts are matched exactly (case, spaces).
class ChoiceLabels
{
public:
    ChoiceLabels(std::initializer_list<ChoiceItem> items);

    // The text for a code; a null QString for a code outside the list.
    QString label(const QString &code) const;
    // The code for a text; a null QString for a text outside the list.
    QString code(const QString &label) const;
    bool contains(const QString &code) const;

    // In offer order, for a drop-down.
    const QList<ChoiceItem> &items() const { return m_items; }
    QList<ChoiceItem>::const_iterator begin() const { return m_items.cbegin(); }
    QList<ChoiceItem>::const_iterator end() const { return m_items.cend(); }

private:
    QList<ChoiceItem> m_items;
};
