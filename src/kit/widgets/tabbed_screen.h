#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "kit/widgets/xlsx_export.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;

// A title-bar button of one tab. run is started on click and awaited; the button is disabled
// until it ends.
struct ScreenAction
{
    QString text;
    QString objectName;
    std::function<QCoro::Task<bool>()> run;
    QString variant = QStringLiteral("outlined");
};

// One tab of a TabbedScreen: its label and page, the title-bar actions shown while it is
// selected, and the extended floating button (none when addText is empty). When owner (the
// tab's controller) is given, the actions and onAdd run only while it lives.
struct ScreenTab
{
    ScreenTab(const QString &label, QWidget *page, QObject *owner = nullptr)
        : label(label), page(page), owner(owner)
    {
    }

    // A "새로고침" action.
    ScreenTab &withRefresh(const QString &objectName, std::function<QCoro::Task<bool>()> run);
    ScreenTab &withAction(ScreenAction action);
    // An "엑셀 내보내기" action: sheet gives the rows the tab shows at the moment of the click.
    ScreenTab &withExport(const QString &objectName, std::function<ExportSheet()> sheet);
    // The extended floating button with a plus icon.
    ScreenTab &withAdd(const QString &text, const QString &objectName, std::function<void()> onAdd);

    QString label;
    QWidget *page = nullptr;
    QObject *owner = nullptr;
    QList<ScreenAction> actions;
    QString addText;
    QString addObjectName;
    std::function<void()> onAdd;
};

// A feature screen of the main page: a title bar whose title stays put across tabs, the
// per-tab actions at its right, the centred tab bar (scrollable; the pages change only through
// it) and a per-tab extended floating button at the lower right. Styled by the theme.
//
//   auto *screen = new TabbedScreen(u"재입고 일정"_s, u"restock"_s);
//   screen->addTab(ScreenTab(u"블라인드"_s, new RestockBlindTab, c)
//                      .withRefresh(u"restockRefreshButton"_s, [c] { return c->fetchList(); })
//                      .withAdd(u"블라인드 재입고"_s, u"restockAddButton"_s, [c] { ... }));
//   screen->addTab(ScreenTab(u"커튼"_s, placeholder));
//
// Object names: <prefix>AppBar, <prefix>TitleLabel, <prefix>TabWidget, and the ones given.
class TabbedScreen : public QWidget
{
    Q_OBJECT

public:
    TabbedScreen(const QString &title, const QString &namePrefix, QWidget *parent = nullptr);

    // Appends a tab and gives its index. The first tab added is selected.
    int addTab(ScreenTab tab);

    QTabWidget *tabWidget() const { return m_tabs; }
    QLabel *titleLabel() const { return m_title; }
    // The floating button of the selected tab, or null.
    QPushButton *floatingButton() const;

    static constexpr int floatingMargin = 16;
    static constexpr int appBarHeight = 56;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TabParts
    {
        QList<QPushButton *> actions;
        QPushButton *floating = nullptr;
    };

    QPushButton *makeActionButton(const ScreenAction &action, QObject *owner);
    QPushButton *makeFloatingButton(const ScreenTab &tab);
    void styleFloatingButtons();
    void placeFloatingButton();
    void onTabChanged();

    QLabel *m_title = nullptr;
    QTabWidget *m_tabs = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QList<TabParts> m_parts;
};
