// The printed forms, read back as a person would read the paper: through pdftotext.
#include "order_print_fixture.h"

#include "file_size_cap.h"
#include "kit/state/bound_task.h"
#include "screens/order/print/order_documents.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using OrderDocuments::Kind;

namespace {

// Groups digits for the Korean locale, e.g. 175000 → "175,000", in the same form as the figures
// printed on the forms.
QString won(qint64 value)
{
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(value);
}

// 1205 → "120.5", 1200 → "120"
QString cm(qint64 tenths)
{
    return tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
}

// Any unit other than sqm or m, such as ea, is shown as 개.
QString unitMark(const QString &unit)
{
    return unit == u"sqm"_s ? u"㎡"_s : unit == u"m"_s ? u"m"_s : u"개"_s;
}

// Always shows one decimal, so a piece line billed at 10 tenths reads "1.0개", as in the pieces
// case of oneLine.
QString billed(const OrderLine &line)
{
    return QString::number(line.billedTenths() / 10.0, 'f', 1) + unitMark(line.unit);
}

// Runs a tool for at most 30 seconds and returns its standard output. A failure to start, a
// timeout, a crash or a non-zero exit writes *error and returns an empty string. Success leaves
// *error untouched, so an error from an earlier call survives later ones.
QString run(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = program + u" failed (scripts/install-deps.sh installs poppler-utils): "_s
            + process.errorString() + u' ' + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page, laid out as printed.
QStringList pdfPages(const QString &path, QString *error)
{
    // pdftotext ends every page with a form feed, so the text after the last one is empty and is
    // dropped. When pdftotext fails, its empty output trims to nothing and the list comes back
    // empty.
    QStringList pages = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}, error).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Prints with the filled-in fixture company; the returned error string is empty on success.
QString saved(Kind kind, const QList<Order> &orders, const QString &path)
{
    return OrderDocuments::savePdf(kind, orders, OrderPrintFixture::company(), path);
}

// The text lines of all pages that contain `needle`.
QStringList linesWith(const QStringList &pages, const QString &needle)
{
    // Tests count these matches to catch a row that is printed twice or not at all.
    QStringList found;
    for (const QString &page : pages) {
        for (const QString &line : page.split(u'\n')) {
            if (line.contains(needle))
                found << line;
        }
    }
    return found;
}

// `words` in this order on one line, with only blanks between them.
bool hasRow(const QString &text, const QStringList &words)
{
    // Each word is escaped, so a space inside one word must appear as exactly one space in the
    // text.
    QStringList escaped;
    for (const QString &word : words)
        escaped << QRegularExpression::escape(word);
    // The (^|\s) and (\s|$) ends keep words whole, so "1" does not match inside "12". Because \s+
    // also matches line breaks, the words may run onto the following lines when text is a whole
    // page.
    const QRegularExpression row(u"(^|\\s)"_s + escaped.join(u"\\s+"_s) + u"(\\s|$)"_s,
                                 QRegularExpression::MultilineOption);
    return row.match(text).hasMatch();
}

bool hasWord(const QString &text, const QString &word)
{
    // E.g. "1/1" does not match inside "1/12", since the next character must be a blank or the end
    // of the text.
    return hasRow(text, {word});
}

} // namespace

// Each slot saves PDFs into m_dir and reads them back through pdftotext or pdffonts. It then
// checks the text a reader would see.
class TestOrderPrint : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole run. Slots reuse file names, so a later save overwrites an
    // earlier file of the same name.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Every page numbered "n/N" and opening with the table header when it lists lines.
    void checkPages(const QStringList &pages, const QStringList &header, int firstPages)
    {
        const int count = int(pages.size());
        for (int i = 0; i < count; ++i) {
            const QString number = QString::number(i + 1) + u'/' + QString::number(count);
            QVERIFY2(hasWord(pages.at(i), number),
                     qPrintable(u"page %1 lacks \"%2\""_s.arg(i + 1).arg(number)));
            if (i < firstPages)
                QVERIFY2(hasRow(pages.at(i), header),
                         qPrintable(u"page %1 lacks the table header"_s.arg(i + 1)));
        }
    }

private Q_SLOTS:
    // Without a temporary folder no slot could save, so the run stops here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void statementOfLongOrder()
    {
        const Order order = OrderPrintFixture::order(60);
        const CompanyInfo info = OrderPrintFixture::company();
        QCOMPARE(saved(Kind::Statement, {order}, path(u"statement.pdf"_s)), QString());
        QString error;
        const QStringList pages = pdfPages(path(u"statement.pdf"_s), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Sixty lines must spill onto a second page, or the pagination checks below test nothing.
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));

        const QStringList header{u"No"_s,   u"품명"_s,     u"규격(cm)"_s, u"색상"_s,
                                 u"수량"_s, u"청구수량"_s, u"단가"_s,     u"금액"_s};
        // The header goes on each page with lines; the totals may have a page of their own.
        const QString last = pages.constLast();
        // If the last page lacks the final line's name, it holds only the totals and is excused
        // from the header check.
        const int pagesWithLines =
            last.contains(order.lines.constLast().name) ? int(pages.size()) : int(pages.size()) - 1;
        checkPages(pages, header, pagesWithLines);

        const QString first = pages.constFirst();
        QVERIFY(first.contains(u"거래명세서"_s));
        // Page 1 must show both parties' details, the order number and the order date in ISO form.
        for (const QString &text :
             {info.companyLegalName, info.businessNumber, info.representativeName,
              info.businessAddress, info.companyTel, order.customer.name, order.customer.bizNo,
              order.customer.rep, order.customer.tel, order.customer.managerName, order.orderNo,
              u"2026-12-18"_s})
            QVERIFY2(first.contains(text), qPrintable(text));
        // Every later page is marked as a continuation and repeats the order number.
        for (int i = 1; i < pages.size(); ++i)
            QVERIFY2(pages.at(i).contains(u"거래명세서 (계속)"_s)
                         && pages.at(i).contains(order.orderNo),
                     qPrintable(u"page %1"_s.arg(i + 1)));

        int lastPage = 0;
        for (int i = 0; i < order.lines.size(); ++i) {
            const OrderLine &line = order.lines.at(i);
            // Exactly one text line per name is allowed, so a row that is repeated across a page
            // break, or dropped, fails here.
            const QStringList rows = linesWith(pages, line.name);
            QVERIFY2(rows.size() == 1,
                     qPrintable(line.name + u" printed %1 times"_s.arg(rows.size())));
            // Example, line(0): sqm with 803 × 1500 tenths gives "80.3 × 150"; m lines show the
            // width only, and piece lines show "-".
            const QString size = line.unit == u"sqm"_s
                ? cm(*line.widthTenths) + u" × "_s + cm(*line.heightTenths)
                : line.unit == u"m"_s ? cm(*line.widthTenths)
                                      : u"-"_s;
            // The columns come in this order: No, name, size, colour, qty, billed quantity, unit
            // price, amount.
            QVERIFY2(hasRow(rows.constFirst(),
                            {QString::number(i + 1), line.name, size, line.color,
                             QString::number(line.qty), billed(line), won(line.unitPrice),
                             won(line.amount())}),
                     qPrintable(rows.constFirst()));
            // In order across the pages.
            int page = 0;
            // The loop always stops, because linesWith has just found the name on some page.
            while (!pages.at(page).contains(line.name))
                ++page;
            // Page numbers never go back, so the lines print in their order.
            QVERIFY(page >= lastPage);
            lastPage = page;
        }

        const orderFigures::Totals totals = order.totals();
        // Past a million, the formatted figures carry two separators, e.g. 1,234,567.
        QVERIFY(totals.supply > 1'000'000);
        // The totals row sits on the last page: supply, VAT and grand total, each after its label.
        QVERIFY2(hasRow(last,
                        {u"공급가액"_s, won(totals.supply), u"부가세"_s, won(totals.vat), u"합계"_s,
                         won(totals.total)}),
                 qPrintable(last));
        // The grand total also appears on page 1, as a word of its own.
        QVERIFY(hasWord(first, won(totals.total)));
        // The receiver's signature box and the bank account close the statement.
        QVERIFY(last.contains(u"인수자"_s) && last.contains(u"(서명 또는 인)"_s));
        QVERIFY(last.contains(info.bankAccount));
    }

    // Uses the same 60-line order on the production sheet, which shows sizes, codes and options
    // but must show no money.
    void workOrderOfLongOrder()
    {
        const Order order = OrderPrintFixture::order(60);
        QCOMPARE(saved(Kind::WorkOrder, {order}, path(u"work.pdf"_s)), QString());
        QString error;
        const QStringList pages = pdfPages(path(u"work.pdf"_s), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        // Here width and height get separate columns, along with code, option and a check column.
        const QStringList header{u"No"_s,       u"품명"_s, u"코드"_s, u"색상"_s, u"가로(cm)"_s,
                                 u"세로(cm)"_s, u"수량"_s, u"옵션"_s, u"확인"_s};
        const QString last = pages.constLast();
        const int pagesWithLines =
            last.contains(order.lines.constLast().name) ? int(pages.size()) : int(pages.size()) - 1;
        checkPages(pages, header, pagesWithLines);

        const QString first = pages.constFirst();
        // Page 1 must show the order time to the minute, the due date, the freight label for
        // daesin_freight, the branch as "name (code)" built from the fixture's 강서지점 and A12, the
        // receiver and the memo.
        for (const QString &text :
             {u"작업지시서"_s, order.orderNo, u"2026-12-18 10:32"_s, u"2026-12-21"_s,
              order.customer.name, order.customer.managerName, u"대신화물"_s, u"강서지점 (A12)"_s,
              order.delivery.receiverName, order.delivery.receiverContact, order.memo})
            QVERIFY2(first.contains(text), qPrintable(text));

        for (int i = 0; i < order.lines.size(); ++i) {
            const OrderLine &line = order.lines.at(i);
            const QStringList rows = linesWith(pages, line.name);
            QVERIFY2(rows.size() == 1,
                     qPrintable(line.name + u" printed %1 times"_s.arg(rows.size())));
            // An unset optional prints "-": piece lines have neither width nor height, and length
            // lines have no height.
            const QString width = line.widthTenths ? cm(*line.widthTenths) : u"-"_s;
            const QString height = line.heightTenths ? cm(*line.heightTenths) : u"-"_s;
            QStringList words{
                QString::number(i + 1),   line.name, line.code, line.color, width, height,
                QString::number(line.qty)};
            // The empty option on every fourth line leaves a blank cell, which hasRow cannot
            // express as a word, so it is left out of the row.
            if (!line.option.isEmpty())
                words << line.option;
            QVERIFY2(hasRow(rows.constFirst(), words), qPrintable(rows.constFirst()));
        }
        // A summary row gives the line count as "60건" and the total pieces, grouped, followed by
        // 개.
        QVERIFY2(hasRow(last,
                        {u"품목"_s, u"60건"_s, u"총 수량"_s, won(order.totals().pieces) + u"개"_s}),
                 qPrintable(last));

        // No prices anywhere.
        const QString all = pages.join(u'\n');
        // These are plain substring checks, so the single syllable 원 anywhere on any page fails
        // the test. No name, memo or label printed on this form may contain it.
        for (const QString &word : {u"단가"_s, u"금액"_s, u"공급가액"_s, u"부가세"_s, u"원"_s})
            QVERIFY2(!all.contains(word), qPrintable(word));
        // Each line's unit price and amount, and the order total, must also be absent as formatted
        // figures.
        for (const OrderLine &line : order.lines) {
            QVERIFY2(!all.contains(won(line.unitPrice)), qPrintable(won(line.unitPrice)));
            QVERIFY2(!all.contains(won(line.amount())), qPrintable(won(line.amount())));
        }
        QVERIFY(!all.contains(won(order.totals().total)));
    }

    // How one line reads on both forms, figured by hand.
    void oneLine_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("width"); // tenths of a cm, 0: none
        QTest::addColumn<int>("height"); // tenths of a cm, 0: none
        QTest::addColumn<int>("qty");
        QTest::addColumn<int>("price");
        // statementRow holds size, qty, billed quantity, unit price and amount. workRow holds
        // width, height and qty. totals holds supply, VAT and grand total.
        QTest::addColumn<QStringList>("statementRow");
        QTest::addColumn<QStringList>("workRow");
        QTest::addColumn<QStringList>("totals");

        // 120.5 × 200 cm is 2.41㎡, billed up to 2.5㎡; 2.5 × 35,000 × 2 = 175,000, and the VAT is
        // 17,500.
        QTest::newRow("area rounded up")
            << u"sqm"_s << 1205 << 2000 << 2 << 35000
            << QStringList{u"120.5 × 200"_s, u"2"_s, u"2.5㎡"_s, u"35,000"_s, u"175,000"_s}
            << QStringList{u"120.5"_s, u"200"_s, u"2"_s}
            << QStringList{u"175,000"_s, u"17,500"_s, u"192,500"_s};
        // 50 × 60 cm is 0.3㎡, raised to the 1.0㎡ minimum, so 3 × 28,500 = 85,500.
        QTest::newRow("area below the minimum")
            << u"sqm"_s << 500 << 600 << 3 << 28500
            << QStringList{u"50 × 60"_s, u"3"_s, u"1.0㎡"_s, u"28,500"_s, u"85,500"_s}
            << QStringList{u"50"_s, u"60"_s, u"3"_s}
            << QStringList{u"85,500"_s, u"8,550"_s, u"94,050"_s};
        // 300.5 cm bills as 3.1m, so 3.1 × 4 × 12,345 = 153,078. The VAT of 15,307.8 is printed as
        // 15,307.
        QTest::newRow("length") << u"m"_s << 3005 << 0 << 4 << 12345
                                << QStringList{u"300.5"_s, u"4"_s, u"3.1m"_s, u"12,345"_s,
                                               u"153,078"_s}
                                << QStringList{u"300.5"_s, u"-"_s, u"4"_s}
                                << QStringList{u"153,078"_s, u"15,307"_s, u"168,385"_s};
        // Pieces bill 1.0 each, so 12 × 4,550 = 54,600, and neither form shows a size.
        QTest::newRow("pieces") << u"ea"_s << 0 << 0 << 12 << 4550
                                << QStringList{u"-"_s, u"12"_s, u"1.0개"_s, u"4,550"_s, u"54,600"_s}
                                << QStringList{u"-"_s, u"-"_s, u"12"_s}
                                << QStringList{u"54,600"_s, u"5,460"_s, u"60,060"_s};
        // 10 m × 5 m = 50㎡, and 50 × 99,000 × 999 = 4,945,050,000, which is beyond the range of a
        // 32-bit int.
        QTest::newRow("999 large pieces")
            << u"sqm"_s << 10000 << 5000 << 999 << 99000
            << QStringList{u"1000 × 500"_s, u"999"_s, u"50.0㎡"_s, u"99,000"_s, u"4,945,050,000"_s}
            << QStringList{u"1000"_s, u"500"_s, u"999"_s}
            << QStringList{u"4,945,050,000"_s, u"494,505,000"_s, u"5,439,555,000"_s};
    }

    // Builds an order around one hand-made line, then checks its row on both forms and the totals
    // on the statement.
    void oneLine()
    {
        QFETCH(QString, unit);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, qty);
        QFETCH(int, price);
        QFETCH(QStringList, statementRow);
        QFETCH(QStringList, workRow);
        QFETCH(QStringList, totals);

        Order order = OrderPrintFixture::order(0);
        OrderLine line;
        line.name = u"시험 제품"_s;
        line.code = u"T-1"_s;
        line.color = u"베이지"_s;
        line.unit = unit;
        line.minTenths = 10;
        // A value of 0 in the data means the optional stays unset.
        if (width)
            line.widthTenths = width;
        if (height)
            line.heightTenths = height;
        line.qty = qty;
        line.unitPrice = price;
        order.lines = {line};

        QCOMPARE(saved(Kind::Statement, {order}, path(u"one-statement.pdf"_s)), QString());
        QCOMPARE(saved(Kind::WorkOrder, {order}, path(u"one-work.pdf"_s)), QString());
        // One error variable serves both reads, and run() never clears it, so a failure on the
        // first read still shows.
        QString error;
        const QStringList statement = pdfPages(path(u"one-statement.pdf"_s), &error);
        const QStringList work = pdfPages(path(u"one-work.pdf"_s), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(statement.size(), 1);
        QCOMPARE(work.size(), 1);
        QVERIFY(hasWord(statement.constFirst(), u"1/1"_s));
        QVERIFY(hasWord(work.constFirst(), u"1/1"_s));

        // value(0) gives an empty string when the row is missing, so hasRow fails with a message
        // instead of an index error.
        const QString row = linesWith(statement, line.name).value(0);
        // The first entry of statementRow is the size, which sits between name and colour; the
        // rest of the entries follow the colour.
        QVERIFY2(hasRow(row,
                        QStringList{u"1"_s, line.name} + statementRow.mid(0, 1)
                            + QStringList{line.color} + statementRow.mid(1)),
                 qPrintable(row));
        const QString workLine = linesWith(work, line.name).value(0);
        QVERIFY2(hasRow(workLine, QStringList{u"1"_s, line.name, line.code, line.color} + workRow),
                 qPrintable(workLine));
        // With a single page, the totals sit on page 1.
        QVERIFY2(hasRow(statement.constFirst(),
                        {u"공급가액"_s, totals.at(0), u"부가세"_s, totals.at(1), u"합계"_s,
                         totals.at(2)}),
                 qPrintable(statement.constFirst()));
    }

    // A name or an option longer than its cell wraps inside a taller row; no word is cut off.
    void longTextWraps()
    {
        Order order = OrderPrintFixture::order(40);
        order.lines[35].name =
            u"프리미엄 원목 우드 블라인드 오크 내추럴 마감 특대형 거실 창호용 주문 제작품"_s;
        order.lines[35].option =
            u"좌측 조작 체인 길이 180 하단바 무게추 추가 창틀 안쪽 설치 브래킷 3개"_s;
        order.memo =
            u"현장 설치일이 변경될 수 있으니 출고 전날 담당자에게 반드시 전화로 확인할 것. "
            u"거실 창 두 개는 같은 높이로 맞추고 하단바는 원목색으로 통일. 포장은 창별로 나누어 "
            u"라벨에 설치 위치를 적어주세요. 대신화물 강서지점 도착 후 수령인이 직접 찾으러 갑니다."_s;
        for (const Kind kind : {Kind::Statement, Kind::WorkOrder}) {
            QCOMPARE(saved(kind, {order}, path(u"long-text.pdf"_s)), QString());
            QString error;
            const QStringList pages = pdfPages(path(u"long-text.pdf"_s), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const QString all = pages.join(u'\n');
            // The words are checked one by one, because wrapping splits the name over several text
            // lines.
            QStringList words = order.lines.at(35).name.split(u' ');
            if (kind == Kind::WorkOrder)
                words += order.lines.at(35).option.split(u' ');
            for (const QString &word : words)
                QVERIFY2(all.contains(word), qPrintable(word));
            // The memo is checked only on the work order, on its page 1.
            if (kind == Kind::WorkOrder) {
                for (const QString &word : order.memo.split(u' '))
                    QVERIFY2(pages.constFirst().contains(word), qPrintable(word));
            }
            // The rows after it are all there, each once.
            for (int i = 36; i < order.lines.size(); ++i)
                QCOMPARE(linesWith(pages, order.lines.at(i).name).size(), 1);
        }
    }

    // Each way's expected texts: the label first, then the place that the work order adds.
    void delivery_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("freight") << u"daesin_freight"_s
                                 << QStringList{u"대신화물"_s, u"강서지점 (A12)"_s};
        QTest::newRow("parcel") << u"parcel"_s
                                << QStringList{
                                       u"일반택배"_s,
                                       u"(07281) 서울특별시 영등포구 선유로 70 3층 301호"_s};
        QTest::newRow("pickup") << u"pickup"_s << QStringList{u"직접수령"_s};
    }

    void delivery()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, shown);
        // The parcel address fields are set for every row, but only the parcel row expects them.
        Order order = OrderPrintFixture::order(2);
        order.delivery.type = type;
        order.delivery.postCode = u"07281"_s;
        order.delivery.roadAddress = u"서울특별시 영등포구 선유로 70"_s;
        order.delivery.detailAddress = u"3층 301호"_s;
        for (const Kind kind : {Kind::WorkOrder, Kind::Statement}) {
            QCOMPARE(saved(kind, {order}, path(u"delivery.pdf"_s)), QString());
            QString error;
            // value(0) is empty if nothing was read, so the contains checks fail instead of
            // crashing.
            const QString page = pdfPages(path(u"delivery.pdf"_s), &error).value(0);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // The statement names the way only; the workshop needs the place too.
            const QStringList expected = kind == Kind::Statement ? shown.mid(0, 1) : shown;
            for (const QString &text : expected)
                QVERIFY2(page.contains(text), qPrintable(text + u'\n' + page));
            // Each way names only itself.
            for (const QString &other : {u"대신화물"_s, u"일반택배"_s, u"직접수령"_s}) {
                // A label listed in shown is the expected one; the other two labels must be absent
                // from both forms.
                if (!shown.contains(other))
                    QVERIFY2(!page.contains(other), qPrintable(other));
            }
            // The receiver's name and contact appear on the work order whatever the delivery way.
            if (kind == Kind::WorkOrder)
                QVERIFY(page.contains(order.delivery.receiverName)
                        && page.contains(order.delivery.receiverContact));
        }
    }

    // "From selected rows": each order on pages of its own, numbered on their own.
    void severalOrders()
    {
        // Both orders come from the fixture, so their first lines share a name. The small order's
        // customer is renamed to tell the two orders apart.
        Order small = OrderPrintFixture::order(1, u"261218-001"_s);
        small.customer.name = u"가람커튼"_s;
        const Order large = OrderPrintFixture::order(45, u"261218-002"_s);
        for (const Kind kind : {Kind::Statement, Kind::WorkOrder}) {
            QCOMPARE(saved(kind, {small, large}, path(u"several.pdf"_s)), QString());
            // The large order printed alone gives the page count it must keep when it follows
            // another order.
            QCOMPARE(saved(kind, {large}, path(u"large.pdf"_s)), QString());
            QString error;
            const QStringList pages = pdfPages(path(u"several.pdf"_s), &error);
            const int largePages = int(pdfPages(path(u"large.pdf"_s), &error).size());
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(largePages >= 2);
            // The file holds one page for the small order, then exactly the large order's own
            // pages.
            QCOMPARE(pages.size(), 1 + largePages);
            QVERIFY(hasWord(pages.at(0), u"1/1"_s));
            QVERIFY(pages.at(0).contains(u"가람커튼"_s) && pages.at(0).contains(u"261218-001"_s));
            QVERIFY(!pages.at(0).contains(large.lines.at(1).name));
            for (int i = 0; i < largePages; ++i) {
                // Numbering restarts for each order, so the second page of the file reads "1/N".
                QVERIFY(hasWord(pages.at(1 + i),
                                QString::number(i + 1) + u'/' + QString::number(largePages)));
                QVERIFY(pages.at(1 + i).contains(u"261218-002"_s));
            }
            QVERIFY(pages.at(1).contains(large.customer.name));
        }
    }

    // Settings not filled in yet: the statement still prints, with blank cells and no empty
    // account line.
    void unsetCompanySheet()
    {
        const QString target = path(u"unset.pdf"_s);
        // An empty CompanyInfo still prints. The customer shows, while the account and TEL labels
        // are left out.
        QCOMPARE(OrderDocuments::savePdf(Kind::Statement, {OrderPrintFixture::order(2)},
                                         CompanyInfo{}, target),
                 QString());
        QString error;
        const QStringList pages = pdfPages(target, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.constFirst().contains(u"한빛인테리어"_s));
        QVERIFY(!pages.constFirst().contains(u"입금계좌"_s));
        QVERIFY(!pages.constFirst().contains(u"TEL"_s));
    }

    // Every font in the statement must be embedded, and at least one font name must contain Noto.
    void fontsEmbedded()
    {
        QCOMPARE(saved(Kind::Statement, {OrderPrintFixture::order(3)}, path(u"fonts.pdf"_s)),
                 QString());
        QString error;
        const QStringList lines =
            run(u"pdffonts"_s, {path(u"fonts.pdf"_s)}, &error).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // pdffonts prints two header lines before one line per font, and mid(2) skips them.
        QVERIFY(lines.size() > 2);
        int noto = 0;
        for (const QString &line : lines.mid(2)) {
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            // The emb column is counted from the end (emb, sub, uni, then the two-part object ID),
            // because font names and types such as CID TrueType contain spaces.
            QVERIFY2(fields.size() >= 7 && fields.at(fields.size() - 5) == u"yes"_s,
                     qPrintable(u"not embedded: "_s + line));
            if (line.contains(u"Noto"_s, Qt::CaseInsensitive))
                ++noto;
        }
        QVERIFY2(noto > 0, qPrintable(lines.join(u'\n')));
    }

    void saveFailures_data()
    {
        // One target lies under a plain file and one under a folder that does not exist; either
        // way the save must fail.
        QTest::addColumn<QString>("target");
        QTest::newRow("folder is a file") << u"blocker/statement.pdf"_s;
        QTest::newRow("missing folder") << u"no-such-folder/statement.pdf"_s;
    }

    void saveFailures()
    {
        QFETCH(QString, target);
        // The plain file named blocker is created for every row, so the first row's folder path
        // runs into a file.
        QFile blocker(path(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString full = path(target);
        const QString error = saved(Kind::Statement, {OrderPrintFixture::order(3)}, full);
        // The error starts with the fixed Korean message and names the path with native
        // separators, and no partial file is left behind.
        QVERIFY2(error.startsWith(u"PDF 파일을 저장하지 못했습니다."_s), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(full)), qPrintable(error));
        QVERIFY(!QFileInfo::exists(full));
    }

    // A failed save must leave the previous file whole and leave no stray files in its folder.
    void fullDiskKeepsTheOldFile()
    {
        // A folder of its own, so the listing at the end sees only this test's files, hidden ones
        // included.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(u"statement.pdf"_s);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier copy");
        old.close();
        QString error;
        {
            // The braces end the cap's lifetime before the old file is read back.
            const FileSizeCap cap(4096);
            error = saved(Kind::Statement, {OrderPrintFixture::order(60)}, target);
        }
        QVERIFY2(error.contains(u"디스크 공간"_s), qPrintable(error));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier copy"));
        // Only statement.pdf remains: the failed save leaves no temporary or hidden file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"statement.pdf"_s});
    }

    // An empty order list yields a Korean message and no file. renderStatement on an empty list
    // returns 0 while writing into a writer backed by memory, so nothing reaches the disk.
    void nothingToPrint()
    {
        const QString target = path(u"empty.pdf"_s);
        QCOMPARE(saved(Kind::WorkOrder, {}, target), u"출력할 주문이 없습니다."_s);
        QVERIFY(!QFileInfo::exists(target));
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QPdfWriter writer(&buffer);
        QCOMPARE(OrderDocuments::renderStatement({}, OrderPrintFixture::company(), &writer), 0);
    }

    // The real preview, as the form opens it: the pages it shows are the saved file's.
    void preview()
    {
        const QList<Order> orders{OrderPrintFixture::order(60)};
        QCOMPARE(saved(Kind::Statement, orders, path(u"previewed.pdf"_s)), QString());
        QString error;
        // The saved PDF's page count is the number of pages the preview must reach.
        const int expected = int(pdfPages(path(u"previewed.pdf"_s), &error).size());
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Stays empty until the preview finishes and the callback stores its result code.
        std::optional<int> result;
        runFor(
            &window,
            OrderDocuments::preview(Kind::Statement, orders, OrderPrintFixture::company(), &window),
            [&result](int code) { result = code; });

        QPointer<QPrintPreviewDialog> dialog;
        // Polls until the dialog exists as a child of window and is visible; the QPointer turns
        // null once the dialog is deleted.
        QTRY_VERIFY((dialog = window.findChild<QPrintPreviewDialog *>()) && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"거래명세서 미리보기"_s);
        QCOMPARE(dialog->accessibleName(), u"거래명세서 미리보기"_s);
        // The preview's printer must be set to A4 portrait.
        QCOMPARE(dialog->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(dialog->printer()->pageLayout().orientation(), QPageLayout::Portrait);
        auto *view = dialog->findChild<QPrintPreviewWidget *>();
        QVERIFY(view);
        // Polled, because the preview lays out its pages after it opens.
        QTRY_COMPARE(view->pageCount(), expected);

        // Escape rejects the dialog, which must then report Rejected and delete itself.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, int(QDialog::Rejected));
        QTRY_VERIFY(dialog.isNull());
    }
};

// Creates the application, runs every slot of TestOrderPrint and returns non-zero if any test
// failed.
QTEST_MAIN(TestOrderPrint)
#include "tst_order_print.moc"
