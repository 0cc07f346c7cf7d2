#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "kit/widgets/xlsx_export.h"

class QFrame;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// A list tab of cards: one centred column, as wide as the tab allows up to the card width
// (16 pixels of space at the sides and above, `bottomMargin` below for the floating button,
// cards 8 apart), or the centred empty text while there are no cards. A feature builds its
// cards (newCard() gives the themed frame) and hands them over with setCards().
//
// Object names: <prefix>EmptyLabel, <prefix>ListScrollArea, <prefix>ListContent,
// <prefix>ListColumn.
class CardListTab : public QWidget
{
    Q_OBJECT

public:
    CardListTab(const QString &prefix, const QString &emptyText, int maxCardWidth,
                int bottomMargin = 64, QWidget *parent = nullptr);

    // An empty card frame (role "card") at most the card width, laid out top to bottom.
    QFrame *newCard(const QString &name) const;
    // Replaces the cards with these, in order; none shows the empty text. The old cards are
    // deleted.
    void setCards(const QList<QWidget *> &cards);

    // What "엑셀 내보내기" writes: cards have no columns, so the feature names them and gives one
    // row of texts per card, in the cards' order, whenever it sets the cards.
    void setExportTable(const QString &listName, const QStringList &headers, const QList<QStringList> &rows);
    ExportSheet exportSheet() const;

    bool isEmptyShown() const;
    QLabel *emptyLabel() const { return m_empty; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *column() const { return m_column; }
    int maxCardWidth() const { return m_maxCardWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_maxCardWidth;
    ExportSheet m_export;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_cards = nullptr;
};
