// Renders the product list and the product form in both themes to PNG files, so a person can
// look at them: product_screenshots OUTPUT_DIR (offscreen; not a test).

#include "screens/product/controller/product_controller.h"
#include "gui_support.h"
#include "screens/product/product_form.h"
#include "screens/product/product_screen.h"

#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void settle()
{
    // The short wait lets a newly started request show its overlay before the check that it has
    // gone.
    QTest::qWait(100);
    // Gives up after five seconds, so a hung request fails the run instead of producing a grab
    // mid-load.
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 5000);
    QTest::qWait(1800); // let any snackbar slide away
}

void shoot(QWidget *window, const QString &path)
{
    // Lets the last layout and paint finish before the window is grabbed.
    QTest::qWait(300);
    // A file that cannot be written stops the program, since a missing screenshot would go
    // unnoticed otherwise.
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

void click(const QString &name)
{
    // An open dialog is searched before the current page, so the same name works both for form
    // buttons in a dialog and for buttons on the screen.
    auto *button = qobject_cast<QPushButton *>(TestGui::inDialog(name));
    if (!button)
        button = TestGui::currentPage()->findChild<QPushButton *>(name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QVariantMap product(int id, const QString &category, const QString &name, const QString &code,
                    const QString &colors, const QString &unit, qint64 price, double minQty,
                    const QString &supplier, const QString &status, const QString &at)
{
    // Every row is a "blind" product, and created_at and updated_at get the same timestamp.
    return {{u"id"_s, id}, {u"kind"_s, u"blind"_s}, {u"category"_s, category}, {u"name"_s, name},
            {u"code"_s, code}, {u"colors"_s, colors}, {u"unit"_s, unit}, {u"unit_price"_s, price},
            {u"min_qty"_s, minQty}, {u"supplier_id"_s, supplier}, {u"status"_s, status},
            {u"created_at"_s, at}, {u"updated_at"_s, at}};
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform, so it runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument names the output directory. Without one the files go to the current
    // directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);
    // Points the client at a local address, so the screens never reach a real backend. The data
    // below is assigned to the controller directly.
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);

    const QList<QVariantMap> list{
        product(1, u"combi"_s, u"콤비 베이직"_s, u"CB-101"_s, u"화이트, 아이보리, 그레이"_s, u"sqm"_s, 12300, 1.0,
                u"s1"_s, u"selling"_s, u"2025-03-05T10:00:00+09:00"_s),
        product(2, u"roll"_s, u"롤스크린 암막"_s, u"RL-210"_s, u"네이비, 차콜"_s, u"sqm"_s, 15800, 1.5, u"s2"_s,
                u"selling"_s, u"2025-03-04T10:00:00+09:00"_s),
        product(3, u"wood"_s, u"우드 50mm 월넛"_s, u"WD-50"_s, u"월넛"_s, u"sqm"_s, 48000, 1.0, u"s1"_s,
                u"discontinued"_s, u"2025-02-20T10:00:00+09:00"_s),
        product(4, u"vertical"_s, u"버티컬 PVC"_s, QString(), u"화이트"_s, u"sqm"_s, 9900, 2.0, QString(),
                u"paused"_s, u"2025-02-11T10:00:00+09:00"_s),
        product(5, u"honeycomb"_s, u"허니콤 단열"_s, u"HC-01"_s, u"베이지"_s, u"sqm"_s, 62000, 1.0, u"s2"_s,
                u"selling"_s, u"2025-01-30T10:00:00+09:00"_s),
        product(6, u"aluminum"_s, u"알루미늄 25mm"_s, u"AL-25"_s, u"실버"_s, u"m"_s, 21000, 1.0, QString(),
                u"selling"_s, u"2025-01-12T10:00:00+09:00"_s),
    };

    // Each theme gets a fresh window and a fresh registry, so the dark shots carry no state from
    // the light ones.
    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        TestGui::useTheme(mode);
        WindowHost host;
        host.resize(1400, 900);
        host.show();
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new ProductScreen; });
        settle();
        auto *controller = Registry::instance().find<ProductController>();
        // The supplier options and product list are set directly on the controller, with the
        // supplier ids matching the rows' supplier_id values.
        controller->supplierOptions = QList<SupplierOption>{{u"s1"_s, u"한빛블라인드"_s}, {u"s2"_s, u"대명커튼"_s}};
        controller->productList = list;
        shoot(&host, out.filePath(u"list_%1.png"_s.arg(mode)));

        click(u"productBlindAddButton"_s);
        // Submitting the empty add form triggers the required-field errors for the error
        // screenshot.
        click(u"productSubmitButton"_s);
        shoot(&host, out.filePath(u"form_error_%1.png"_s.arg(mode)));
        TestGui::closeDialogs();
        settle();
        // Loads the second product into the controller before the form opens, so the form shows
        // its values.
        controller->fetchProduct(list.at(1));
        // The dialog's task is detached so it can be grabbed while still open, and closeDialogs
        // ends it afterwards.
        runDetached(Navigator::instance().showDialog([] { return new ProductForm; }, false));
        shoot(&host, out.filePath(u"form_%1.png"_s.arg(mode)));
        TestGui::closeDialogs();
    }
    return 0;
}
