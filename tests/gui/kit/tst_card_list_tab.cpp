/*
 * Tests CardListTab and CardListRow on real widgets that are shown and then measured by geometry,
 * painted colour, signals and accessibility. The cards helper makes each card through the tab's
 * newCard and puts a row in it, and setCards hands the list to the tab. The tab tests then check
 * whether the empty label shows, the order and centring of the cards, and the column width. The
 * row tests paint the row into a window and sample one pixel, or drive clicks, keys and accessible
 * actions while a QSignalSpy counts clicked.
 */
#include "kit/widgets/card_list_row.h"
#include "kit/widgets/card_list_tab.h"

#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The card list tab and its clickable row: the empty text, cards in order and centred, the
// column following the tab's width, and the row's shade, clicks and accessible press.
class CardListTabTest : public QObject
{
    Q_OBJECT

private:
    // Cards titled by the texts, each with a row as its only child.
    static QList<QWidget *> cards(CardListTab &tab, const QStringList &titles)
    {
        QList<QWidget *> out;
        for (const QString &title : titles) {
            // The card comes from the tab, so it carries the "card" role property that a later
            // test checks.
            QFrame *card = tab.newCard(u"thingCard"_s);
            auto *row = new CardListRow(u"thingRowButton"_s, title, 8, card);
            // Stretch 1 gives the title label the row's spare width.
            row->rowLayout()->addWidget(row->newLabel(u"thingTitleLabel"_s, title), 1);
            card->layout()->addWidget(row);
            out << card;
        }
        return out;
    }

    // Horizontal offset of the widget's top-left inside to; used to compare the space left and
    // right of a card.
    static int left(const QWidget *widget, const QWidget *to)
    {
        return widget->mapTo(to, QPoint()).x();
    }

private Q_SLOTS:
    void emptyTextUntilThereAreCards()
    {
        CardListTab tab(u"thing"_s, u"데이터가 없습니다."_s, 300);
        tab.resize(800, 600);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // The label is found by the tab's name prefix plus EmptyLabel and must be the same object
        // that emptyLabel() returns.
        QLabel *empty = tab.findChild<QLabel *>(u"thingEmptyLabel"_s);
        QCOMPARE(empty, tab.emptyLabel());
        QCOMPARE(empty->text(), u"데이터가 없습니다."_s);
        QVERIFY(empty->isVisible());
        QVERIFY(tab.isEmptyShown());

        tab.setCards(cards(tab, {u"하나"_s}));
        QVERIFY(!empty->isVisible());
        QVERIFY(tab.findChild<QScrollArea *>(u"thingListScrollArea"_s)->isVisible());
        QVERIFY(!tab.isEmptyShown());

        // QPointer turns null when the card is deleted, which the check after the second setCards
        // relies on.
        QPointer<QWidget> old = tab.findChild<QFrame *>(u"thingCard"_s);
        tab.setCards({});
        QVERIFY(empty->isVisible());
        QVERIFY(tab.isEmptyShown());
        // Replaced cards are gone at once, not merely hidden.
        QVERIFY(old.isNull());
    }

    void cardsInOrderCentredAndReplaced()
    {
        CardListTab tab(u"thing"_s, u"없음"_s, 300, 96);
        tab.resize(800, 600);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.setCards(cards(tab, {u"첫째"_s, u"둘째"_s, u"셋째"_s}));
        // Lets pending layout work run once before any geometry is read.
        QTest::qWait(0);
        const QList<CardListRow *> rows = tab.findChildren<CardListRow *>();
        QCOMPARE(rows.size(), 3);
        QStringList shown;
        int lastTop = -1;
        for (CardListRow *row : rows) {
            QWidget *card = row->parentWidget();
            QCOMPARE(card->property("role").toString(), u"card"_s);
            const int top = card->mapTo(&tab, QPoint()).y();
            // Tops must grow strictly along the list, so the layout keeps the cards in the order
            // they were given.
            QVERIFY(top > lastTop);
            lastTop = top;
            shown << row->accessibleName();
            QCOMPARE(card->width(), 300);
            // Centred: the same space at both sides.
            QVERIFY(qAbs(left(card, &tab) - (tab.width() - left(card, &tab) - card->width())) <= 2);
        }
        QCOMPARE(shown, (QStringList{u"첫째"_s, u"둘째"_s, u"셋째"_s}));
        // The first card sits at the column's 16-pixel top margin; the 96-pixel bottom margin is
        // the tab's fourth constructor argument.
        QCOMPARE(rows.first()->parentWidget()->mapTo(tab.column(), QPoint()).y(), 16);
        const QMargins margins = tab.column()->layout()->contentsMargins();
        QCOMPARE(margins, QMargins(16, 16, 16, 96));

        // A second setCards replaces the cards instead of adding to them, so only one row remains.
        tab.setCards(cards(tab, {u"새것"_s}));
        QCOMPARE(tab.findChildren<CardListRow *>().size(), 1);
        QCOMPARE(tab.findChild<CardListRow *>()->accessibleName(), u"새것"_s);
    }

    // The column is min(tab width, 560 + 32) wide: at 900 it is 592 and the card keeps 560; at 592
    // both fit exactly; at 400 the column is 400 and the card shrinks to 400 - 2 * 16 = 368.
    void columnFollowsTheWidth_data()
    {
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<int>("cardWidth");
        QTest::newRow("wide: the card width") << 900 << 560;
        QTest::newRow("just wide enough") << 592 << 560;
        QTest::newRow("narrow: 16 each side") << 400 << 368;
    }

    void columnFollowsTheWidth()
    {
        QFETCH(int, tabWidth);
        QFETCH(int, cardWidth);
        CardListTab tab(u"thing"_s, u"없음"_s, 560);
        // Shown narrow first, so the later resize tests a change of width and not only the first
        // layout.
        tab.resize(300, 400);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.setCards(cards(tab, {u"하나"_s}));
        tab.resize(tabWidth, 400);
        QTest::qWait(0);
        QCOMPARE(tab.column()->width(), std::min(tabWidth, 560 + 32));
        // The card's width settles only after layout, so the compare polls.
        QTRY_COMPARE(tab.findChild<QFrame *>(u"thingCard"_s)->width(), cardWidth);
    }

    void rowShadesWhileHoveredOrFocused()
    {
        // The light theme and a white window make the idle shade exactly white and keep the blend
        // check below predictable.
        ThemeMode::instance().setMode(u"light"_s);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        auto *layout = new QHBoxLayout(&window);
        // Takes the first focus, so the row starts idle.
        layout->addWidget(new QLineEdit);
        auto *row = new CardListRow(u"thingRowButton"_s, u"제목"_s, 8);
        row->setFocusPolicy(Qt::StrongFocus);
        row->rowLayout()->addWidget(row->newLabel(u"thingTitleLabel"_s, u"제목"_s));
        layout->addWidget(row);
        window.resize(300, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Repaints first so the grab shows the hover or focus state just set, then samples 2
        // pixels inside the row's top-left corner.
        auto shade = [&] {
            row->repaint();
            return window.grab().toImage().pixelColor(row->geometry().topLeft() + QPoint(2, 2));
        };
        const QColor idle = shade();
        QCOMPARE(idle, QColor(Qt::white));

        // Hover is set through the widget attribute alone, then cleared again so it does not mix
        // into the focus shade.
        row->setAttribute(Qt::WA_UnderMouse, true);
        const QColor hovered = shade();
        row->setAttribute(Qt::WA_UnderMouse, false);
        QVERIFY(hovered.lightness() < idle.lightness());

        // Focus is given only inside an active window, so activation is awaited first.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        row->setFocus();
        QTRY_VERIFY(row->hasFocus());
        const QColor focused = shade();
        // The focus shade is the stronger one.
        QVERIFY(focused.lightness() < hovered.lightness());
        const QColor onSurface = colorScheme(ThemeMode::instance().mode()).onSurface;
        // The focus shade is onSurface laid over white at 12%: with an onSurface red of 0 the
        // expected red is 255 * 0.88 = 224.4, rounded to 224, within 2.
        QVERIFY(qAbs(focused.red() - qRound(255 * 0.88 + onSurface.red() * 0.12)) <= 2);
    }

    void rowIsPressedByClickKeyAndAccessibleAction()
    {
        CardListRow row(u"thingRowButton"_s, u"공지 제목"_s, 8);
        QLabel *leading = row.addLeading(u"thingLeadingLabel"_s, u"공개"_s);
        QLabel *title = row.newLabel(u"thingTitleLabel"_s, u"공지 제목"_s, 16);
        row.rowLayout()->addWidget(title, 1);
        row.resize(400, 48);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // 44 is the minimum width the row gives its leading label; 16 is the pixel size passed to
        // newLabel.
        QCOMPARE(leading->minimumWidth(), 44);
        QCOMPARE(title->font().pixelSize(), 16);
        QCOMPARE(row.accessibleName(), u"공지 제목"_s);

        QSignalSpy clicked(&row, &QAbstractButton::clicked);
        // A click on a label is the row's.
        QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
        QCOMPARE(clicked.count(), 1);
        row.setFocus();
        // Space on the focused row emits clicked, just as a mouse click does.
        QTest::keyClick(&row, Qt::Key_Space);
        QCOMPARE(clicked.count(), 2);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&row);
        QVERIFY(accessible && accessible->actionInterface());
        QCOMPARE(accessible->text(QAccessible::Name), u"공지 제목"_s);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The accessible press may be handled after doAction returns, so the count is polled.
        QTRY_COMPARE(clicked.count(), 3);
    }
};

QTEST_MAIN(CardListTabTest)
#include "tst_card_list_tab.moc"
