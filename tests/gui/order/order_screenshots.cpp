// Renders the order list and the order form in both themes to PNG files, so a person can look
// at them: order_screenshots OUTPUT_DIR (offscreen; not a test).

#include "screens/order/controller/order_controller.h"
#include "gui_support.h"
#include "screens/order/order_form.h"
#include "screens/order/order_screen.h"

#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/widget_presenters.h"
#include "kit/widgets/window_host.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Waits 100 ms, then up to 5 s for the overlay to close, then 1.8 s more so transient UI is gone
// before a shot.
void settle()
{
    QTest::qWait(100);
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 5000);
    QTest::qWait(1800); // let any snackbar slide away
}

// Waits 300 ms for repaints before grabbing the window. A failed save ends the whole program
// through qFatal instead of skipping that image.
void shoot(QWidget *window, const QString &path)
{
    QTest::qWait(300);
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

// Builds one order line map. height is a QVariant so a caller can pass QVariant() for a line with
// no height, as the second line in order() does.
QVariantMap line(const QString &name, const QString &unit, double width, QVariant height, int qty, qint64 price,
                 const QString &option)
{
    return {{u"kind"_s, u"blind"_s}, {u"category"_s, u"wood"_s}, {u"name"_s, name}, {u"unit"_s, unit},
            {u"min_qty"_s, 1.0}, {u"color"_s, u"화이트"_s}, {u"width_cm"_s, width}, {u"height_cm"_s, height},
            {u"qty"_s, qty}, {u"option"_s, option}, {u"unit_price"_s, price}};
}

// Supply and VAT come from the total by integer division, so they can miss it by one. 346,720
// gives 315,200 + 31,520 exactly, but 1,234,000 gives 1,121,818 + 112,181 = 1,233,999. Every order
// carries the same two lines, whatever its summary says.
QVariantMap order(int id, const QString &number, const QString &at, const QString &customer, const QString &summary,
                  int pieces, qint64 total, const QVariantMap &delivery, const QString &due, const QString &status)
{
    return {{u"id"_s, id}, {u"order_no"_s, number}, {u"ordered_at"_s, at},
            {u"customer"_s, QVariantMap{{u"name"_s, customer}, {u"manager_name"_s, u"이과장"_s}}},
            {u"summary"_s, QVariantMap{{u"text"_s, summary}, {u"pieces"_s, pieces}}},
            {u"total_amount"_s, total}, {u"supply_amount"_s, total * 10 / 11}, {u"vat_amount"_s, total / 11},
            {u"delivery"_s, delivery}, {u"due_date"_s, due}, {u"status"_s, status},
            {u"items"_s, QVariantList{line(u"우드 블라인드 50mm"_s, u"sqm"_s, 120, 150, 2, 48000, u"좌측 조작"_s),
                                      line(u"알루미늄 25mm"_s, u"m"_s, 180.5, QVariant(), 1, 21000, QString())}},
            {u"memo"_s, u"현장 실측 후 재확인"_s}, {u"updated_at"_s, at}};
}

// Delivery map of type daesin_freight whose nested map carries the branch name.
QVariantMap freight(const QString &branch)
{
    return {{u"type"_s, u"daesin_freight"_s}, {u"daesin_freight"_s, QVariantMap{{u"id"_s, u"b1"_s}, {u"branch"_s, branch}}},
            {u"receiver_name"_s, u"박수령"_s}, {u"receiver_contact"_s, u"01098765432"_s}};
}

// Delivery map of type parcel with a fixed post code and detail address; only the road address
// varies.
QVariantMap parcel(const QString &road)
{
    return {{u"type"_s, u"parcel"_s},
            {u"parcel"_s, QVariantMap{{u"post_code"_s, u"06236"_s}, {u"road_address"_s, road}, {u"detail_address"_s, u"3층"_s}}},
            {u"receiver_name"_s, u"최수령"_s}, {u"receiver_contact"_s, u"01055554444"_s}};
}

} // namespace

int main(int argc, char **argv)
{
    // Runs headless unless the caller has chosen a platform through QT_QPA_PLATFORM.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installWidgetPresenters();
    // PNGs go to the directory given as the first argument, or to the current directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);

    const QDate today = QDate::currentDate();
    // at(daysAgo, time) gives the date daysAgo days before today as yyyy-MM-dd, then "T", the time
    // and "+09:00".
    const auto at = [today](int daysAgo, const QString &time) -> QString {
        return today.addDays(-daysAgo).toString(u"yyyy-MM-dd"_s) + u"T"_s + time + u"+09:00"_s;
    };
    const auto number = [today](int daysAgo, int n) -> QString {
        // number(1, 3) gives yesterday's yyMMdd followed by "-003", with the count zero-padded to
        // three digits.
        return today.addDays(-daysAgo).toString(u"yyMMdd"_s) + u"-%1"_s.arg(n, 3, 10, QChar(u'0'));
    };
    // due(0) is today and due(-1) is yesterday, both in ISO date format.
    const auto due = [today](int days) { return today.addDays(days).toString(Qt::ISODate); };
    // Every date is relative to today, so the list looks current on any run. Ids run down from 9
    // to 4, newest first.
    const QList<QVariantMap> list{
        order(9, number(0, 2), at(0, u"10:42:00"_s), u"한빛인테리어"_s, u"우드 블라인드 50mm 외 1건"_s, 3, 346720,
              freight(u"성수동"_s), due(0), u"received"_s),
        order(8, number(0, 1), at(0, u"09:15:00"_s), u"세진커튼"_s, u"암막 커튼 그레이"_s, 4, 528000,
              parcel(u"경기도 성남시 분당구 판교로 1"_s), due(0), u"received"_s),
        order(7, number(1, 3), at(1, u"16:20:00"_s), u"다온홈데코"_s, u"콤비 블라인드 외 4건"_s, 12, 1234000,
              freight(u"대구달서"_s), due(1), u"producing"_s),
        order(6, number(1, 2), at(1, u"11:05:00"_s), u"한빛인테리어"_s, u"롤스크린 암막"_s, 2, 88000,
              QVariantMap{{u"type"_s, u"pickup"_s}}, due(0), u"producing"_s),
        order(5, number(2, 1), at(2, u"14:30:00"_s), u"모던리빙"_s, u"허니콤 단열 외 2건"_s, 6, 732600,
              parcel(u"부산광역시 해운대구 센텀로 20"_s), due(-1), u"shipped"_s),
        order(4, number(4, 1), at(4, u"10:00:00"_s), u"세진커튼"_s, u"버티컬 PVC"_s, 1, 45100,
              freight(u"광주광산"_s), due(-3), u"cancelled"_s),
    };
    // Payments are keyed by the order id as a string, so the keys match the ids in list.
    QHash<QString, QVariantMap> payments{
        {u"9"_s, {{u"state"_s, u"unpaid"_s}, {u"paid"_s, 0}}},
        {u"8"_s, {{u"state"_s, u"partial"_s}, {u"paid"_s, 200000}}},
        {u"7"_s, {{u"state"_s, u"paid"_s}, {u"paid"_s, 1234000}}},
        {u"6"_s, {{u"state"_s, u"unpaid"_s}, {u"paid"_s, 0}}},
        {u"5"_s, {{u"state"_s, u"paid"_s}, {u"paid"_s, 732600}}},
        {u"4"_s, {{u"state"_s, u"unpaid"_s}, {u"paid"_s, 0}}},
    };

    // Each theme gets a new WindowHost, a reset Registry and a new OrderScreen, so nothing from
    // the light pass carries into the dark one.
    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        TestGui::useTheme(mode);
        WindowHost host;
        host.resize(1500, 900);
        host.show();
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new OrderScreen; });
        settle();
        // OrderScreen registers this controller. The data is assigned only after settle(), once
        // the overlay has closed.
        auto *controller = Registry::instance().find<OrderController>();
        controller->orderList = list;
        controller->payments = payments;
        shoot(&host, out.filePath(u"order_list_%1.png"_s.arg(mode)));

        // The form is filled from the first order before it is pushed, so it opens showing that
        // order.
        controller->fillOrder(list.at(0));
        runDetached(Navigator::instance().push([] { return new OrderForm; }));
        shoot(&host, out.filePath(u"order_form_%1.png"_s.arg(mode)));
        auto *submit = TestGui::currentPage()->findChild<QPushButton *>(u"orderSubmitButton"_s);
        // With the customer cleared, the submit click fails validation, and the customer is the
        // form's first check. The error shot shows that message.
        controller->customer = QVariantMap();
        controller->guestId = QVariant();
        // If the submit button is not found, the error shot is still taken, just without the
        // click.
        if (submit)
            QTest::mouseClick(submit, Qt::LeftButton);
        shoot(&host, out.filePath(u"order_form_error_%1.png"_s.arg(mode)));
        // Empties the navigator before this pass's WindowHost goes out of scope.
        Navigator::instance().replaceAll([] { return new QWidget; });
    }
    return 0;
}
