#pragma once

#include "kit/widgets/card_list_tab.h"

#include <QHash>
#include <QPointer>
#include <QPropertyNotifier>

#include <optional>

class BoardFaqController;
class QAbstractButton;

// The FAQ list: one card per FAQ titled "Q<position>. <question>", opening to show the answer
// and an edit button. At most one row is open after each expansion.
class BoardFaqTab : public CardListTab
{
    Q_OBJECT

public:
    explicit BoardFaqTab(QWidget *parent = nullptr);

    // Open state of a row; expanding closes the row that was opened last.
    void setExpanded(qint64 id, bool expanded);
    bool isExpanded(qint64 id) const { return m_expansionControllers.value(id, false); }
    std::optional<qint64> expandedFaqId() const { return m_expandedFaqId; }

    static constexpr int cardWidth = 560;

private:
    void rebuild();
    void forgetUnlisted(const QList<QVariantMap> &faqs);
    // The row goes to the dialog as listed.
    QWidget *answerBody(const QVariantMap &row, const QString &answerText, QWidget *card);
    void applyExpansion();
    void edit(const QVariantMap &row);

    QPointer<BoardFaqController> m_controller;
    QPropertyNotifier m_listWatch;
    // FAQ id -> open; kept across reloads for ids that are still listed.
    QHash<qint64, bool> m_expansionControllers;
    std::optional<qint64> m_expandedFaqId;
    QHash<qint64, QWidget *> m_bodies;
    QHash<qint64, QAbstractButton *> m_headers;
};
