/*
 * Builds the address search route: an app bar with a back button over a stacked body that holds a
 * turning progress indicator, a failure notice with retry, and later the module's web view. The
 * constructor schedules start, which loads the module, creates the view and shows it, or shows the
 * failure notice instead. The view's completion callback goes through handleComplete, which parses
 * the result and calls closeWith. m_closed stops both closeWith and start after the route has
 * closed, so it closes once and gets no view afterwards.
 */
#include "components/address_search/address_search_page.h"

#include "ui/back_button.h"

#include "components/address_search/address_result.h"
#include "components/address_search/address_search_loader.h"
#include "components/address_search/address_search_module.h"

#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/route_frame.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A turning arc in the theme's primary colour.
class ProgressIndicator : public QWidget
{
public:
    ProgressIndicator()
    {
        setObjectName(u"addressSearchProgressIndicator"_s);
        setAccessibleName(u"주소 검색을 불러오는 중"_s);
        // At 16 ms per tick and 6 degrees per tick, the arc turns once every 60 ticks, about once
        // a second.
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 6) % 360;
            update();
        });
    }

protected:
    // The timer runs only while the indicator is visible, so once the stack shows another widget
    // it stops repainting.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(colorScheme(ThemeMode::instance().mode()).primary, 4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const int side = 36;
        const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
        // QPainter angles are in sixteenths of a degree; the growing negative start turns the arc
        // clockwise, and it always spans 270 degrees.
        painter.drawArc(box, -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

AddressSearchPage::AddressSearchPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"addressSearchPage"_s);

    QToolButton *back = makeBackButton(u"addressSearchBackButton"_s);
    // The back button closes the route with an empty QVariant, which the caller reads as no
    // address.
    connect(back, &QToolButton::clicked, this, [this] { closeWith({}); });
    auto *title = new QLabel(u"주소 검색"_s);
    title->setObjectName(u"addressSearchTitleLabel"_s);
    title->setProperty("role", u"appBarTitle"_s);
    auto *appBar = new QWidget;
    appBar->setObjectName(u"addressSearchAppBar"_s);
    appBar->setProperty("role", u"appBar"_s);
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(56);
    auto *barLayout = new QHBoxLayout(appBar);
    barLayout->setContentsMargins(8, 8, 16, 8);
    barLayout->setSpacing(8);
    barLayout->addWidget(back);
    barLayout->addWidget(title);
    barLayout->addStretch();

    m_progress = new ProgressIndicator;

    m_failure = new QWidget;
    auto *failureLabel = new QLabel(u"주소 검색을 열 수 없습니다."_s);
    failureLabel->setObjectName(u"addressSearchFailureLabel"_s);
    failureLabel->setAlignment(Qt::AlignCenter);
    auto *retry = new QPushButton(u"다시 시도"_s);
    retry->setObjectName(u"addressSearchRetryButton"_s);
    retry->setProperty("variant", u"filled"_s);
    connect(retry, &QPushButton::clicked, this, [this] {
        m_stack->setCurrentWidget(m_progress);
        // Deferred by one turn of the event loop so the indicator is back on screen before the
        // module load holds the loop.
        QTimer::singleShot(0, this, &AddressSearchPage::start);
    });
    auto *failureLayout = new QVBoxLayout(m_failure);
    failureLayout->addStretch();
    failureLayout->addWidget(failureLabel);
    failureLayout->addSpacing(12);
    failureLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failureLayout->addStretch();

    auto *body = new QWidget;
    m_stack = new QStackedLayout(body);
    m_stack->addWidget(m_progress);
    m_stack->addWidget(m_failure);
    m_stack->setCurrentWidget(m_progress);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(body, 1);

    // The indicator gets painted before the first search of the process loads the web view's
    // module, which holds the event loop for a moment.
    QTimer::singleShot(50, this, &AddressSearchPage::start);
}

AddressSearchPage::~AddressSearchPage() = default;

QString AddressSearchPage::defaultScriptUrl()
{
    return u"https://t1.daumcdn.net/mapjsapi/bundle/postcode/prod/postcode.v2.js"_s;
}

QString AddressSearchPage::scriptUrl()
{
    const EnvConfig &config = EnvConfig::instance();
    // Settings that were never loaded, or a blank value, fall back to the default script.
    const QString configured = config.isLoaded() ? config.value(u"POSTCODE_SCRIPT_URL"_s).trimmed()
                                                 : QString();
    return configured.isEmpty() ? defaultScriptUrl() : configured;
}

void AddressSearchPage::start()
{
    // Stops a retry from building a second view, and stops a start that was still waiting from
    // running after the route closed.
    if (m_view || m_closed)
        return;
    AddressSearchModule *module = AddressSearchLoader::module();
    if (!module) {
        showFailure();
        return;
    }
    AddressSearchViewOptions options;
    options.scriptUrl = scriptUrl();
    options.dark = ThemeMode::instance().isDark();
    // The callback holds only a weak pointer, so a call that comes after the page is destroyed
    // does nothing.
    QPointer<AddressSearchPage> self(this);
    options.onComplete = [self](const QVariantList &arguments) {
        if (self)
            self->handleComplete(arguments);
    };
    // The view is made without a parent and gets one only when the stack takes it, so a view that
    // could not serve is deleted here.
    AddressSearchView *view = module->createView(options, nullptr);
    if (!view->isServing()) {
        delete view;
        showFailure();
        return;
    }
    m_view = view;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
    m_serverRunning = true;
    Q_EMIT serverRunningChanged(true);
}

void AddressSearchPage::showFailure()
{
    m_stack->setCurrentWidget(m_failure);
}

void AddressSearchPage::handleComplete(const QVariantList &arguments)
{
    if (m_closed)
        return;
    const std::optional<AddressResult> result = AddressResult::fromHandlerArguments(arguments);
    if (!result)
        return;
    // The web view stops loading before the route closes with the result.
    if (m_view)
        m_view->stopLoading();
    closeWith(result->toVariant());
}

void AddressSearchPage::closeWith(const QVariant &result)
{
    // Once only: a second call must not close the form underneath.
    if (m_closed)
        return;
    m_closed = true;
    // Outside a RouteFrame the page is only marked closed and no route is closed.
    if (RouteFrame *frame = route())
        Navigator::instance().closeRoute(frame, result);
}

RouteFrame *AddressSearchPage::route() const
{
    // Walks up the parent chain, so the page finds its frame however deeply it is nested.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<RouteFrame *>(w))
            return frame;
    }
    return nullptr;
}
