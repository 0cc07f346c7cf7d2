/*
 * Each lookup walks the items in offer order and stops at the first match, so with duplicate codes
 * or texts the earliest entry wins.
 */
#include "kit/state/choice_labels.h"

ChoiceLabels::ChoiceLabels(std::initializer_list<ChoiceItem> items) : m_items(items) {}

QString ChoiceLabels::label(const QString &code) const
{
    for (const ChoiceItem &item : m_items) {
        if (item.code == code)
            return item.label;
    }
    // A null QString, which isNull tells apart from an empty label that is in the list.
    return {};
}

QString ChoiceLabels::code(const QString &label) const
{
    for (const ChoiceItem &item : m_items) {
        if (item.label == label)
            return item.code;
    }
    return {};
}

bool ChoiceLabels::contains(const QString &code) const
{
    for (const ChoiceItem &item : m_items) {
        if (item.code == code)
            return true;
    }
    return false;
}
