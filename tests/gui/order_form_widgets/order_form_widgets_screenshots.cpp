// Renders the order lines editor and the product and customer pickers in both themes to PNG
// files, so a person can look at them: order_form_widgets_screenshots OUTPUT_DIR (offscreen; not
// a test).

#include "gui_support.h"

#include "backend/supabase_client.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "screens/order/form/guest_picker.h"
#include "screens/order/form/order_lines_editor.h"
#include "screens/order/form/product_picker.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Waits 300 ms while events run, so theme, layout and pending repaints reach the widget before it
// is grabbed; a failed save stops the program through qFatal instead of leaving an image missing
// unnoticed.
void shoot(QWidget *widget, const QString &path)
{
    QTest::qWait(300);
    if (!widget->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

// Builds one order line from the screenshot data; sizes and the minimum are in tenths, so 1205
// shows as 120.5, and an empty optional leaves that size unset.
OrderLine line(const QString &name, const QString &code, const QString &unit, qint64 minTenths, qint64 price,
               std::optional<qint64> width, std::optional<qint64> height, qint64 qty, const QString &color,
               const QString &option)
{
    OrderLine l;
    l.name = name;
    l.code = code;
    l.unit = unit;
    l.minTenths = minTenths;
    l.unitPrice = price;
    l.widthTenths = width;
    l.heightTenths = height;
    l.qty = qty;
    l.color = color;
    l.option = option;
    return l;
}

// Shapes a map like a products row as the picker takes it; min_qty is fixed at 1.0 for every
// product here.
QVariantMap product(int id, const QString &kind, const QString &category, const QString &name, const QString &code,
                    const QString &unit, qint64 price, const QString &status)
{
    return {{u"id"_s, id}, {u"kind"_s, kind}, {u"category"_s, category}, {u"name"_s, name}, {u"code"_s, code},
            {u"unit"_s, unit}, {u"unit_price"_s, price}, {u"min_qty"_s, 1.0}, {u"status"_s, status}};
}

// Shapes a customer row with business name, number and representative nested under biz and the
// phone under company; the name doubles as the id, so each row stays distinct.
QVariantMap guest(const QString &name, const QString &no, const QString &rep, const QString &tel,
                  const QString &status)
{
    return {{u"id"_s, name}, {u"status"_s, status},
            {u"biz"_s, QVariantMap{{u"name"_s, name}, {u"no"_s, no}, {u"rep"_s, rep}}},
            {u"company"_s, QVariantMap{{u"tel"_s, tel}}}};
}

} // namespace

int main(int argc, char **argv)
{
    // A platform set from outside is kept; otherwise windows render offscreen, so no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument the images go to the current directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);

    // The lines mix the size cases: sqm with both sizes, m with width only, sqm without width, and
    // a piece line with no sizes and no code, so the figures and the missing-value mark all
    // appear.
    const QList<OrderLine> lines{
        line(u"콤비 베이직"_s, u"CB-101"_s, u"sqm"_s, 10, 12300, 1205, 1500, 2, u"화이트"_s, u"좌측 조작"_s),
        line(u"우드 50mm 월넛"_s, u"WD-50"_s, u"sqm"_s, 15, 48000, 800, 900, 1, u"월넛"_s, QString()),
        line(u"알루미늄 25mm"_s, u"AL-25"_s, u"m"_s, 10, 21000, 2555, std::nullopt, 3, u"실버"_s, u"우측 조작"_s),
        line(u"암막 커튼"_s, u"BO-1"_s, u"sqm"_s, 10, 15800, std::nullopt, 2300, 1, u"네이비"_s, QString()),
        line(u"브래킷 세트"_s, QString(), u"ea"_s, 10, 3000, std::nullopt, std::nullopt, 4, QString(), QString()),
    };
    // The statuses selling, paused and discontinued, plus one product without a code, give the
    // picker each kind of row to draw.
    const QList<QVariantMap> products{
        product(1, u"blind"_s, u"combi"_s, u"콤비 베이직"_s, u"CB-101"_s, u"sqm"_s, 12300, u"selling"_s),
        product(2, u"blind"_s, u"roll"_s, u"롤스크린 암막"_s, u"RL-210"_s, u"sqm"_s, 15800, u"selling"_s),
        product(3, u"blind"_s, u"vertical"_s, u"버티컬 PVC"_s, QString(), u"sqm"_s, 9900, u"paused"_s),
        product(4, u"blind"_s, u"wood"_s, u"우드 50mm 월넛"_s, u"WD-50"_s, u"sqm"_s, 48000, u"discontinued"_s),
        product(5, u"blind"_s, u"aluminum"_s, u"알루미늄 25mm"_s, u"AL-25"_s, u"m"_s, 21000, u"selling"_s),
        product(6, u"curtain"_s, u"blackout"_s, u"암막 커튼"_s, u"BO-1"_s, u"sqm"_s, 15800, u"selling"_s),
    };
    const QList<QVariantMap> guests{
        guest(u"한빛인테리어"_s, u"1234567890"_s, u"김한빛"_s, u"0212345678"_s, u"active"_s),
        guest(u"대명커튼"_s, u"2345678901"_s, u"이대명"_s, u"01098765432"_s, u"inactive"_s),
        guest(u"솔빛블라인드"_s, u"3456789012"_s, u"박솔빛"_s, u"0311234567"_s, u"temporary"_s),
    };

    // Each theme gets a fresh host and page, so nothing from the light pass carries into the dark
    // one.
    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        TestGui::useTheme(mode);
        WindowHost host;
        host.resize(1100, 520);
        host.show();
        // The registry is reset before the page is built, so each theme's page is built after a
        // fresh reset.
        Registry::instance().reset();
        Navigator::instance().replaceAll([] {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(24, 24, 24, 24);
            layout->addWidget(new OrderLinesEditor);
            return page;
        });
        // The editor is looked up inside the navigator's current page, the one the factory above
        // just built.
        auto *editor = Navigator::instance().currentPage()->findChild<OrderLinesEditor *>();
        editor->setLines(lines);
        editor->checkLines(); // marks 암막 커튼's missing width
        shoot(&host, out.filePath(u"lines_%1.png"_s.arg(mode)));
        // The first line's width being typed: its figures already follow.
        const QModelIndex width = editor->tableView()->model()->index(0, OrderLinesEditor::WidthColumn);
        editor->tableView()->setCurrentIndex(width);
        // edit() opens the cell's line edit; the short wait lets it appear before the visible one
        // is searched for.
        editor->tableView()->edit(width);
        QTest::qWait(50);
        // Only the visible editor is typed into; its text is replaced with 180 and left
        // uncommitted for the screenshot.
        for (QLineEdit *edit : editor->tableView()->findChildren<QLineEdit *>()) {
            if (edit->isVisible()) {
                edit->selectAll();
                QTest::keyClicks(edit, u"180"_s);
            }
        }
        shoot(&host, out.filePath(u"lines_typing_%1.png"_s.arg(mode)));

        // Each picker is parented to the host, shot in its own window and closed, so it is gone
        // before the next picker or theme.
        ProductPicker productPicker(&host);
        productPicker.setProducts(products);
        productPicker.show();
        shoot(&productPicker, out.filePath(u"product_picker_%1.png"_s.arg(mode)));
        productPicker.close();

        GuestPicker guestPicker(&host);
        guestPicker.setGuests(guests);
        guestPicker.show();
        shoot(&guestPicker, out.filePath(u"guest_picker_%1.png"_s.arg(mode)));
        guestPicker.close();
    }
    return 0;
}
