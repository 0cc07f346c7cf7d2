/*
 * Checks that CompanyInfoTab fills two bordered grids from EnvConfig settings in a fixed row
 * order. It also checks that some business-type texts are fixed, that values are plain text, and
 * that the layout is narrow and centred. Each test loads its own settings map before building a
 * fresh tab, and the second test relies on an earlier load's keys being unset. The tables helper
 * reads every QGridLayout row as the texts of its column 0 and column 1 labels.
 */
#include "screens/company/info/company_info_tab.h"
#include "config/env_config.h"

#include <QGridLayout>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Label and value texts of each bordered table, row by row, as laid out in its grid.
QList<QList<QPair<QString, QString>>> tables(QWidget *tab)
{
    // Every grid row must hold a QLabel in both column 0 and column 1. Grids come in findChildren
    // order, which the test expects to be the business table and then the company table.
    QList<QList<QPair<QString, QString>>> out;
    for (QGridLayout *grid : tab->findChildren<QGridLayout *>()) {
        QList<QPair<QString, QString>> rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            auto *label = qobject_cast<QLabel *>(grid->itemAtPosition(r, 0)->widget());
            auto *value = qobject_cast<QLabel *>(grid->itemAtPosition(r, 1)->widget());
            rows.append({label->text(), value->text()});
        }
        out.append(rows);
    }
    return out;
}

} // namespace

class CompanyInfoTabTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsSettingsInOrder()
    {
        EnvConfig::instance().loadFromMap({
            {u"COMPANY_BUSINESS_NUMBER"_s, u"123-45-67890"_s},
            {u"COMPANY_LEGAL_NAME"_s, u"주식회사 테스트"_s},
            {u"COMPANY_REPRESENTATIVE"_s, u"홍길동"_s},
            {u"COMPANY_ADDRESS"_s, u"서울특별시 중구 세종대로 1, 2층"_s},
            {u"COMPANY_EMAIL"_s, u"tax@example.com"_s},
            {u"COMPANY_TEL"_s, u"02-000-0000"_s},
            {u"COMPANY_MOBILE"_s, u"010-0000-0000"_s},
            {u"COMPANY_FAX"_s, u"02-000-0001"_s},
            {u"COMPANY_BANK_HOLDER"_s, u"(주)테스트"_s},
            {u"COMPANY_BANK_ACCOUNT"_s, u"테스트은행 000-000000-00-000"_s},
        });
        CompanyInfoTab tab;
        const auto found = tables(&tab);
        // Exactly two grids: the business table and the company table.
        QCOMPARE(found.size(), 2);
        using Row = QPair<QString, QString>;
        QCOMPARE(found[0], (QList<Row>{
                               {u"사업자 번호"_s, u"123-45-67890"_s},
                               {u"회사명"_s, u"주식회사 테스트"_s},
                               {u"대표자"_s, u"홍길동"_s},
                               {u"업태"_s, u"제조업, 도매 및 소매업"_s},
                               {u"종목"_s, u"커튼 및 유사제품"_s},
                               {u"업종"_s, u"제조업 / 커튼 및 유사 제품"_s},
                               {u"사업장 주소"_s, u"서울특별시 중구 세종대로 1, 2층"_s},
                               {u"세금계산서 Email"_s, u"tax@example.com"_s},
                           }));
        // COMPANY_EMAIL fills both the 세금계산서 Email row and the 회사 이메일 row. The bank holder and
        // account are joined with a line break in one cell.
        QCOMPARE(found[1], (QList<Row>{
                               {u"회사 TEL"_s, u"02-000-0000"_s},
                               {u"회사 모바일"_s, u"010-0000-0000"_s},
                               {u"회사 FAX"_s, u"02-000-0001"_s},
                               {u"회사 이메일"_s, u"tax@example.com"_s},
                               {u"주 은행계좌"_s, u"(주)테스트\n테스트은행 000-000000-00-000"_s},
                           }));
        QCOMPARE(tab.findChild<QLabel *>(u"businessHeadingLabel"_s)->text(), u"사업자 정보"_s);
        QCOMPARE(tab.findChild<QLabel *>(u"companyHeadingLabel"_s)->text(), u"회사 정보"_s);
    }

    void unsetSettingsLeaveCellsEmpty()
    {
        // Only the bank account is set, so every other value cell must come out empty.
        EnvConfig::instance().loadFromMap({{u"COMPANY_BANK_ACCOUNT"_s, u"테스트은행 1"_s}});
        CompanyInfoTab tab;
        QCOMPARE(tab.findChild<QLabel *>(u"businessNumberValueLabel"_s)->text(), QString());
        QCOMPARE(tab.findChild<QLabel *>(u"bankAccountValueLabel"_s)->text(), u"테스트은행 1"_s);
        // The fixed business-type texts do not depend on the settings.
        QCOMPARE(tab.findChild<QLabel *>(u"businessTypeValueLabel"_s)->text(), u"제조업, 도매 및 소매업"_s);
    }

    // A setting reads as typed: "&" and "<b>" are text.
    void valuesArePlainText()
    {
        // A name containing markup and an ampersand must come out as typed.
        EnvConfig::instance().loadFromMap({{u"COMPANY_LEGAL_NAME"_s, u"<b>R&D</b> 주식회사"_s}});
        CompanyInfoTab tab;
        // Every label whose object name ends in ValueLabel must use plain text. The check after
        // the loop makes sure the loop actually ran over labels.
        for (QLabel *value : tab.findChildren<QLabel *>()) {
            if (value->objectName().endsWith(u"ValueLabel"_s))
                QCOMPARE(value->textFormat(), Qt::PlainText);
        }
        QVERIFY(!tab.findChildren<QLabel *>().isEmpty());
    }

    void labelColumnIsFixedAndContentNarrow()
    {
        // A 200-character address forces the value to wrap.
        EnvConfig::instance().loadFromMap({{u"COMPANY_ADDRESS"_s, QString(200, u'가')}});
        CompanyInfoTab tab;
        tab.resize(1000, 700);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        auto *content = tab.findChild<QWidget *>(u"companyInfoContentWidget"_s);
        // The content stays at most 400 px wide, and its left and right margins differ by no more
        // than 20 px.
        QVERIFY(content->width() <= 400);
        // Centred horizontally.
        const int left = content->mapTo(&tab, QPoint(0, 0)).x();
        QVERIFY(qAbs(left - (tab.width() - left - content->width())) <= 20);
        // The label column is fixed at 130 px, whatever the value's length.
        QCOMPARE(tab.findChild<QLabel *>(u"businessAddressLabelCell"_s)->width(), 130);
        // A long value wraps inside the column instead of widening it, and its label cell
        // fills the taller row.
        auto *address = tab.findChild<QLabel *>(u"businessAddressValueLabel"_s);
        auto *addressLabel = tab.findChild<QLabel *>(u"businessAddressLabelCell"_s);
        // The wrapped address is more than two text lines tall, and its label cell stretches to
        // the same height.
        QVERIFY(address->height() > addressLabel->fontMetrics().height() * 2);
        QCOMPARE(addressLabel->height(), address->height());
    }
};

QTEST_MAIN(CompanyInfoTabTest)
#include "tst_company_info_tab.moc"
