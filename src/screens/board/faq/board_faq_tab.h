#pragma once

#include <QHash>
#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <optional>

class BoardFaqController;
class QScrollArea;
class QVBoxLayout;

// The FAQ list: one card per FAQ titled "Q<position>. <question>", opening to show the answer
// and an edit button. At most one row is open after each expansion.
class BoardFaqTab : public QWidget
{
    Q_OBJECT

public:
    explicit BoardFaqTab(QWidget *parent = nullptr);

    // Open state of a row; expanding closes the row that was opened last.
    void setExpanded(qint64 id, bool expanded);
    bool isExpanded(qint64 id) const { return m_expansionControllers.value(id, false); }
    std::optional<qint64> expandedFaqId() const { return m_expandedFaqId; }

    static constexpr int maxCardWidth = 560;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void applyExpansion();
    void edit(const QVariantMap &row);

    QPointer<BoardFaqController> m_controller;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_empty = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_columnWidget = nullptr;
    QPropertyNotifier m_listWatch;
    // FAQ id -> open; kept across reloads for ids that are still listed.
    QHash<qint64, bool> m_expansionControllers;
    std::optional<qint64> m_expandedFaqId;
    QHash<qint64, QWidget *> m_bodies;
    QHash<qint64, QWidget *> m_arrows;
};
